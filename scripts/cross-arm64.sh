#!/usr/bin/env bash
# An optional check, not part of CI (it installs a cross compiler, qemu and the arm64 libraries,
# and takes minutes): cross-builds the app and its tests for 64-bit ARM, as Linux phones run,
# with Debian multiarch, and runs the whole test suite under qemu-user.
#   scripts/cross-arm64.sh [DIR]        (default build-arm64/; SMOULDER_JOBS sets the jobs)
# Run as root or with sudo rights: it adds the arm64 architecture to dpkg the first time. The
# arm64 libraries must be the very versions of the machine's own, so apt may upgrade some of those.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "$(id -u)" -ne 0 ]; then sudo=sudo; else sudo=; fi
# The libraries the build links, for arm64; the header-only ones serve every architecture.
arm64=(libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev libsdl2-ttf-dev libsqlite3-dev libsqlitecpp-dev
  libgtest-dev libgmock-dev libbenchmark-dev libsystemd-dev libcurl4-openssl-dev libcpp-httplib-dev
  libfontconfig-dev)
native=(crossbuild-essential-arm64 qemu-user cmake make pkg-config libtweeny-dev nlohmann-json3-dev libcli11-dev
  fonts-dejavu-core desktop-file-utils appstream)
# SDL_mixer's MIDI needs a JACK library, which comes in two kinds that cannot be mixed across
# architectures: take the kind the machine's own build already has.
jack=$(dpkg-query -W -f='${Package} ${Status}\n' 'libjack*-dev' 2>/dev/null | awk '/install ok installed/ {print $1; exit}')
arm64+=("${jack:-libjack-jackd2-dev}")
dpkg --print-foreign-architectures | grep -qx arm64 || $sudo dpkg --add-architecture arm64
missing=()
for p in "${native[@]}" "${arm64[@]/%/:arm64}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "cross-arm64: installing ${missing[*]}" >&2
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
dir=${1:-build-arm64}
jobs=${SMOULDER_JOBS:-$(nproc 2>/dev/null || echo 2)}
cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_TOOLCHAIN_FILE=cmake/arm64-linux-gnu.cmake >/dev/null
cmake --build "$dir" -j "$jobs" 2>&1 | { grep -E 'error|warning' || true; }
file "$dir/bin/smoulder" | grep -q aarch64 || { echo "cross-arm64: $dir/bin/smoulder is not an arm64 program" >&2; exit 1; }
cd "$dir"
SDL_VIDEODRIVER=dummy SDL_RENDER_DRIVER=software SDL_AUDIODRIVER=dummy ctest -j "$jobs" --output-on-failure
