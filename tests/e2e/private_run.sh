# Sourced by the scripts that drive the real program under a virtual display.
# start_private_run COMMAND...: starts it in the background on the display, with
# a runtime directory of its own; sets runtime and pid, and on exit ends the
# program if it still runs and removes the directory.
start_private_run() {
    runtime=$(mktemp -d)
    trap 'kill "$pid" 2>/dev/null || true; rm -rf "$runtime"' EXIT
    export XDG_RUNTIME_DIR=$runtime
    unset QT_QPA_PLATFORM
    "$@" &
    pid=$!
}
