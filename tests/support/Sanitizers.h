#pragma once

namespace test {

// Whether this build runs under AddressSanitizer (gcc says so by a macro,
// clang by a feature), for tests that measure memory or minutes of work the
// sanitizer would distort.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool underAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool underAddressSanitizer = true;
#else
inline constexpr bool underAddressSanitizer = false;
#endif
#else
inline constexpr bool underAddressSanitizer = false;
#endif

} // namespace test
