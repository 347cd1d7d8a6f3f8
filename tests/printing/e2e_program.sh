#!/usr/bin/env bash
# The real program in a real X server against a private print server. With no printer yet,
# "Print" shows a message and the program stays open. Then a file-backed default queue is
# added and, in the same run, "Print" and "Print Instructions" each send one job: the screen
# job is read by OCR, the instructions job by pdftotext. "Exit Program" ends the run.
# Usage: e2e_program.sh PROGRAM PREVIOUS_TXT
set -euo pipefail
program=$(realpath "$1")
previous=$(realpath "$2")
here=$(dirname "$0")
source "$here/../e2e/xsession.sh"
source "$here/privatecups.sh"
x_start

fail() {
    echo "FAIL: $*" >&2
    cat "$x_work/program.log" >&2 2>/dev/null || true
    exit 1
}

# The filter runs as lp and passes through x_work on its way to the job files.
chmod 0755 "$x_work"
cups_start "$x_work/cups"
x_pids+=("$cups_pid")

data="$x_work/data"
mkdir "$data"
cp "$previous" "$data/previous.txt"
printf 'Printing the calculation\r\n\r\n  1. Press Go.\r\n  2. Press Print.\r\nLast line' \
    >"$data/s:\\pelmo\\help.txt"
expected_lines=$'Printing the calculation\n\n  1. Press Go.\n  2. Press Print.\nLast line'

cd "$data"
# The stamp takes the regional form of the environment: pin one whose date the script knows.
LC_ALL=en_US.UTF-8 QT_QPA_PLATFORM=xcb "$program" >"$x_work/program.log" 2>&1 &
program_pid=$!
x_pids+=("$program_pid")

# OCR of what window $1 shows on the screen.
read_window() {
    import -window "$1" "$x_work/window.png"
    tesseract "$x_work/window.png" - 2>/dev/null
}

visible_windows() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null || true; }

# Prints the id of a visible window titled $1 other than $2; fails after 10 s without.
other_window() {
    local id tries=0
    while ((tries++ < 200)); do
        for id in $(visible_windows "$1"); do
            [ "$id" != "$2" ] && { echo "$id"; return 0; }
        done
        sleep 0.05
    done
    return 1
}

start=$(x_window splash) || fail "no start screen"
x_click "$start" 468 360 # "Go"
calc=$(x_window "MTBE Calculation Form") || fail "no calculation screen"
x_wait_active "$calc" || fail "the calculation screen has no focus"

# No queue yet: the server answers, but there is no printer.
x_click "$calc" 92 49 # "Print"
# The message box carries the screen's caption.
box=$(other_window "MTBE Calculation Form" "$calc") || fail "no message after Print with no printer"
x_wait_active "$box" || fail "the message has no focus"
message=$(read_window "$box")
grep -qF "no printer is installed" <<<"$(tr '\n' ' ' <<<"$message")" ||
    fail "the message does not say there is no printer: $message"
xdotool key Return
for _ in $(seq 100); do
    grep -qx "$box" <<<"$(visible_windows "MTBE Calculation Form")" || break
    sleep 0.05
done
grep -qx "$box" <<<"$(visible_windows "MTBE Calculation Form")" && fail "OK did not close the message"
kill -0 "$program_pid" 2>/dev/null || fail "the program ended after a failed print"
[ "$(x_window "MTBE Calculation Form")" = "$calc" ] || fail "the calculation screen is gone"
[ "$(cups_jobs_arrived)" -eq 0 ] || fail "a job arrived with no printer"

# A printer installed while the program runs is used at the next press.
cups_add_queue station
lpadmin -d station

stamp_before=$(date "+%-m/%-d/%y %-I:%M %p")
x_click "$calc" 92 49 # "Print"
cups_wait_for_jobs 1 || fail "the screen print did not arrive"
stamp_after=$(date "+%-m/%-d/%y %-I:%M %p")
pdftoppm -r 300 -singlefile -png "$cups_work/jobs/job-1.pdf" "$x_work/screen"
screen_text=$(tesseract "$x_work/screen.png" - 2>/dev/null)
for words in "Regular 1" "Mid-grade" "MTBE label required?"; do
    grep -qF -- "$words" <<<"$screen_text" || fail "the printed screen lacks \"$words\": $screen_text"
done
grep -qF -e "$stamp_before" -e "$stamp_after" <<<"$screen_text" ||
    fail "the printed screen has no stamp \"$stamp_after\": $screen_text"
# Shown only while printing: where the stamp box stands (240, 6360 and 1815 x 435 twips)
# the screen shows its plain background again.
import -window "$calc" "$x_work/calc.png"
[ "$(convert "$x_work/calc.png" -crop 121x29+16+424 -format %k info:)" -eq 1 ] ||
    fail "the time stamp still shows on the screen: $(tesseract "$x_work/calc.png" - 2>/dev/null)"

x_click "$calc" 236 49 # "Help"
help=$(x_window Help) || fail "no help screen"
x_wait_active "$help" || fail "the help screen has no focus"
x_click "$help" 440 416 # "Print Instructions"
cups_wait_for_jobs 2 || fail "the instructions print did not arrive"
printed=$(pdftotext -layout -nopgbrk "$cups_work/jobs/job-2.pdf" - | sed -e 's/[[:space:]]*$//')
[ "$printed" = "$expected_lines" ] || fail "the printed instructions differ: [$printed]"

x_click "$help" 200 416 # "Continue"
[ "$(x_window "MTBE Calculation Form")" = "$calc" ] || fail "Continue did not show the calculation screen"
x_wait_active "$calc" || fail "the calculation screen has no focus"
x_click "$calc" 524 49 # "Exit Program"
x_wait_program_end "$program_pid" || fail "Exit Program did not end the program cleanly"
[ "$(cups_jobs_arrived)" -eq 2 ] || fail "$(cups_jobs_arrived) jobs arrived, expected 2"
echo "PASS: the program printed both documents and told of the missing printer"
