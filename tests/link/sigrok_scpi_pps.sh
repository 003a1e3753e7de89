#!/usr/bin/env bash
# An outside client checks the standalone simulator: sigrok-cli's scpi-pps driver, over raw TCP,
# scans it as a Rigol DP832, reads all three channels, sets voltage, current and output, and
# acquires samples. Usage: sigrok_scpi_pps.sh PATH/TO/voltaris-psu-sim
set -euo pipefail
sim="$1"
work="$(mktemp -d)"
trap 'kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; rm -rf "$work"' EXIT

# Standard input stays open (and idle) through a fifo so the simulator keeps running.
mkfifo "$work/in"
"$sim" --dialect scpi --model DP832 --tcp 0 <"$work/in" >"$work/out" 2>"$work/err" &
pid=$!
exec 3>"$work/in"
for _ in $(seq 100); do
  grep -q '^tcp ' "$work/out" 2>/dev/null && break
  sleep 0.1
done
port="$(sed -n 's/^tcp //p' "$work/out")"
[ -n "$port" ] || { echo "simulator did not start"; cat "$work/err"; exit 1; }
dev=(-d "scpi-pps:conn=tcp-raw/127.0.0.1/$port")
sr() { timeout 30 sigrok-cli "${dev[@]}" "$@" 2>"$work/sr.err"; }
expect() {  # expect WHAT GOT WANTED
  if [ "$2" != "$3" ]; then echo "FAIL $1: got '$2', wanted '$3'"; cat "$work/sr.err"; exit 1; fi
  echo "ok   $1: $2"
}

expect scan "$(timeout 30 sigrok-cli "${dev[@]}" --scan 2>/dev/null | grep -o 'Rigol DP832' || true)" "Rigol DP832"
expect "CH1 voltage" "$(sr -g 1 --get voltage)" "12.0"
expect "CH1 current" "$(sr -g 1 --get current)" "0.5"
expect "CH2 voltage" "$(sr -g 2 --get voltage)" "5.0"
expect "CH2 current" "$(sr -g 2 --get current)" "0.5"
expect "CH3 voltage" "$(sr -g 3 --get voltage)" "1.5"
expect "CH3 current" "$(sr -g 3 --get current | awk '{printf "%.3f", $1}')" "0.300"

sr -g 2 --config voltage_target=7.5:current_limit=0.25 --set
expect "CH2 voltage set" "$(sr -g 2 --get voltage_target)" "7.5"
expect "CH2 current set" "$(sr -g 2 --get current_limit)" "0.25"
expect "CH2 regulates current" "$(sr -g 2 --get voltage)" "2.5"
sr -g 2 --config enabled=off --set
expect "CH2 output off" "$(sr -g 2 --get enabled)" "false"
expect "CH2 reads 0 V off" "$(sr -g 2 --get voltage)" "0.0"
sr -g 2 --config enabled=on --set
expect "CH2 output on" "$(sr -g 2 --get enabled)" "true"

samples="$(sr --samples 3)"
expect "samples of V1" "$(grep -c '^V1:' <<<"$samples")" "3"
expect "sample value" "$(grep -m1 '^V1:' <<<"$samples")" "V1: 12.0000 V DC"
