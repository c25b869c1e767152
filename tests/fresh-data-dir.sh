#!/bin/sh
# fresh-data-dir.sh DIR COMMAND...: empties DIR, then runs COMMAND in this process.
dir=$1
shift
rm -rf "$dir" && exec "$@"
