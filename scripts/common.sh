# Shared by scripts/test and scripts/run: install what is missing, configure and build (everything,
# or the targets given).
# Sourced, not run.
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="${ORVANTA_BUILD_DIR:-$ROOT/build}"
JOBS="${ORVANTA_JOBS:-$(nproc)}"
# ORVANTA_DEBUG_INFO and ORVANTA_UNITY (below) that are not set keep what the build folder was
# configured with, so that scripts/run and scripts/test do not rebuild everything for each other;
# a build folder not configured yet takes the caller's FRESH_DEBUG_INFO and FRESH_UNITY, else 1 and 0.
CACHE="$BUILD_DIR/CMakeCache.txt"
if [ -z "${ORVANTA_DEBUG_INFO+set}" ]; then
    if [ -f "$CACHE" ]; then
        ORVANTA_DEBUG_INFO="$(grep -q '^CMAKE_CXX_FLAGS_RELWITHDEBINFO:STRING=.* -g' "$CACHE" && echo 1 || echo 0)"
    else
        ORVANTA_DEBUG_INFO="${FRESH_DEBUG_INFO:-1}"
    fi
fi
if [ -z "${ORVANTA_UNITY+set}" ]; then
    if [ -f "$CACHE" ]; then
        ORVANTA_UNITY="$(grep -q '^ORVANTA_UNITY:BOOL=ON' "$CACHE" && echo 1 || echo 0)"
    else
        ORVANTA_UNITY="${FRESH_UNITY:-0}"
    fi
fi
# ORVANTA_DEBUG_INFO=0 builds the same optimised code without debug information (CI sets it).
if [ "$ORVANTA_DEBUG_INFO" = 0 ]; then
    BUILD_FLAGS=(-DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -DNDEBUG" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -DNDEBUG")
else
    BUILD_FLAGS=(-DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g -DNDEBUG" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -g -DNDEBUG")
fi
# ORVANTA_UNITY=1 compiles each target in batches of sources (CI sets it: a clean build is far
# cheaper; an incremental build recompiles a whole batch, so day-to-day builds keep it off).
BUILD_FLAGS+=(-DORVANTA_UNITY="$([ "$ORVANTA_UNITY" = 1 ] && echo ON || echo OFF)")

orvanta_build() {
    bash "$ROOT/scripts/install-deps"
    cmake -S "$ROOT" -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${BUILD_FLAGS[@]}"
    cmake --build "$BUILD_DIR" -j"$JOBS" ${1:+--target "$@"}
}
