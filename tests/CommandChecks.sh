# Sourced by the command-line tests: counted checks and a run that keeps what a program said.
# The sourcing script sets $program (what `run` starts) and $work (a scratch folder).
failures=0
passes=0
skips=0

check() { # name, then a command that must succeed
    local name=$1; shift
    if "$@"; then passes=$((passes + 1)); else echo "FAIL: $name"; failures=$((failures + 1)); fi
}
skip() { echo "SKIP: $*"; skips=$((skips + 1)); }

# run ARGS...: sets status, out and err
run() {
    "$program" "$@" >"$work/out" 2>"$work/err"
    status=$?
    out=$(cat "$work/out")
    err=$(cat "$work/err")
}

# stop_at_first_rename SIGNAL COMMAND...: runs COMMAND, which is sent SIGNAL as its first
# rename starts, as a user's Ctrl+C or kill could come while it puts its files in place.
# Returns COMMAND's status; a background job of a script starts with SIGINT ignored, so
# the command gets it as from a terminal.
can_trace() { strace -o /dev/null true 2>/dev/null; }
stop_at_first_rename() {
    local signal=$1; shift
    strace -o /dev/null -e trace=rename -e inject=rename:signal="$signal":when=1 env --default-signal=INT "$@"
}

# copy_test_svgs DATA FOLDER: the test SVGs of DATA copied into FOLDER (made), numbered,
# so that a batch of them writes each one's drawables beside the others'.
copy_test_svgs() {
    local n=0 svg
    mkdir -p "$2"
    for svg in "$1"/*.svg "$1"/svg/*.svg "$1"/report/*.svg "$1"/icons/*/*.svg; do
        n=$((n + 1))
        cp "$svg" "$2/$n-$(basename "$svg")"
    done
}

# The closing count, and the script's exit status.
finish() {
    if [ "$skips" -gt 0 ]; then
        echo "$passes passed, $failures failed, $skips skipped"
    else
        echo "$passes passed, $failures failed"
    fi
    [ "$failures" = 0 ]
}
