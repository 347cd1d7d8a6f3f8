#!/usr/bin/env bash
# Takes the pictures of the three screens for docs/screenshots in Xvfb: the start screen,
# the calculation screen after "Calculate" on two tanks, and the help screen.
# Usage: take-screenshots.sh PROGRAM FIXTURES OUTPUT-FOLDER
set -euo pipefail
program=$(realpath "$1")
fixtures=$(realpath "$2")
output=$(realpath "$3")
source "$(dirname "$0")/xsession.sh"
x_start

mkdir "$x_work/data"
cp "$fixtures/previous.txt" "$x_work/data/previous.txt"
cd "$x_work/data"
QT_QPA_PLATFORM=xcb "$program" >"$x_work/program.log" 2>&1 &
x_pids+=($!)

# Only the part of the maximized window that holds the controls.
shoot() {
    sleep 0.5
    import -window "$1" -crop "$2+0+0" +repage "$output/$3.png"
}
typeline() {
    xdotool key --delay 30 Tab Tab Tab Tab
    xdotool key ctrl+a
    xdotool type --delay 30 "$1"
}

start=$(x_window splash)
shoot "$start" 520x390 splash
x_click "$start" 157 360 # "Help"
help=$(x_window Help)
shoot "$help" 620x440 helpform
x_click "$help" 200 416 # "Continue"
calc=$(x_window "MTBE Calculation Form")
x_wait_active "$calc"
xdotool key --delay 30 Tab Tab Tab Tab ctrl+a
xdotool type --delay 30 800
typeline 200
typeline 0
typeline 5
x_click "$calc" 315 124 # Line 2 of tank 2
xdotool key ctrl+a
xdotool type --delay 30 100
typeline 900
typeline 0
typeline 5
x_click "$calc" 372 49 # "Calculate"
shoot "$calc" 640x440 calcform
