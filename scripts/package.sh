#!/usr/bin/env bash
# Builds the Debian package: scripts/package.sh [DIR] (default build-package/), an optimised build
# of the app and its icon, then `cpack -G DEB`. The .deb lands in DIR; install it with
#   sudo apt install ./DIR/smoulder_VERSION_ARCH.deb
# Its dependencies are the shared libraries the program links (dpkg-shlibdeps reads them).
# SMOULDER_JOBS sets the build's parallel jobs (default: every core).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup-deps.sh
# What cpack's Debian generator runs: dpkg-shlibdeps (dpkg-dev) and file.
missing=()
for p in dpkg-dev file; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" -ne 0 ]; then sudo=sudo; else sudo=; fi
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
dir=${1:-build-package}
jobs=${SMOULDER_JOBS:-$(nproc 2>/dev/null || echo 2)}
# cpack installs without building the tests and benchmarks first: only what is packaged is built.
cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Release -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON >/dev/null
cmake --build "$dir" -j "$jobs" --target smoulder smoulder_icons 2>&1 | { grep -E 'error|warning' || true; }
(cd "$dir" && cpack -G DEB >/dev/null)
ls "$dir"/smoulder_*.deb
