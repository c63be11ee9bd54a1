#!/bin/sh
# make, on a machine that may not have it yet: a fresh Debian has no make, so this
# installs it with everything else the build needs (scripts/install-deps.sh, as root
# or through sudo), then runs make with the same arguments: ./make.sh test.
set -e
cd "$(dirname "$0")"
command -v make >/dev/null 2>&1 || scripts/install-deps.sh
exec make "$@"
