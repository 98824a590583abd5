# Read by ctest (a test include file) for one test program: lists its tests
# when the program is newer than the last list, and registers one ctest test
# for each suite (a process runs the suite's tests one after the other, each
# in the fresh environment tests/support/TestMain.cpp makes) or, where the
# program's tests are not yet known to pass side by side in one process, one
# for each test.
#
# Set by the including file: program, name (the folder), mode (suite|test),
# alone (tests run in a process of their own, started first), list (the
# cached registration), environment, cmake (the cmake program), registration
# (the including file: a new mode or list of alone tests lists again).
cmake_policy(PUSH)
cmake_policy(VERSION 3.22)
cmake_policy(SET CMP0057 NEW)
if(NOT EXISTS "${list}" OR "${program}" IS_NEWER_THAN "${list}"
   OR "${registration}" IS_NEWER_THAN "${list}" OR "${CMAKE_CURRENT_LIST_FILE}" IS_NEWER_THAN "${list}")
    execute_process(COMMAND "${cmake}" -E env ${environment} "${program}"
                            --gtest_list_tests
                    OUTPUT_VARIABLE listed RESULT_VARIABLE status ERROR_VARIABLE errors)
    if(NOT status EQUAL 0)
        message(WARNING "${program} --gtest_list_tests failed (${status}): ${errors}")
        # A test that fails, so that an unlisted program is never a quiet pass.
        file(WRITE "${list}" "add_test([=[${name}.NOT_LISTED]=] \"${program}\" --gtest_list_tests)\n")
        cmake_policy(POP)
        include("${list}")
        file(REMOVE "${list}")
        return()
    endif()
    string(REPLACE ";" "\\;" listed "${listed}")
    string(REPLACE "\n" ";" lines "${listed}")
    set(out "")
    set(suites)
    set(suite "")
    foreach(line IN LISTS lines)
        string(REGEX REPLACE " *#.*$" "" line "${line}")
        if(line MATCHES "^([^ ].*)\\.$")
            set(suite "${CMAKE_MATCH_1}")
            list(APPEND suites "${suite}")
            set(live_${suite} FALSE)
            set(left_${suite} "")
        elseif(line MATCHES "^  ([^ ]+)$" AND suite)
            set(test "${CMAKE_MATCH_1}")
            set(full "${suite}.${test}")
            if(full IN_LIST alone)
                string(APPEND out "add_test([=[${name}.${full}]=] \"${program}\" [=[--gtest_filter=${full}]=])\n"
                    "set_tests_properties([=[${name}.${full}]=] PROPERTIES COST 10000 ENVIRONMENT \"${environment}\")\n")
                string(APPEND left_${suite} ":${full}")
            elseif(mode STREQUAL "test")
                string(APPEND out "add_test([=[${name}.${full}]=] \"${program}\" [=[--gtest_filter=${full}]=])\n"
                    "set_tests_properties([=[${name}.${full}]=] PROPERTIES ENVIRONMENT \"${environment}\")\n")
                if(suite MATCHES "^DISABLED_" OR test MATCHES "^DISABLED_")
                    string(APPEND out "set_tests_properties([=[${name}.${full}]=] PROPERTIES DISABLED TRUE)\n")
                endif()
            elseif(NOT suite MATCHES "^DISABLED_" AND NOT test MATCHES "^DISABLED_")
                set(live_${suite} TRUE)
            endif()
        endif()
    endforeach()
    if(mode STREQUAL "suite")
        foreach(suite IN LISTS suites)
            if(NOT live_${suite})
                continue()
            endif()
            set(filter "${suite}.*")
            if(left_${suite})
                string(APPEND filter "-${left_${suite}}")
                string(REPLACE "-:" "-" filter "${filter}")
            endif()
            string(APPEND out "add_test([=[${name}.${suite}]=] \"${program}\" [=[--gtest_filter=${filter}]=])\n"
                "set_tests_properties([=[${name}.${suite}]=] PROPERTIES ENVIRONMENT \"${environment}\")\n")
        endforeach()
    endif()
    file(WRITE "${list}" "${out}")
endif()
cmake_policy(POP)
include("${list}")
