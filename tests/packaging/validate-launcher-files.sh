#!/bin/sh
# validate-launcher-files.sh DESKTOP METAINFO: the launcher entry and the AppStream description
# pass their validators (no network checks). Skipped (77) where the validators are not installed.
set -eu
command -v desktop-file-validate >/dev/null && command -v appstreamcli >/dev/null || {
  echo "desktop-file-validate or appstreamcli is not installed (scripts/setup-deps.sh installs them)"
  exit 77
}
desktop-file-validate "$1"
appstreamcli validate --no-net --pedantic "$2"
