#!/usr/bin/env bash
# Installs every Debian package the program and its tests need; the one place
# where packages are named. Run as root or as a user with sudo.
set -euo pipefail

PACKAGES=(
    # build; python3 reads the build graph in scripts/touch-figures.sh
    cmake ninja-build g++ pkg-config clang-format python3
    # the program
    qt6-base-dev qt6-svg-dev libgl1-mesa-dev libxkbcommon-dev libsqlite3-dev
    libpoppler-qt6-dev libicu-dev
    # spoken commands: the microphone (Qt Multimedia), recognition on this computer
    # (PocketSphinx with its English model), espeak-ng's phonemizer for names the model's
    # dictionary lacks (and, in the measured test, its voices); PulseAudio for the
    # microphone test's pipe source
    qt6-multimedia-dev libpocketsphinx-dev pocketsphinx-en-us libespeak-ng-dev espeak-ng
    pulseaudio pulseaudio-utils
    # video and sound in the file previews: the GStreamer plugins Qt Multimedia's backend
    # plays files with
    gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-libav
    # folder icons the file managers show: GIO's metadata, kept by gvfs's metadata daemon
    libglib2.0-dev gvfs
    # the desktop's opener for files, folders and web addresses
    xdg-utils
    # a private session bus for the file-manager tests
    dbus-daemon
    # Qt's Wayland platform, so that the program runs as a Wayland client in a Wayland session
    qt6-wayland
    qt6-qpa-plugins shared-mime-info desktop-file-utils fonts-dejavu-core fonts-noto-color-emoji adwaita-icon-theme hicolor-icon-theme
    # X11: the window service, the key tap and the grabs, on the program's own connection
    libxcb1-dev libxcb-ewmh-dev libxcb-xinput-dev libxcb-shape0-dev libxcb-res0-dev
    libxcb-xtest0-dev libxcb-xfixes0-dev libxcb-keysyms1-dev libxcb-xkb-dev libxkbcommon-dev libxkbcommon-x11-dev
    # the user's idle time, for syncing settings when away
    libx11-dev libxss-dev
    # tests and benchmarks; clang, its runtime and lld build the fuzz targets (libFuzzer) and CI's
    # instrumented build;
    # libplist only for the test that checks our property-list coder against it
    libgtest-dev libgmock-dev libbenchmark-dev clang libclang-rt-14-dev lld libplist-dev
    # plistutil: the end-to-end tests read the program's binary settings file as XML
    libplist-utils
    # end-to-end tests and running without a display (x11-utils brings xev; tint2 is a
    # top panel with a tray for the tray icon and the double click on the panel;
    # libglib2.0-bin brings gio, which opens a file as the desktop does; util-linux
    # brings unshare, which keeps a test's program off the network; x11-apps and xterm
    # are the applications the opening test starts, brings forward and restores; strace
    # records the connections of the program under test; faketime runs the second
    # computer of the sync test with its clock hours behind; python3-xdg lets openbox's
    # autostart runner start the program from its login entry)
    xvfb xauth openbox xdotool x11-utils imagemagick tint2 libglib2.0-bin util-linux
    x11-apps xterm strace faketime python3-xdg
    # the desktop's favourite apps (gsettings), ejecting without udisks (gio), the drives
    # watcher's test in a mount namespace (unshare); the session bus for badges
    dbus-daemon
    # the hotkey through the desktop under Wayland: a headless Wayland compositor (weston) for
    # the end-to-end test, GNOME's shortcut schemas (window manager, settings daemon's media
    # keys) for the GSettings test, python3-dbus and python3-gi for the fake desktop portal
    weston gsettings-desktop-schemas gnome-settings-daemon-common python3-dbus python3-gi
    # ip brings up the loopback of a test's private network, where the assistant's test
    # runs its model server beside the program
    iproute2
    # the quick answers are checked side by side with qalc and GNU units (tests only);
    # xclip reads the clipboard in the end-to-end tests
    qalc units xclip
    # benchmarks only: rofi is the launcher the hotkey benchmark is measured beside; the
    # program never uses it; plocate (with its updatedb) is the locator the file-name
    # index benchmark is measured beside (the program uses one only when installed); the
    # XDamage headers let the loop bench see windows being drawn; stress-ng is the loop
    # bench's standard load (every processor busy, a writer that fsyncs without pause), also
    # beside the tests to see that they hold on a busy machine
    rofi plocate libxcb-damage0-dev stress-ng
)

missing=()
for pkg in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing+=("$pkg")
done
if ((${#missing[@]} == 0)); then
    exit 0
fi

SUDO=()
if [[ $(id -u) -ne 0 ]]; then
    SUDO=(sudo)
fi
echo "Installing: ${missing[*]}"
"${SUDO[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${SUDO[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
