"""A private print server for the printing tests: cupsd on a unix socket in a folder of the
caller's, and queues that write every job to a file there. Programs reach it alone through
client_env(); job N arrives as job(N). Filters run as user lp: the folders above the server's
own folder must be searchable by others."""
import os
import subprocess
from pathlib import Path

from waiting import stop, wait_for

# A bound on waits for the server and its jobs, generous beside other builds.
WAIT_SECONDS = 60

CUPSD_CONF = """Listen {work}/cups.sock
Browsing No
WebInterface No
DefaultShared No
LogLevel warn
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
"""

CUPS_FILES_CONF = """ServerRoot {work}/server
RequestRoot {work}/spool
CacheDir {work}/cache
StateDir {work}/state
TempDir {work}/tmp
ServerKeychain {work}/ssl
AccessLog {work}/log/access_log
ErrorLog {work}/log/error_log
PageLog {work}/log/page_log
FileDevice Yes
"""

# Each job overwrites the file device, so the filter also keeps a copy per job.
PASSTHRU = """#!/bin/sh
printf '%s' "$3" > "{work}/jobs/job-$1.title"
if [ -n "$6" ]; then
    cp "$6" "{work}/jobs/job-$1.pdf"
    cat "$6"
else
    tee "{work}/jobs/job-$1.pdf"
fi
"""

# A queue without a PPD writes nothing to its file device, so the queue's PPD names a filter:
# for the PDF of Qt on Linux and for the PostScript of wine's printer driver (which arrives
# under the same name, job-N.pdf). It offers Letter and A4, and defaults to {size}.
PPD = """*PPD-Adobe: "4.3"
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
*cupsFilter: "application/pdf 0 {work}/passthru"
*cupsFilter: "application/postscript 0 {work}/passthru"
*OpenUI *PageSize/Page Size: PickOne
*OrderDependency: 10 AnySetup *PageSize
*DefaultPageSize: {size}
*PageSize Letter/Letter: "<</PageSize[612 792]>>setpagedevice"
*PageSize A4/A4: "<</PageSize[595 842]>>setpagedevice"
*CloseUI: *PageSize
*OpenUI *PageRegion/Page Region: PickOne
*OrderDependency: 10 AnySetup *PageRegion
*DefaultPageRegion: {size}
*PageRegion Letter/Letter: "<</PageSize[612 792]>>setpagedevice"
*PageRegion A4/A4: "<</PageSize[595 842]>>setpagedevice"
*CloseUI: *PageRegion
*DefaultImageableArea: {size}
*ImageableArea Letter/Letter: "18 36 594 756"
*ImageableArea A4/A4: "18 36 577 806"
*DefaultPaperDimension: {size}
*PaperDimension Letter/Letter: "612 792"
*PaperDimension A4/A4: "595 842"
"""


class PrivateCups:
    def __init__(self, work):
        self.work = Path(work)
        self.jobs = self.work / "jobs"
        # cupsd and lpadmin live in sbin, which a non-login PATH may lack.
        self.env = {"CUPS_SERVER": str(self.work / "cups.sock"),
                    "CUPS_SERVERROOT": str(self.work / "client"),
                    "HOME": str(self.work / "home"), "TMPDIR": str(self.work / "tmp-client"),
                    "PATH": os.environ["PATH"] + ":/usr/sbin"}
        self.process = None

    def __enter__(self):
        self.work.mkdir(exist_ok=True)
        self.work.chmod(0o755)
        for name in ("server", "spool", "cache", "state", "tmp", "ssl", "log", "client", "home",
                     "tmp-client", "out", "jobs"):
            (self.work / name).mkdir(exist_ok=True)
        for name in ("jobs", "out"):
            (self.work / name).chmod(0o777)
        (self.work / "cupsd.conf").write_text(CUPSD_CONF.format(work=self.work))
        (self.work / "cups-files.conf").write_text(CUPS_FILES_CONF.format(work=self.work))
        (self.work / "passthru").write_text(PASSTHRU.format(work=self.work))
        (self.work / "passthru").chmod(0o755)
        for size in ("Letter", "A4"):
            (self.work / f"passthru-{size}.ppd").write_text(PPD.format(work=self.work, size=size))
        self.process = subprocess.Popen(
            ["cupsd", "-f", "-c", str(self.work / "cupsd.conf"), "-s",
             str(self.work / "cups-files.conf")], env=self.client_env())
        try:
            wait_for(lambda: self.run("lpstat", "-r").stdout.strip() == "scheduler is running",
                     "the private cupsd to start", WAIT_SECONDS)
        except BaseException:
            self.__exit__()
            raise
        return self

    def __exit__(self, *exc):
        if self.process is not None:
            stop(self.process)
            self.process = None

    def client_env(self, base=None):
        """`base` (this process's environment by default) pointed at this server alone."""
        return dict(os.environ if base is None else base, **self.env)

    def run(self, *command):
        """A CUPS tool (lpstat, lpadmin, cupsreject...) against this server, in English."""
        return subprocess.run(command, env=dict(self.client_env(), LC_ALL="C.UTF-8"),
                              capture_output=True, text=True, timeout=30)

    def admin(self, *command):
        """A change to the server (lpadmin, cupsreject, cupsaccept); fails when it fails."""
        done = self.run(*command)
        if done.returncode != 0:
            raise RuntimeError(f"{' '.join(command)} failed: {done.stderr}")

    def add_queue(self, name, paper="Letter"):
        """A queue that accepts jobs, and is no one's default; its paper is Letter or A4."""
        self.admin("lpadmin", "-p", name, "-E", "-v", f"file://{self.work}/out/device.prn",
                   "-P", str(self.work / f"passthru-{paper}.ppd"))

    def queue_of(self, number):
        """The queue that printed job `number` ("station-3 ..." in the completed jobs)."""
        for line in self.run("lpstat", "-W", "completed", "-o").stdout.splitlines():
            job = line.split(" ", 1)[0]
            queue, _, job_number = job.rpartition("-")
            if job_number == str(number):
                return queue
        return None

    def jobs_arrived(self):
        return len(list(self.jobs.glob("job-*.pdf")))

    def job(self, number):
        return self.jobs / f"job-{number}.pdf"

    def title(self, number):
        """The document name job `number` carried, as the queue shows it."""
        return (self.jobs / f"job-{number}.title").read_text()

    def wait_for_jobs(self, count):
        """Until `count` jobs arrived and none is left queued."""
        try:
            wait_for(lambda: self.jobs_arrived() >= count
                     and not self.run("lpstat", "-o").stdout.strip(), f"{count} jobs", WAIT_SECONDS)
        except TimeoutError as timeout:
            errors = (self.work / "log/error_log")
            raise TimeoutError(f"{timeout}; {self.jobs_arrived()} arrived; error log: "
                               + (errors.read_text() if errors.exists() else "none")) from None
