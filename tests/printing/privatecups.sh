# Sourced by the print-server tests: a private cupsd on a unix socket in a folder of the
# caller's, and queues that write every job to a file. The caller stops cupsd by $cups_pid.

# cups_start FOLDER: writes the configuration, starts cupsd and points the CUPS clients of
# this shell (lpstat, lpadmin, the program) at it alone. Sets cups_pid and cups_work.
cups_start() {
    cups_work=$1
    mkdir -p "$cups_work"
    # Filters run as user lp: every folder on the way to the queue's files must be searchable.
    chmod 0755 "$cups_work"
    mkdir -p "$cups_work"/{server,spool,cache,state,tmp,ssl,log,client,home,tmp-client,out,jobs}
    chmod 0777 "$cups_work/jobs" "$cups_work/out"

    cat >"$cups_work/cupsd.conf" <<EOF
Listen $cups_work/cups.sock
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
    cat >"$cups_work/cups-files.conf" <<EOF
ServerRoot $cups_work/server
RequestRoot $cups_work/spool
CacheDir $cups_work/cache
StateDir $cups_work/state
TempDir $cups_work/tmp
ServerKeychain $cups_work/ssl
AccessLog $cups_work/log/access_log
ErrorLog $cups_work/log/error_log
PageLog $cups_work/log/page_log
FileDevice Yes
EOF
    # Each job overwrites the file device, so the filter also keeps a copy per job.
    cat >"$cups_work/passthru" <<EOF
#!/bin/sh
if [ -n "\$6" ]; then
    cp "\$6" "$cups_work/jobs/job-\$1.pdf"
    cat "\$6"
else
    tee "$cups_work/jobs/job-\$1.pdf"
fi
EOF
    chmod 0755 "$cups_work/passthru"
    cups_write_ppd >"$cups_work/passthru.ppd"

    export CUPS_SERVER=$cups_work/cups.sock CUPS_SERVERROOT=$cups_work/client
    export HOME=$cups_work/home TMPDIR=$cups_work/tmp-client
    # cupsd and lpadmin live in sbin, which a non-login PATH may lack.
    export PATH=$PATH:/usr/sbin

    cupsd -f -c "$cups_work/cupsd.conf" -s "$cups_work/cups-files.conf" &
    cups_pid=$!
    local _
    for _ in $(seq 100); do
        [ "$(lpstat -r 2>/dev/null)" = "scheduler is running" ] && return 0
        sleep 0.05
    done
    echo "private cupsd did not start" >&2
    return 1
}

# A queue without a PPD writes nothing to its file device, so the queue's PPD names a filter.
cups_write_ppd() {
    cat <<EOF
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
*cupsFilter: "application/pdf 0 $cups_work/passthru"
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
}

# cups_add_queue NAME: a queue that accepts jobs; job N arrives as $cups_work/jobs/job-N.pdf.
cups_add_queue() {
    lpadmin -p "$1" -E -v "file://$cups_work/out/device.prn" -P "$cups_work/passthru.ppd"
}

cups_jobs_arrived() { find "$cups_work/jobs" -name 'job-*.pdf' | wc -l; }

# cups_wait_for_jobs COUNT: until COUNT jobs arrived and none is left queued; fails after 10 s.
cups_wait_for_jobs() {
    local _
    for _ in $(seq 200); do
        [ "$(cups_jobs_arrived)" -ge "$1" ] && [ -z "$(lpstat -o 2>/dev/null)" ] && return 0
        sleep 0.05
    done
    echo "expected $1 jobs, $(cups_jobs_arrived) arrived; error log:" \
        "$(cat "$cups_work/log/error_log" 2>/dev/null)" >&2
    return 1
}
