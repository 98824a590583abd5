#!/usr/bin/env bash
# Started from its image, the program offers to install itself for the
# account; Return installs it into ~/.local/bin, the installed copy starts and
# the first one ends. The installed copy asks for the agreement (Return
# agrees), then opens the setup window; once that closes (Return), the quick
# start follows.
source "$(dirname "$0")/harness.sh" "$@"

SETTINGS=$XDG_CONFIG_HOME/Quillomar/com.corvanelabs.quillomar.plist
INSTALLED=$HOME/.local/bin/quillomar

installed_pid() { # the pid of the installed copy, if it runs
    local p
    for p in /proc/[0-9]*; do
        [[ $(readlink "$p/exe" 2>/dev/null) == "$INSTALLED" ]] && {
            echo "${p#/proc/}"
            return 0
        }
    done
    return 1
}

window_named() { # title: the first visible window of that name
    first_of find_windows --onlyvisible --name "^$1\$"
}

start_display

step "starting from an image"
image=$E2E_TMP/image
mkdir -p "$image/usr/bin"
cp "$E2E_PROGRAM" "$image/usr/bin/quillomar"
# The modules where a packaged copy keeps them.
mkdir -p "$image/usr/lib/quillomar"
cp -r "$(dirname "$E2E_PROGRAM")/quillomar-modules" "$image/usr/lib/quillomar/modules"
printf 'x' >"$image/usr/bin/extra.txt"
APPIMAGE=$E2E_TMP/Quillomar.AppImage APPDIR=$image start_program
first=$PROGRAM_PID
wait_for_window "$first" 30 || fail "no offer to install"
screenshot offer >/dev/null
send_keys "$WINDOW" Return

step "installing"
wait_for_exit "$first" 30 || fail "the first copy did not end"
[[ -x $INSTALLED ]] || fail "nothing installed in ~/.local/bin"
[[ -f $HOME/.local/lib/quillomar/usr/bin/extra.txt ]] || fail "the image's tree was not installed"
for module in speech pdf; do
    [[ -f $HOME/.local/lib/quillomar/modules/quillomar-$module.so ]] ||
        fail "the $module module was not installed"
done
grep -q "^Exec=$INSTALLED %F" "$HOME/.local/share/applications/com.corvanelabs.quillomar.desktop" ||
    fail "the desktop entry does not start the installed copy"
wait_until 30 installed_pid || fail "the installed copy did not start"
E2E_PIDS+=("$(installed_pid)")

step "agreeing"
wait_until 30 eval '[[ -n $(window_named "Quillomar License Agreement") ]]' ||
    fail "no agreement asked"
screenshot agreement >/dev/null
send_keys "$(window_named "Quillomar License Agreement")" Return
wait_until 30 grep -qa 2026-10-11c "$SETTINGS" || fail "the agreement was not stored"

step "the setup window"
wait_until 30 eval '[[ -n $(window_named "Quillomar Setup") ]]' || fail "no setup window"
screenshot setup >/dev/null
send_keys "$(window_named "Quillomar Setup")" Return

step "the quick start"
wait_until 30 eval '[[ -n $(window_named "Quick Start") ]]' || fail "no quick start"
screenshot quick-start >/dev/null
step "done"
