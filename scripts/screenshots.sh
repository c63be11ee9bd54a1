#!/usr/bin/env bash
# Takes the screenshots of docs/screenshots/ from the real executable on a virtual X
# server: a folder with pictures, documents and subfolders, shown in each of the eight
# views, and grouped by type in tiles, large icons and details.
# Usage: scripts/screenshots.sh [build-dir]
# Needs Xvfb, xdotool and ImageMagick.
set -euo pipefail
build=$(realpath "${1:-build}")
out=$(realpath "$(dirname "$0")/../docs/screenshots")
work=$(mktemp -d)
trap 'kill "${app:-0}" "${xvfb:-0}" 2>/dev/null || true; rm -rf "$work"' EXIT

# The folder shown: subfolders, pictures of several colours and sizes, documents.
demo="$work/demo"
mkdir -p "$demo"/{照片,文档,项目,音乐}
colours=(tomato gold seagreen steelblue orchid darkorange slategray teal)
for i in "${!colours[@]}"; do
  convert -size 640x420 "gradient:${colours[$i]}-white" \
    "$demo/picture-$((i + 1)).png"
done
convert -size 800x500 plasma:fractal "$demo/plasma.jpg"
for f in 报告.txt notes.md readme.txt todo.txt; do printf 'vorlaFile\n%.0s' {1..40} > "$demo/$f"; done
head -c 3000000 /dev/urandom > "$demo/archive.tar"
head -c 200000 /dev/urandom > "$demo/setup.bin"

# A fresh copy of the program whose first tab opens the folder.
mkdir -p "$work/app/data"
cp "$build/vorlafile" "$work/app/"
export XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache" XDG_DATA_HOME="$work/share"
display=:97
Xvfb "$display" -screen 0 1280x800x24 >/dev/null 2>&1 &
xvfb=$!
export DISPLAY=$display
sleep 1

start() {
  "$work/app/vorlafile" >/dev/null 2>&1 &
  app=$!
  for _ in $(seq 50); do
    win=$(xdotool search --pid "$app" --name "vorlaFile 2.0" 2>/dev/null | head -1) && [ -n "$win" ] && break
    sleep 0.2
  done
  xdotool windowmove "$win" 0 0 windowsize "$win" 1280 800
  sleep 1.5
}
stop() { kill -TERM "$app"; wait "$app" 2>/dev/null || true; }

start
stop
# The first run wrote prefs.xml; its new-tab folder becomes the demo folder.
sed -i "s|<newtabdefaultfolder value=\"[^\"]*\"|<newtabdefaultfolder value=\"$demo\"|" "$work/app/data/prefs.xml"
start
# Typed into the path box, the folder is browsed by the active pane.
xdotool mousemove --window "$win" 350 14 click 1; sleep 0.3
xdotool key --window "$win" ctrl+a; xdotool type --window "$win" "$demo"; xdotool key --window "$win" Return
sleep 1.5
shot() { sleep 1.2; import -window root "$out/$1.png"; }
key() { xdotool key --window "$win" "$@"; sleep 0.4; }
# The pane menu at a point of the left pane; then the keys of its entries.
panemenu() { xdotool mousemove --window "$win" 500 700 click 3; sleep 0.5; }

shot 2-list
for name in 3-details 4-thumbnails 5-tiles 6-filmstrip 0-large-icons 1-small-icons; do
  key F2
  # The filmstrip previews the current item: a click on the second picture makes it so.
  [ "$name" = 6-filmstrip ] && { xdotool mousemove --window "$win" 862 690 click 1; sleep 0.5; }
  shot "$name"
done
# Grid is reached through the pane menu: 查看, its eighth entry.
panemenu; key Down Right; key Down Down Down Down Down Down Down Return
shot 7-grid
# 按组排列 > 类型 (the fourth column) in tiles and large icons.
panemenu; key Down Right; key Down Down Down Down Down Return  # 查看 > 平铺
panemenu; key Down Down Down Right; key Down Down Down Return
shot grouped-tiles
key F2 F2
shot grouped-large-icons
key F2 F2 F2  # small icons, list, details
shot grouped-details
stop
echo "screenshots in $out"
