# Shared by scripts/test and scripts/run: install what is missing, configure and build (everything,
# or the targets given).
# Sourced, not run.
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="${ORVANTA_BUILD_DIR:-$ROOT/build}"
JOBS="${ORVANTA_JOBS:-$(nproc)}"

orvanta_build() {
    bash "$ROOT/scripts/install-deps"
    cmake -S "$ROOT" -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
    cmake --build "$BUILD_DIR" -j"$JOBS" ${1:+--target "$@"}
}
