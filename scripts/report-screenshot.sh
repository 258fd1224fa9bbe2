#!/usr/bin/env bash
# Takes the picture of holva-elab's HTML view that the README shows: the
# example's report in headless Chromium, searched for "fifo".
# Usage: scripts/report-screenshot.sh [picture.png, default docs/holva-elab-report.png]
set -euo pipefail
cd "$(dirname "$0")/.."
picture="${1:-docs/holva-elab-report.png}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
build/tools/holva-elab --report html -o "$work/report.html" \
  examples/top.v examples/counter.v examples/fifo.v examples/traffic_fsm.v || [ $? -eq 1 ]
chromium --headless --no-sandbox --disable-gpu --disable-quic --no-first-run --disable-background-networking \
  --disable-component-update --disable-sync --user-data-dir="$work/profile" --hide-scrollbars \
  --window-size=1280,900 --screenshot="$picture" "file://$work/report.html#search=fifo" 2>/dev/null
echo "wrote $picture"
