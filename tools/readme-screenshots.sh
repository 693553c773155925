#!/usr/bin/env bash
# Makes the README's screenshots: the lookup window as the program opens
# it, at device scale 1 and 2, and browsing mode from the end-to-end run
# against the local test site. Writes docs/lookup-mode.png,
# docs/lookup-mode-2x.png and docs/browsing-mode.png.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja >/dev/null
cmake --build build --target vantrope >/dev/null
source scripts/virtual-display.sh
vantrope_start_display 1920x1080
for scale in 1 2; do
  GDK_SCALE=$scale build/vantrope &
  pid=$!
  win=$(vantrope_wait_window "Vantrope")
  sleep 0.5
  eval "$(xdotool getwindowgeometry --shell "$win")"
  margin=$((20 * scale))
  out=docs/lookup-mode.png
  [ "$scale" = 1 ] || out=docs/lookup-mode-${scale}x.png
  import -window root -crop "$((WIDTH + 2 * margin))x$((HEIGHT + 2 * margin))+$((X - margin))+$((Y - margin))" "$out"
  kill $pid
  wait $pid 2>/dev/null || true
done
shots=$(mktemp -d)
python3 tests/e2e/run_app_e2e.py --program build/vantrope --out "$shots" >/dev/null
convert "$shots"/*-browsing-mode.png -resize 50% docs/browsing-mode.png
rm -rf "$shots"
echo "docs/lookup-mode.png, docs/lookup-mode-2x.png and docs/browsing-mode.png"
