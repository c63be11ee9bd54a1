#!/bin/sh
# Runs a test program on an X server of its own: xvfb-test.sh PROGRAM [ARGS...]
# Xvfb picks a free display number itself and tells it (-displayfd), so end-to-end
# tests can run side by side; xvfb-run -a only looks for a free number before it
# starts the server, and two runs started at once may pick the same one.
set -u
dir=$(mktemp -d "${TMPDIR:-/tmp}/xvfb-test.XXXXXX") || exit 1
mkfifo "$dir/display"
# -noreset: the server must not reset when its last client goes, or a program that
# connects in that moment fails to start.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -noreset -nolisten tcp \
    3>"$dir/display" >"$dir/log" 2>&1 &
server=$!
trap 'kill $server 2>/dev/null; wait $server 2>/dev/null; rm -rf "$dir"' EXIT
trap 'exit 143' INT TERM
number=
read -r number <"$dir/display"
if [ -z "$number" ]; then
    echo "xvfb-test: the X server did not start:" >&2
    cat "$dir/log" >&2
    exit 1
fi
DISPLAY=":$number" "$@"
