#!/usr/bin/env bash
# Makes the README's screenshots: the lookup window as the program opens
# it, and browsing mode from the end-to-end run against the local test
# site. Writes docs/lookup-mode.png and docs/browsing-mode.png.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja >/dev/null
cmake --build build --target vantrope >/dev/null
source scripts/virtual-display.sh
vantrope_start_display 1920x1080
build/vantrope &
pid=$!
win=$(vantrope_wait_window "Vantrope")
sleep 0.5
eval "$(xdotool getwindowgeometry --shell "$win")"
import -window root -crop "$((WIDTH + 40))x$((HEIGHT + 40))+$((X - 20))+$((Y - 20))" docs/lookup-mode.png
kill $pid
shots=$(mktemp -d)
python3 tests/e2e/run_app_e2e.py --program build/vantrope --out "$shots" >/dev/null
convert "$shots"/*-browsing-mode.png -resize 50% docs/browsing-mode.png
rm -rf "$shots"
echo "docs/lookup-mode.png and docs/browsing-mode.png"
