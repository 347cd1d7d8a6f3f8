#!/usr/bin/env bash
# Prints both documents through a real print server: a private cupsd on a unix socket in a
# temporary folder, with a queue that writes every job to a file, first with no default, then
# as the default. Then checks the operator's messages for no printer, an unreachable server,
# a refusing queue and a missing instructions file. Usage: e2e_cups.sh PATH_TO_printing_client
set -euo pipefail
client=$1

source "$(dirname "$0")/privatecups.sh"
work=$(mktemp -d /tmp/mtbe-cups.XXXXXX)
cups_pid=
stop() {
    if [ -n "$cups_pid" ]; then
        kill "$cups_pid" 2>/dev/null || true
        wait "$cups_pid" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap stop EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

mkdir -p "$work/station"
mkdir -m 0700 "$work/xdg"
export XDG_RUNTIME_DIR=$work/xdg LC_ALL=C.UTF-8 QT_QPA_PLATFORM=offscreen
cups_start "$work"

# Runs the client in the station folder; sets $output and $status.
print() {
    status=0
    output=$(cd "$work/station" && "$client" "$1" 2>"$work/client-stderr") || status=$?
}
expect_message() { # what, words the message must hold...
    local what=$1
    shift
    [ "$status" -eq 1 ] || fail "$what: exit status $status, output: $output"
    for words in "$@"; do
        grep -qF -- "$words" <<<"$output" || fail "$what: no \"$words\" in: $output"
    done
}

# No queue yet: the server answers, but there is no printer.
print screen
expect_message "no printer" "The calculation screen was not printed" "no printer is installed" \
    "press Print again."

# A print server that is not there at all.
CUPS_SERVER=$work/nobody.sock print screen
expect_message "unreachable server" "no printer is installed" "print server cannot be reached"

printf 'How to use the calculator\r\n\r\n  1. Press Go.\r\n  2. Press Print.\r\nLast line' \
    >"$work/station/s:\\pelmo\\help.txt"
expected=$'How to use the calculator\n\n  1. Press Go.\n  2. Press Print.\nLast line'
printed_lines() { pdftotext -layout -nopgbrk "$work/jobs/job-$1.pdf" - | sed -e 's/[[:space:]]*$//'; }

# A queue that is no one's default: the first printer there is takes the job.
cups_add_queue station
lpstat -d | grep -q 'no system default' || fail "the queue became the default by itself"
print instructions
[ "$status" -eq 0 ] || fail "print with no default: $output $(cat "$work/client-stderr")"
cups_wait_for_jobs 1
[ "$(printed_lines 1)" = "$expected" ] || fail "instructions on the first printer: [$(printed_lines 1)]"

lpadmin -d station

print screen
[ "$status" -eq 0 ] || fail "screen print: $output $(cat "$work/client-stderr")"
stamp=$(sed -n 's/^stamp: //p' <<<"$output")
[ -n "$stamp" ] || fail "screen print reported no stamp: $output"
cups_wait_for_jobs 2
screen_job=$work/jobs/job-2.pdf
pdftoppm -r 300 -singlefile -png "$screen_job" "$work/screen"
read_back=$(tesseract "$work/screen.png" - 2>/dev/null)
for words in "$stamp" REGULAR PREMIUM 8150 4.00; do
    grep -qF -- "$words" <<<"$read_back" || fail "printed screen lacks \"$words\": $read_back"
done

print instructions
[ "$status" -eq 0 ] || fail "instructions print: $output $(cat "$work/client-stderr")"
cups_wait_for_jobs 3
[ "$(printed_lines 3)" = "$expected" ] || fail "printed instructions differ: [$(printed_lines 3)]"

cupsreject station
print screen
expect_message "refusing queue" "The calculation screen was not printed" \
    "did not accept the job" "not accepting jobs" "press Print again."
print instructions
expect_message "refusing queue" "The instructions were not printed" "not accepting jobs" \
    "press Print Instructions again."
cupsaccept station

rm "$work/station/s:\\pelmo\\help.txt"
print instructions
expect_message "missing instructions file" "The instructions were not printed" \
    "s:\\pelmo\\help.txt" "$work/station/s:\\pelmo\\help.txt" "could not be opened" \
    "press Print Instructions again."

sleep 0.2
[ "$(cups_jobs_arrived)" -eq 3 ] || fail "$(cups_jobs_arrived) jobs arrived, expected 3"
echo "printing through the print server: all checks passed"
