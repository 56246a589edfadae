#!/usr/bin/env bash
# The real program ended other than by 退出: a signal that asks it to end, its
# display going away, or a file size limit that refuses its working copy. Each
# ending leaves nothing of the run behind.
#   ends_without_leftovers.sh PROGRAM TERM|HUP|INT|display|fsize
set -euo pipefail
# Job control, so that the program started in the background still hears SIGINT.
set -m
program=$1
ending=$2

runtime=$(mktemp -d)
work=$(mktemp -d)
pid=
server=
finish() {
    [[ -n $pid ]] && kill -KILL "$pid" 2>/dev/null
    [[ -n $server ]] && kill "$server" 2>/dev/null
    rm -rf "$runtime" "$work"
}
trap finish EXIT
export XDG_RUNTIME_DIR=$runtime
unset QT_QPA_PLATFORM TMPDIR

fail() { echo "FAIL: $*"; echo "0 passed, 1 failed"; exit 1; }

# A display of its own, so that the test can take it away.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
server=$!
for _ in $(seq 100); do
    [[ -s $work/display ]] && break
    sleep 0.1
done
[[ -s $work/display ]] || fail "the virtual display did not start"
export DISPLAY=:$(head -n 1 "$work/display")

limit=()
[[ $ending == fsize ]] && limit=(prlimit --fsize=4096 --)
"${limit[@]}" "$program" &
pid=$!

# The window, or with the limit the start-up message, is up: the run is under way.
window=$(timeout 20 xdotool search --sync --onlyvisible --class vendarro 2>/dev/null | head -n 1) ||
    true
kill -0 "$pid" 2>/dev/null || fail "the program died while starting"
[[ -n $window ]] || fail "no window showed"
copy=$(compgen -G "$runtime/vendarro-*" || true)
[[ -n $copy ]] || fail "no working directory under $runtime"

expected=
case $ending in
TERM | HUP | INT)
    kill -"$ending" "$pid"
    expected=$((128 + $(kill -l "$ending")))
    ;;
display)
    kill "$server"
    wait "$server" 2>/dev/null || true
    server=
    ;;
fsize)
    [[ -z $(compgen -G "$copy/_.db" || true) ]] || fail "a partial working database is left"
    kill -TERM "$pid"
    expected=$((128 + $(kill -l TERM)))
    ;;
*) fail "unknown ending $ending" ;;
esac

for _ in $(seq 100); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$pid" 2>/dev/null && fail "the program did not end"
status=0
wait "$pid" || status=$?
pid=
if [[ -n $expected && $status -ne $expected ]]; then
    fail "exit status $status, expected $expected"
fi
leftovers=$(find "$runtime" -mindepth 1)
[[ -z $leftovers ]] || fail "left behind: $leftovers"
echo "ended by $ending with status $status, nothing left behind"
echo "1 passed, 0 failed"
