#!/usr/bin/env bash
# Installs, only where missing, every Debian package that building, running and
# testing the client needs. Safe to run again: it does nothing when all are present.
set -euo pipefail

PACKAGES=(
  build-essential g++ cmake ninja-build ccache pkg-config git python3
  mold  # the linker CMake picks when it is there: links in a fraction of ld's time
  libsdl2-dev libglew-dev libgl-dev libgl1-mesa-dri mesa-utils
  libsqlite3-dev sqlite3 zlib1g-dev libbz2-dev lzma-dev libpng-dev libfreetype-dev
  libdbus-1-dev dbus-daemon  # the folder chooser's portal request; its tests start a private bus
  # A real secret service for the credential store's tests, started on the
  # test's private bus only (never on the user's).
  gnome-keyring
  dbus-x11  # dbus-launch, as on a user's desktop: the start must launch no session bus through the display
  # xdg-open, which the client starts at run time to open web pages (New
  # User's account page among them); without it only a desktop portal could.
  xdg-utils
  libtommath-dev nettle-dev libsecret-1-dev libjsoncpp-dev libcurl4-openssl-dev libimgui-dev libstb-dev libvorbis-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  libssl-dev  # the Whirlpool benchmark's baseline only
  xvfb xauth iputils-ping libx11-dev libxtst-dev
  # Window managers nobody here wrote, for the tests of the window on a user's
  # desktop: openbox sets the EWMH hints and reparents, twm reparents and sets
  # none, i3 tiles, mutter (GNOME's) and metacity frame larger than they
  # publish, fluxbox borders its frame, icewm keeps a task bar; awesome and
  # dwm keep a bar at the top and publish no work area; xfwm4 takes a window
  # over from another manager; kwin (KDE's, with its own decoration, which
  # its package only recommends) publishes no work area without a panel and
  # frames late when it takes over; wmctrl asks a manager for full screen
  # as a user's command does.
  openbox twm i3-wm mutter metacity fluxbox icewm awesome dwm xfwm4
  kwin-x11 kwin-style-breeze wmctrl
  # The typeface cachegen rasterises the fixture fonts from, at build time
  # only: nothing of it is shipped in or read by the client.
  fonts-dejavu-core
  # The picture test reads the login box's words as a person would
  # (tools/testsupport/ocr_text.h).
  tesseract-ocr tesseract-ocr-eng
  # libvorbis-dev: the Vorbis encoder cachegen makes the tone fixtures with;
  # the client decodes with stb_vorbis and links nothing of it.
)
# The clang build and the fuzzers (tools/test.sh --clang, tools/fuzz.sh) ask for
# these too; the default gcc build does not need them.
if [ -n "${TVK_WITH_CLANG:-}" ]; then
  PACKAGES+=(clang libclang-rt-14-dev)
fi

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
