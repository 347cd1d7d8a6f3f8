#!/usr/bin/env bash
# Prints both documents through a real print server: a private cupsd on a unix socket in a
# temporary folder, with a queue that writes every job to a file, first with no default, then
# as the default. Then checks the operator's messages for no printer, an unreachable server,
# a refusing queue and a missing instructions file. Usage: e2e_cups.sh PATH_TO_printing_client
set -euo pipefail
client=$1

work=$(mktemp -d /tmp/mtbe-cups.XXXXXX)
# Filters run as user lp: every folder on the way to the queue's files must be searchable.
chmod 0755 "$work"
cupsd_pid=
stop() {
    if [ -n "$cupsd_pid" ]; then
        kill "$cupsd_pid" 2>/dev/null || true
        wait "$cupsd_pid" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap stop EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

mkdir -p "$work"/{server,spool,cache,state,tmp,ssl,log,client,home,tmp-client,out,jobs,station}
mkdir -m 0700 "$work/xdg"
chmod 0777 "$work/jobs" "$work/out"

cat >"$work/cupsd.conf" <<EOF
Listen $work/cups.sock
Browsing No
WebInterface No
DefaultShared No
LogLevel warn
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
EOF
cat >"$work/cups-files.conf" <<EOF
ServerRoot $work/server
RequestRoot $work/spool
CacheDir $work/cache
StateDir $work/state
TempDir $work/tmp
ServerKeychain $work/ssl
AccessLog $work/log/access_log
ErrorLog $work/log/error_log
PageLog $work/log/page_log
FileDevice Yes
EOF

# Each job overwrites the file device, so the filter also keeps a copy per job.
cat >"$work/passthru" <<EOF
#!/bin/sh
if [ -n "\$6" ]; then
    cp "\$6" "$work/jobs/job-\$1.pdf"
    cat "\$6"
else
    tee "$work/jobs/job-\$1.pdf"
fi
EOF
chmod 0755 "$work/passthru"

cat >"$work/passthru.ppd" <<EOF
*PPD-Adobe: "4.3"
*FormatVersion: "4.3"
*FileVersion: "1.0"
*LanguageVersion: English
*LanguageEncoding: ISOLatin1
*PCFileName: "PASSTHRU.PPD"
*Manufacturer: "Station"
*Product: "(Passthru)"
*ModelName: "Passthru PDF"
*ShortNickName: "Passthru PDF"
*NickName: "Passthru PDF"
*PSVersion: "(3010.000) 0"
*LanguageLevel: "3"
*ColorDevice: True
*DefaultColorSpace: RGB
*FileSystem: False
*Throughput: "1"
*LandscapeOrientation: Plus90
*TTRasterizer: Type42
*cupsFilter: "application/pdf 0 $work/passthru"
*OpenUI *PageSize/Page Size: PickOne
*OrderDependency: 10 AnySetup *PageSize
*DefaultPageSize: Letter
*PageSize Letter/Letter: "<</PageSize[612 792]>>setpagedevice"
*CloseUI: *PageSize
*OpenUI *PageRegion/Page Region: PickOne
*OrderDependency: 10 AnySetup *PageRegion
*DefaultPageRegion: Letter
*PageRegion Letter/Letter: "<</PageSize[612 792]>>setpagedevice"
*CloseUI: *PageRegion
*DefaultImageableArea: Letter
*ImageableArea Letter/Letter: "18 36 594 756"
*DefaultPaperDimension: Letter
*PaperDimension Letter/Letter: "612 792"
EOF

export CUPS_SERVER=$work/cups.sock CUPS_SERVERROOT=$work/client HOME=$work/home
export TMPDIR=$work/tmp-client XDG_RUNTIME_DIR=$work/xdg LC_ALL=C.UTF-8
export QT_QPA_PLATFORM=offscreen
# cupsd and lpadmin live in sbin, which a non-login PATH may lack.
export PATH=$PATH:/usr/sbin

cupsd -f -c "$work/cupsd.conf" -s "$work/cups-files.conf" &
cupsd_pid=$!
for _ in $(seq 100); do
    [ "$(lpstat -r 2>/dev/null)" = "scheduler is running" ] && break
    sleep 0.05
done
[ "$(lpstat -r)" = "scheduler is running" ] || fail "private cupsd did not start"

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
jobs_arrived() { find "$work/jobs" -name 'job-*.pdf' | wc -l; }
wait_for_jobs() { # count
    for _ in $(seq 200); do
        [ "$(jobs_arrived)" -ge "$1" ] && [ -z "$(lpstat -o 2>/dev/null)" ] && return 0
        sleep 0.05
    done
    fail "expected $1 jobs, $(jobs_arrived) arrived; error log: $(cat "$work/log/error_log" 2>/dev/null)"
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
lpadmin -p station -E -v "file://$work/out/device.prn" -P "$work/passthru.ppd"
lpstat -d | grep -q 'no system default' || fail "the queue became the default by itself"
print instructions
[ "$status" -eq 0 ] || fail "print with no default: $output $(cat "$work/client-stderr")"
wait_for_jobs 1
[ "$(printed_lines 1)" = "$expected" ] || fail "instructions on the first printer: [$(printed_lines 1)]"

lpadmin -d station

print screen
[ "$status" -eq 0 ] || fail "screen print: $output $(cat "$work/client-stderr")"
stamp=$(sed -n 's/^stamp: //p' <<<"$output")
[ -n "$stamp" ] || fail "screen print reported no stamp: $output"
wait_for_jobs 2
screen_job=$work/jobs/job-2.pdf
pdftoppm -r 300 -singlefile -png "$screen_job" "$work/screen"
read_back=$(tesseract "$work/screen.png" - 2>/dev/null)
for words in "$stamp" REGULAR PREMIUM 8150 4.00; do
    grep -qF -- "$words" <<<"$read_back" || fail "printed screen lacks \"$words\": $read_back"
done

print instructions
[ "$status" -eq 0 ] || fail "instructions print: $output $(cat "$work/client-stderr")"
wait_for_jobs 3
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
[ "$(jobs_arrived)" -eq 3 ] || fail "$(jobs_arrived) jobs arrived, expected 3"
echo "printing through the print server: all checks passed"
