#!/usr/bin/env bash
# Installs the Debian packages vorlaFile needs to build, run and test.
# Quick when everything is present: only missing packages reach apt-get.
# With --fuzz, installs what the fuzz targets need instead (make fuzz): clang with
# its libFuzzer and sanitizer runtimes, which the program's own build never uses; with
# --lint, clang-format; with --tidy, clang-format and clang-tidy.
set -euo pipefail

PACKAGES=(
  # build
  cmake g++ make pkg-config ccache
  qt6-base-dev qt6-base-dev-tools libqt6test6 libglib2.0-dev libcurl4-openssl-dev libicu-dev libx11-dev
  libxfixes-dev libfontconfig-dev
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
  # the icon's PNG sizes, made from its SVG; the Debian package (dpkg-shlibdeps)
  librsvg2-bin dpkg-dev file
  # checks of the installed desktop entry and software-centre entry; a private session
  # bus and gdbus for the tests of the file-manager interface
  desktop-file-utils appstream dbus libglib2.0-bin
)
FUZZ_PACKAGES=(
  clang libclang-rt-14-dev
)
# The format check (make format, format-check; the test format_sources), and clang-tidy.
LINT_PACKAGES=(clang-format)
TIDY_PACKAGES=(clang-format clang-tidy)
case "${1:-}" in
  --fuzz) PACKAGES=("${FUZZ_PACKAGES[@]}") ;;
  --lint) PACKAGES=("${LINT_PACKAGES[@]}") ;;
  --tidy) PACKAGES=("${TIDY_PACKAGES[@]}") ;;
esac

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing ${#missing[@]} Debian packages: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "Run this as root or install sudo." >&2; exit 1; }
  SUDO="sudo"
fi
# apt and debconf talk a lot on a fresh system (no apt-utils, no terminal for dialogs),
# none of it a fault: their output goes to a log that is shown only when they fail.
log=$(mktemp /tmp/vorla-install-deps.XXXXXX)
trap 'rm -f "$log"' EXIT
export DEBIAN_FRONTEND=noninteractive DEBCONF_NOWARNINGS=yes
if ! { $SUDO env DEBIAN_FRONTEND=noninteractive DEBCONF_NOWARNINGS=yes apt-get update -q &&
       $SUDO env DEBIAN_FRONTEND=noninteractive DEBCONF_NOWARNINGS=yes \
         apt-get install -y -q --no-install-recommends "${missing[@]}"; } >"$log" 2>&1; then
  tail -n 40 "$log" >&2
  echo "Installing the packages failed (the lines above are apt's)." >&2
  exit 1
fi
echo "Installed."
