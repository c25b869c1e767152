#!/bin/sh
# scenario-ran-to.sh TRACE LINE: the scenario's expectation on LINE ran and held, and no line after
# it ran an expectation. For runs that end by the back key closing the app: a back taken by the
# wrong level closes it early, and the lines it never reached would otherwise fail nothing.
trace=$1
line=$2
grep -q "\"kind\":\"expect\",\"line\":$line,\"ok\":true" "$trace" || {
  echo "$trace: the expectation of line $line did not run, or failed" >&2
  exit 1
}
last=$(sed -n 's/.*"kind":"expect","line":\([0-9]*\),.*/\1/p' "$trace" | tail -n 1)
[ "$last" = "$line" ] || {
  echo "$trace: line $last ran after line $line: the app did not close there" >&2
  exit 1
}
