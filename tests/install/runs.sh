#!/usr/bin/env bash
# Starts the program unpacked by package.sh, offscreen, with HOME in a scratch folder:
# - an installed run reads the shipped files from /usr/share/voltaris (a user's own copy wins),
#   writes AllParam.Par into the user's data folder at close, and keeps a second start out;
# - a portable copy runs beside it and keeps everything in its own folder;
# - a lock left by a killed instance does not block the next start.
# The program is closed by SIGTERM, which closes its window the normal way. Which file each
# shipped name resolved to comes from the "voltaris.files" logging category.
# Usage: runs.sh <scratch folder of package.sh>
set -euo pipefail
scratch=$1
root="$scratch/root"
work="$scratch/runs"
rm -rf "$work"
mkdir -p "$work/home"

export HOME="$work/home"
unset XDG_DATA_HOME XDG_CONFIG_HOME
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 -p "$XDG_RUNTIME_DIR"
export QT_QPA_PLATFORM=offscreen
export QT_LOGGING_RULES="voltaris.files.debug=true"
export LC_ALL=C.UTF-8

installed="$root/usr/bin/voltaris"
data="$root/usr/share/voltaris"
user="$HOME/.local/share/Voltaris"

fail() {
    echo "FAIL: $*" >&2
    for log in "$work"/*.log; do echo "--- $log"; cat "$log"; done >&2
    exit 1
}

pids=()
cleanup() { for pid in "${pids[@]}"; do kill -KILL "$pid" 2>/dev/null || true; done; }
trap cleanup EXIT

# start <name> <program>: runs it in the background, its stderr in <name>.log.
start() {
    "$2" 2>"$work/$1.log" &
    pids+=($!)
    last=$!
}

# until_logged <name> <text>: waits (at most 60 s) until the run's log holds the text.
until_logged() {
    for _ in $(seq 600); do
        grep -qF -- "$2" "$work/$1.log" 2>/dev/null && return 0
        sleep 0.1
    done
    fail "$1 did not log: $2"
}

# close <pid>: SIGTERM, then waits (at most 60 s) for a clean exit.
close() {
    kill -TERM "$1"
    for _ in $(seq 600); do
        kill -0 "$1" 2>/dev/null || { wait "$1" || fail "pid $1 exited with $?"; return 0; }
        sleep 0.1
    done
    fail "pid $1 did not close"
}

# The window exists once the power types are read.
# Logged once the window closes on SIGTERM the normal way.
ready="started: SIGTERM and SIGINT now close the window"

echo "installed run: shipped files from the data folder, a second start kept out"
start installed "$installed"
first=$last
until_logged installed "$ready"
grep -qF "PowerType.dat read from $data/PowerType.dat" "$work/installed.log" \
    || fail "PowerType.dat not read from $data"
grep -qF "English (United States) read from $data/English (United States)" "$work/installed.log" \
    || fail "the language file not read from $data"
[ -f "$user/Voltaris.lock" ] || fail "no lock file in $user"

status=0
timeout 60 "$installed" 2>"$work/second.log" || status=$?
[ "$status" -eq 0 ] || fail "the second start exited with $status"
grep -qF "Voltaris is already running" "$work/second.log" || fail "the second start said nothing"
grep -qF "brought to the front" "$work/second.log" || fail "the second start did not raise the first"
grep -qF "PowerType.dat read from" "$work/second.log" && fail "the second start read its files"
grep -qF "$ready" "$work/second.log" && fail "the second start opened its window"
[ -e "$user/AllParam.Par" ] && fail "AllParam.Par written before the first instance closed"

echo "portable run beside it: everything in its own folder"
portable="$work/portable"
mkdir -p "$portable"
cp -r "$installed" "$data"/* "$portable"/
start portable "$portable/voltaris"
second=$last
until_logged portable "$ready"
grep -qF "PowerType.dat read from $portable/PowerType.dat" "$work/portable.log" \
    || fail "the portable run did not read its own PowerType.dat"
close "$second"
close "$first"
[ -f "$portable/AllParam.Par" ] || fail "the portable run wrote no AllParam.Par beside itself"
[ -f "$user/AllParam.Par" ] || fail "the installed run wrote no AllParam.Par into $user"
[ -e "$root/usr/bin/AllParam.Par" ] && fail "the installed run wrote into its program folder"
[ -e "$data/AllParam.Par" ] && fail "the installed run wrote into its data folder"

echo "a killed instance leaves a stale lock that does not block; the user's file wins"
start killed "$installed"
until_logged killed "$ready"
kill -KILL "$last"
wait "$last" 2>/dev/null || true
[ -f "$user/Voltaris.lock" ] || fail "the killed instance left no lock to test with"
cp "$data/PowerType.dat" "$user/PowerType.dat"
start restarted "$installed"
third=$last
until_logged restarted "$ready"
grep -qF "PowerType.dat read from $user/PowerType.dat" "$work/restarted.log" \
    || fail "the user's own PowerType.dat did not win"
close "$third"
[ -e "$user/Voltaris.lock" ] && fail "the lock file stayed after a clean close"
echo "runs checks passed"
