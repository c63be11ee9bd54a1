#!/usr/bin/env bash
# Installs the Debian packages vorlaFile needs to build, run and test.
# Quick when everything is present: only missing packages reach apt-get.
# With --fuzz, installs what the fuzz targets need instead (make fuzz): clang with
# its libFuzzer and sanitizer runtimes, which the program's own build never uses.
set -euo pipefail

PACKAGES=(
  # build
  cmake g++ make pkg-config ccache
  qt6-base-dev qt6-base-dev-tools libqt6test6 libglib2.0-dev libcurl4-openssl-dev libicu-dev libx11-dev
  libxfixes-dev
  # update check and updater: signatures with libcrypto, https with the system's CAs;
  # openssl signs releases (scripts/sign-release.sh)
  libssl-dev ca-certificates openssl
  # runtime: SVG icons, an icon theme, image formats, a CJK font, a font with the
  # control pictures (U+2400...) that names holding control characters are drawn with
  libqt6svg6 qt6-image-formats-plugins breeze-icon-theme hicolor-icon-theme
  fonts-wqy-microhei fonts-freefont-ttf shared-mime-info
  # Qt's own texts (dialog buttons) in Chinese
  qt6-translations-l10n
  # opening web pages (the about box's links) with the desktop's browser
  xdg-utils
  # end-to-end tests and screenshots; trayer is the notification area of the tray tests
  xvfb xauth xdotool x11-utils imagemagick ninja-build trayer
  # the include check of the layers
  python3
)
FUZZ_PACKAGES=(
  clang libclang-rt-14-dev
)
if [ "${1:-}" = "--fuzz" ]; then
  PACKAGES=("${FUZZ_PACKAGES[@]}")
fi

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
