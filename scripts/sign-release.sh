#!/usr/bin/env bash
# Lays out a release for the update server, signed with the release key:
#   OUT/files/vorlaFile/vorlaFile2.exe(.sig)    the new program
#   OUT/files/vorlaFile/vorlaFile2.upd(.sig)    the descriptor: VERSION and the program's SHA256
#   OUT/files/vorlaUpdater/vorlaUpdater.exe(.sig)
# Each .sig is a detached Ed25519 signature (64 bytes) of the file beside it. The key is
# the private half of the public key built into src/update/updateconfig.cpp; keep it out
# of the repository.
#
#   scripts/sign-release.sh KEY.pem VERSION PROGRAM UPDATER OUT
set -euo pipefail
if [ $# -ne 5 ]; then
  echo "usage: $0 KEY.pem VERSION PROGRAM UPDATER OUT" >&2
  exit 2
fi
key=$1 version=$2 program=$3 updater=$4 out=$5
[[ $version =~ ^[0-9]+(\.[0-9]+)*$ ]] || { echo "VERSION must be dotted numbers" >&2; exit 2; }

mkdir -p "$out/files/vorlaFile" "$out/files/vorlaUpdater"
sign() { openssl pkeyutl -sign -inkey "$key" -rawin -in "$1" -out "$1.sig"; }

cp "$program" "$out/files/vorlaFile/vorlaFile2.exe"
cp "$updater" "$out/files/vorlaUpdater/vorlaUpdater.exe"
sha=$(sha256sum "$out/files/vorlaFile/vorlaFile2.exe" | cut -d' ' -f1)
printf '[vorlaFile]\r\nVERSION=%s\r\nSHA256=%s\r\n' "$version" "$sha" >"$out/files/vorlaFile/vorlaFile2.upd"
for f in "$out/files/vorlaFile/vorlaFile2.exe" "$out/files/vorlaFile/vorlaFile2.upd" \
         "$out/files/vorlaUpdater/vorlaUpdater.exe"; do
  sign "$f"
done
echo "Signed release $version in $out"
