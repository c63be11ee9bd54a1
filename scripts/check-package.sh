#!/usr/bin/env bash
# Installs the Debian package into a copy of a pristine Debian 12 tree (as debootstrap
# makes it: debootstrap bookworm TREE), starts the installed program there, and removes
# the package again. Run as root; the copy is made in a temporary folder and removed.
#   scripts/check-package.sh TREE build/vorlafile_VERSION_ARCH.deb
# Exits 77 (a skip) where it cannot run: not root, or no Debian tree.
set -euo pipefail
tree=${1:?usage: check-package.sh TREE PACKAGE.deb}
deb=${2:?usage: check-package.sh TREE PACKAGE.deb}
[ "$(id -u)" = 0 ] || { echo "SKIP: needs root (chroot)"; exit 77; }
[ -x "$tree/usr/bin/apt-get" ] || { echo "SKIP: no Debian tree at $tree"; exit 77; }
[ -f "$deb" ] || { echo "no package $deb"; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/vorla-package.XXXXXX")
root=$work/root
cleanup() {
  for m in "$root/dev" "$root/proc"; do
    mountpoint -q "$m" 2>/dev/null && umount "$m"
  done
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
in_root() {
  chroot "$root" /usr/bin/env -i HOME=/root LANG=C.UTF-8 DEBIAN_FRONTEND=noninteractive \
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin "$@"
}

echo "== copying $tree"
cp -a "$tree" "$root"
mount -t proc proc "$root/proc"
mount --bind /dev "$root/dev"
cp /etc/resolv.conf "$root/etc/resolv.conf"
cp "$deb" "$root/tmp/"
name=$(basename "$deb")

echo "== apt install ./$name"
in_root apt-get install -y -q "/tmp/$name" || fail "apt-get install"
in_root dpkg -L vorlafile > "$work/files"
missing=$(in_root ldd /usr/bin/vorlafile | grep 'not found' || true)
[ -z "$missing" ] || fail "libraries the package does not bring: $missing"

echo "== starting /usr/bin/vorlafile"
in_root mkdir -p -m 700 /tmp/runtime
in_root /usr/bin/env QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=/tmp/runtime \
  QT_LOGGING_RULES=vorlafile.trace=true DBUS_SESSION_BUS_ADDRESS=disabled: \
  /usr/bin/vorlafile /usr/share >"$work/run.log" 2>&1 &
runner=$!
for _ in $(seq 1 200); do
  grep -q 'TabSet state: current 1 .*\[share\]' "$work/run.log" && break
  sleep 0.1
done
grep -q 'TabSet state: current 1 .*\[share\]' "$work/run.log" \
  || { cat "$work/run.log" >&2; kill "$runner" 2>/dev/null; fail "the program did not open /usr/share"; }
# The program is the chroot's process whose executable is /usr/bin/vorlafile.
for p in /proc/[0-9]*; do
  [ "$(readlink "$p/exe" 2>/dev/null)" = "$root/usr/bin/vorlafile" ] && kill -TERM "${p#/proc/}"
done
wait "$runner" || true
[ -f "$root/root/.config/vorlafile/data/settings.xml" ] || fail "no settings in the per-user data folder"
[ ! -e "$root/usr/bin/data" ] || fail "state was written beside the installed program"

echo "== apt purge vorlafile"
in_root apt-get purge -y -q vorlafile || fail "apt-get purge"
left=""
while read -r f; do
  [ -f "$root$f" ] && left+=" $f"
done < "$work/files"
[ -z "$left" ] || fail "files left after removal:$left"
echo "package check: installed $(grep -c . "$work/files") paths, started, removed cleanly"
