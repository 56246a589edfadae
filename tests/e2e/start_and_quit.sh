#!/usr/bin/env bash
# The real program under a virtual display: it starts, its working database is in
# place, 退出 is clicked, and nothing of the run is left behind.
set -euo pipefail
program=$1
source "$(dirname "$0")/private_run.sh"

start_private_run "$program"

fail() { echo "FAIL: $*"; echo "0 passed, 1 failed"; exit 1; }

database=
for _ in $(seq 100); do
    database=$(compgen -G "$runtime/vendarro-*/_.db" || true)
    [[ -n $database ]] && break
    sleep 0.1
done
[[ -n $database ]] || fail "no working database appeared under $runtime"

first=$(sqlite3 "file:$database?mode=ro" "SELECT 标题 || '/' || 内容 FROM data WHERE 编号 = 1")
[[ $first == "阿斗当皇帝/软弱无能" ]] || fail "record 1 is '$first'"
echo "working copy: $(sqlite3 "file:$database?mode=ro" 'SELECT count(*) FROM data') sayings"

window=$(timeout 20 xdotool search --sync --onlyvisible --class vendarro | head -n 1)
[[ -n $window ]] || fail "the window never showed"
xdotool mousemove --window "$window" 500 530 click 1

for _ in $(seq 100); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$pid" 2>/dev/null && fail "退出 did not end the program"
wait "$pid" || fail "the program exited with status $?"
leftovers=$(find "$runtime" -mindepth 1)
[[ -z $leftovers ]] || fail "left behind: $leftovers"
echo "1 passed, 0 failed"
