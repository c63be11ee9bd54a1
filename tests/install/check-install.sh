#!/usr/bin/env bash
# Installs the build into a temporary DESTDIR and checks what arrives there.
#   check-install.sh BUILD_DIR files     every file in its place, and nothing else
#   check-install.sh BUILD_DIR validate  the desktop entry and the software-centre entry
#                                        pass their validators (exit 77, a skip, when a
#                                        validator is missing)
set -euo pipefail
build=$1
mode=$2
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

install_to() { # PREFIX -> installs below $stage
  DESTDIR="$stage" cmake --install "$build" --prefix "$1" >"$stage.log" 2>&1 \
    || { cat "$stage.log" >&2; rm -f "$stage.log"; fail "cmake --install --prefix $1"; }
  rm -f "$stage.log"
}

case $mode in
files)
  install_to /usr
  sizes="16 22 24 32 48 64 128 256"
  expected="bin/vorlafile
libexec/vorlafile/vorlaupdater
share/applications/vorlafile.desktop
share/metainfo/org.vorlafile.vorlafile.metainfo.xml
share/dbus-1/services/org.vorlafile.VorlaFile.FileManager1.service
share/icons/hicolor/scalable/apps/vorlafile.svg"
  for s in $sizes; do
    expected+=$'\n'"share/icons/hicolor/${s}x${s}/apps/vorlafile.png"
  done
  found=$(cd "$stage/usr" && find . -type f -o -type l | sed 's|^\./||' | LC_ALL=C sort)
  want=$(LC_ALL=C sort <<<"$expected")
  if [ "$found" != "$want" ]; then
    diff <(echo "$want") <(echo "$found") >&2 || true
    fail "the installed files differ from the expected ones (< expected, > installed)"
  fi
  # Nothing lands outside the prefix.
  [ "$(ls -A "$stage")" = usr ] || fail "files outside the prefix: $(ls -A "$stage")"
  for exe in bin/vorlafile libexec/vorlafile/vorlaupdater; do
    [ -x "$stage/usr/$exe" ] || fail "$exe is not executable"
  done
  for s in $sizes; do
    file "$stage/usr/share/icons/hicolor/${s}x${s}/apps/vorlafile.png" \
      | grep -q "PNG image data, $s x $s" || fail "the ${s}x${s} icon is not a $s x $s PNG"
  done
  grep -qx 'Exec=/usr/bin/vorlafile' "$stage/usr/share/dbus-1/services/"*.service \
    || fail "the activation file does not start /usr/bin/vorlafile"
  grep -qx 'Name=org.freedesktop.FileManager1' "$stage/usr/share/dbus-1/services/"*.service \
    || fail "the activation file is not for org.freedesktop.FileManager1"
  # Another prefix: the activation file follows it.
  rm -rf "${stage:?}"/*
  install_to /opt/vorla
  [ -x "$stage/opt/vorla/bin/vorlafile" ] || fail "no program under the prefix /opt/vorla"
  grep -qx 'Exec=/opt/vorla/bin/vorlafile' "$stage/opt/vorla/share/dbus-1/services/"*.service \
    || fail "the activation file does not follow the prefix"
  echo "installed: $(wc -l <<<"$found") files"
  ;;
validate)
  for tool in desktop-file-validate appstreamcli; do
    command -v $tool >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
  done
  install_to /usr
  desktop-file-validate "$stage/usr/share/applications/vorlafile.desktop" \
    || fail "desktop-file-validate"
  appstreamcli validate --no-net "$stage/usr/share/metainfo/org.vorlafile.vorlafile.metainfo.xml" \
    || fail "appstreamcli validate"
  # The entry opens folders, by the program the package installs.
  grep -qx 'MimeType=inode/directory;' "$stage/usr/share/applications/vorlafile.desktop" \
    || fail "the desktop entry does not take folders"
  ;;
*)
  fail "unknown mode $mode"
  ;;
esac
