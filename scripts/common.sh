# Shared by scripts/test and scripts/run: install what is missing, configure and build (everything,
# or the targets given).
# Sourced, not run.
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="${ORVANTA_BUILD_DIR:-$ROOT/build}"
JOBS="${ORVANTA_JOBS:-$(nproc)}"
# ORVANTA_DEBUG_INFO=0 builds the same optimised code without debug information (CI sets it).
if [ "${ORVANTA_DEBUG_INFO:-1}" = 0 ]; then
    BUILD_FLAGS=(-DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -DNDEBUG" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -DNDEBUG")
else
    BUILD_FLAGS=(-DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g -DNDEBUG" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -g -DNDEBUG")
fi
# ORVANTA_UNITY=1 compiles each target in batches of sources (CI sets it: a clean build is far
# cheaper; an incremental build recompiles a whole batch, so day-to-day builds keep it off).
BUILD_FLAGS+=(-DORVANTA_UNITY="$([ "${ORVANTA_UNITY:-0}" = 1 ] && echo ON || echo OFF)")

orvanta_build() {
    bash "$ROOT/scripts/install-deps"
    cmake -S "$ROOT" -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${BUILD_FLAGS[@]}"
    cmake --build "$BUILD_DIR" -j"$JOBS" ${1:+--target "$@"}
}
