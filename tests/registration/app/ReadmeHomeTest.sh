#!/usr/bin/env bash
# The program home set up as the README says, started as scripts/run starts the program: its
# plug-ins load. scripts/run makes a demo home in a temporary folder (with the signature-pad
# plug-in) and the program is stopped again; the test I/O plug-in and its runtime are added as the
# README shows, the home is given to the account that runs the program with the README's chown and
# chmod, and scripts/run starts the program in kiosk mode once more. The I/O plug-in loads at start
# (its input events are watched): the test waits, bounded, until the program has mapped it and its
# runtime library from the home, and finds no "not loaded" line in "log.txt" (where a kiosk start
# names every installed plug-in the check refuses, the pad's included).
#
#   ReadmeHomeTest.sh <source folder> <build folder> <folder of the test I/O plug-in>
set -euo pipefail
ROOT="$1"
BUILD="$2"
FAKEADAM="$3"
WAIT_SECONDS=120
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"

WORK="$(mktemp -d -t orvanta-readme-home-XXXXXX)"
HOME_DIR="$WORK/home"
PROGRAM_PID=""
stop_program() {
    [ -n "$PROGRAM_PID" ] || return 0
    # The program and its web engine processes: the group it leads.
    kill -TERM -- "-$PROGRAM_PID" 2>/dev/null || true
    for _ in $(seq 1 100); do
        kill -0 "$PROGRAM_PID" 2>/dev/null || break
        sleep 0.1
    done
    kill -KILL -- "-$PROGRAM_PID" 2>/dev/null || true
    wait "$PROGRAM_PID" 2>/dev/null || true
    PROGRAM_PID=""
}
cleanup() {
    stop_program
    rm -rf -- "$WORK"
}
trap cleanup EXIT

# scripts/run in its own process group, with what is built.
start_program() {
    ORVANTA_BUILD_DIR="$BUILD" ORVANTA_RUN_BUILT=1 ORVANTA_DEMO_HOME="$HOME_DIR" \
        setsid bash "$ROOT/scripts/run" Logoff >"$WORK/program.log" 2>&1 &
    PROGRAM_PID=$!
}

# Waits until Test succeeds, the program still running; fails with the program's output when not.
wait_for() {
    local what="$1"
    shift
    for _ in $(seq 1 $((WAIT_SECONDS * 10))); do
        if "$@"; then return 0; fi
        if ! kill -0 "$PROGRAM_PID" 2>/dev/null; then
            echo "the program ended before $what" >&2
            cat "$WORK/program.log" >&2
            exit 1
        fi
        sleep 0.1
    done
    echo "no $what within $WAIT_SECONDS s" >&2
    cat "$WORK/program.log" >&2
    exit 1
}

program_started() { [ "$(readlink "/proc/$PROGRAM_PID/exe" 2>/dev/null)" = "$(readlink -f "$BUILD/orvanta")" ]; }
plugins_mapped() {
    local home
    home="$(readlink -f "$HOME_DIR")"
    grep -q " $home/Plugin/qxADAM.so$" "/proc/$PROGRAM_PID/maps" 2>/dev/null &&
        grep -q " $home/Plugin/adam_redist/ADAMTCP.so$" "/proc/$PROGRAM_PID/maps" 2>/dev/null
}

# 1. The demo home, made by scripts/run.
start_program
wait_for "start of the program" program_started
stop_program
[ -f "$HOME_DIR/Plugin/qxPlugin_ePad.so" ] || { echo "scripts/run made no demo home with the pad" >&2; exit 1; }

# 2. As the README says: the test I/O plug-in in the home, the home given to the account that runs
# the program and writable by no other.
mkdir -p "$HOME_DIR/Plugin/adam_redist"
cp "$FAKEADAM/qxADAM.so" "$HOME_DIR/Plugin/"
cp "$FAKEADAM/adam_redist/ADAMTCP.so" "$HOME_DIR/Plugin/adam_redist/"
# A kiosk has its password (without one the kiosk start asks the operator for it first).
sed -i 's/^\[Settings\]\r\?$/&\nPassword=Hemligt\r/' "$HOME_DIR/orvanta.ini"
chown -R "$(id -un):" "$HOME_DIR"
chmod -R go-w "$HOME_DIR"
: >"$HOME_DIR/log.txt"

# 3. Started again: the plug-ins load.
refused() { grep -aq "not loaded" "$HOME_DIR/log.txt"; }
mapped_or_refused() { plugins_mapped || refused; }
start_program
wait_for "I/O plug-in and its runtime library mapped from the home" mapped_or_refused
if refused; then
    grep -a "not loaded" "$HOME_DIR/log.txt" >&2
    echo "a plug-in of the README's set-up was refused" >&2
    exit 1
fi
stop_program
echo "the README's program home loads its plug-ins"
