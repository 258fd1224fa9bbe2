#!/usr/bin/env bash
# Runs holva-elab on the example design (examples/), as a front end would see
# it: the hierarchy with parameters, assignments and ports, then the messages.
# The example carries deliberately faulty attributes and one illegal parameter
# value, so holva-elab exits with status 1 ("errors in the design"); this
# script says so and succeeds. Any other status is passed on.
# Usage: scripts/example.sh [more holva-elab options]
set -uo pipefail
cd "$(dirname "$0")/.."
build/tools/holva-elab "$@" examples/top.v examples/counter.v examples/fifo.v examples/traffic_fsm.v
status=$?
if [ "$status" -eq 1 ]; then
  echo "holva-elab exit status 1: the errors above are the example's deliberate ones"
  exit 0
fi
exit "$status"
