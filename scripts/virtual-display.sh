#!/usr/bin/env bash
# Starts a virtual X display with a window manager; sourced by scripts that
# drive the program without a screen. Sets DISPLAY and stops both on exit.
set -euo pipefail

vantrope_start_display() {
  local size="${1:-1920x1080}"
  local n
  for n in $(seq 90 140); do
    [ -e "/tmp/.X${n}-lock" ] || [ -e "/tmp/.X11-unix/X${n}" ] || break
  done
  Xvfb ":$n" -screen 0 "${size}x24" -nolisten tcp >/dev/null 2>&1 &
  VANTROPE_XVFB_PID=$!
  export DISPLAY=":$n"
  for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
  openbox >/dev/null 2>&1 &
  VANTROPE_WM_PID=$!
  sleep 0.5
  trap vantrope_stop_display EXIT
}

vantrope_stop_display() {
  [ -n "${VANTROPE_WM_PID:-}" ] && kill "$VANTROPE_WM_PID" 2>/dev/null || true
  [ -n "${VANTROPE_XVFB_PID:-}" ] && kill "$VANTROPE_XVFB_PID" 2>/dev/null || true
}

# Waits until a window whose name matches appears; prints its id.
vantrope_wait_window() {
  local name="$1" id=""
  for _ in $(seq 100); do
    id=$(xdotool search --onlyvisible --name "$name" 2>/dev/null | head -1 || true)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.1
  done
  return 1
}
