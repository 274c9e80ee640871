#!/usr/bin/env bash
# Draws the web app's PNG icons (home screens that take no SVG, and a maskable one) from
# platform/web/page/icon.svg with headless Chromium; run again after changing the picture, and
# commit the PNGs.
set -euo pipefail
cd "$(dirname "$0")/../.."
page=platform/web/page
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
for size in 192 512; do
  cat > "$work/icon.html" <<HTML
<!doctype html><style>html,body{margin:0;background:transparent}</style>
<img src="file://$(pwd)/$page/icon.svg" width="$size" height="$size" style="display:block">
HTML
  chromium --headless=new --no-sandbox --disable-gpu --hide-scrollbars \
    --default-background-color=00000000 --window-size="$size,$size" \
    --screenshot="$work/icon-$size.png" "file://$work/icon.html" >/dev/null 2>&1
  cp "$work/icon-$size.png" "$page/icon-$size.png"
done
# The maskable one fills its square with the icon's ground and keeps the picture inside the
# middle 80 % circle that every launcher's mask leaves.
cat > "$work/icon.html" <<HTML
<!doctype html><style>html,body{margin:0;background:#1b1f3a}</style>
<div style="width:512px;height:512px;display:flex;align-items:center;justify-content:center">
<img src="file://$(pwd)/$page/icon.svg" width="400" height="400"></div>
HTML
chromium --headless=new --no-sandbox --disable-gpu --hide-scrollbars --window-size=512,512 \
  --screenshot="$work/icon-maskable-512.png" "file://$work/icon.html" >/dev/null 2>&1
cp "$work/icon-maskable-512.png" "$page/icon-maskable-512.png"
echo "$page/icon-192.png $page/icon-512.png $page/icon-maskable-512.png"
