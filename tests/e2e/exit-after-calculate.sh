#!/usr/bin/env bash
# The real program in a real X server: start from the worked-example previous.txt, "Go",
# type a delivery into tank 1 with the keyboard, try to close the window, "Calculate",
# "Exit Program"; then check both files byte for byte.
# Usage: exit-after-calculate.sh PROGRAM PREVIOUS_TXT
set -euo pipefail
program=$(realpath "$1")
previous=$(realpath "$2")
source "$(dirname "$0")/xsession.sh"
x_start

data="$x_work/data"
mkdir "$data"
cp "$previous" "$data/previous.txt"
cd "$data"
QT_QPA_PLATFORM=xcb "$program" >"$x_work/program.log" 2>&1 &
program_pid=$!
x_pids+=("$program_pid")

fail() {
    echo "FAIL: $*" >&2
    cat "$x_work/program.log" >&2
    exit 1
}

start=$(x_window splash) || fail "no start screen"
x_click "$start" 468 360 # "Go"
calc=$(x_window "MTBE Calculation Form") || fail "no calculation screen"
x_wait_active "$calc" || fail "the calculation screen has no focus"

# The focus starts in Line 1 of tank 1; Tab runs along each line across the four tanks.
typeline() {
    xdotool key --delay 30 Tab Tab Tab Tab
    xdotool key ctrl+a
    xdotool type --delay 30 "$1"
}
xdotool key --delay 30 Tab Tab Tab Tab
xdotool key ctrl+a
xdotool type --delay 30 800 # Line 2: gallons remaining
typeline 200                # Line 3: gallons delivered
typeline 0                  # Line 4: percentage of the delivered fuel
typeline 5                  # Line 5: percentage before the delivery
# The window system's close requests change nothing.
xdotool key --window "$calc" alt+F4
wmctrl -c "MTBE Calculation Form"
sleep 0.3
[ "$(x_window "MTBE Calculation Form")" = "$calc" ] || fail "a close request closed the screen"
kill -0 "$program_pid" 2>/dev/null || fail "a close request ended the program"
x_click "$calc" 372 49      # "Calculate"
sleep 0.3
x_click "$calc" 524 49      # "Exit Program"

x_wait_program_end "$program_pid" || fail "Exit Program did not end the program cleanly"

expected_previous=$(printf '"Regular 1","4.00",9\r\n"Premium","1.00",1\r\n"Mid-grade","1.00",-3\r\n"","0.00",0\r\n' | od -An -tx1 -v)
[ "$(od -An -tx1 -v previous.txt)" = "$expected_previous" ] ||
    fail "previous.txt holds: $(od -c previous.txt)"

[ "$(stat -c %s log.dat)" -eq 208 ] || fail "log.dat is $(stat -c %s log.dat) bytes"
# Name (20 bytes), then refills, delivered, remaining, before, after, delivered fuel's %.
name() { printf '%-20s' "$1" | od -An -tx1 -v; }
expected_records=(
    "$(name 'Regular 1') 00 00 10 41 00 00 48 43 00 00 48 44 00 00 a0 40 00 00 80 40 00 00 00 00"
    "$(name 'Premium') 00 00 80 3f 00 00 00 00 00 00 00 00 00 00 80 3f 00 00 80 3f 00 00 00 00"
    "$(name 'Mid-grade') 00 00 40 c0 00 00 00 00 00 00 00 00 00 00 80 3f 00 00 80 3f 00 00 00 00"
    "$(name '') 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"
)
now_days=$(awk -v s="$(date +%s)" -v z="$(date +%z)" 'BEGIN {
    sign = substr(z, 1, 1) == "-" ? -1 : 1
    offset = sign * (substr(z, 2, 2) * 3600 + substr(z, 4, 2) * 60)
    printf "%.8f", (s + offset) / 86400 + 25569 }')
for k in 0 1 2 3; do
    offset=$((k * 52))
    record=$(od -An -tx1 -v -j $((offset + 8)) -N 44 log.dat | tr -s ' \n' ' ')
    want=$(echo "${expected_records[k]}" | tr -s ' \n' ' ')
    [ "${record# }" = "${want# }" ] || fail "log record $((k + 1)) holds $record, not $want"
    saved=$(od -An -t f8 -j "$offset" -N 8 log.dat)
    awk -v a="$saved" -v b="$now_days" 'BEGIN { d = a - b; exit !(d < 60 / 86400 && d > -60 / 86400) }' ||
        fail "log record $((k + 1)) is dated $saved, now is $now_days"
done
echo "PASS: previous.txt and the four log records"
