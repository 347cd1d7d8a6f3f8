#!/usr/bin/python3
"""Prints both documents through a real print server: a private cupsd on a unix socket in a
temporary folder, with a queue that writes every job to a file, first with no default, then as
the default beside a second queue that sorts before it; the jobs' names, and pages of the
default queue's own paper, Letter, then A4 on a European queue; a cancelled print leaves no job.
Then checks the operator's messages for no printer, an unreachable server, a refusing queue and
a missing instructions file. Usage: e2e_cups.py PATH_TO_printing_client"""
import os
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "support"))
from privatecups import PrivateCups  # noqa: E402

INSTRUCTIONS = b"How to use the calculator\r\n\r\n  1. Press Go.\r\n  2. Press Print.\r\nLast line"
EXPECTED_LINES = "How to use the calculator\n\n  1. Press Go.\n  2. Press Print.\nLast line"
INSTRUCTIONS_NAME = "s:\\pelmo\\help.txt"


def fail(message):
    sys.exit(f"FAIL: {message}")


def printed_lines(job):
    text = subprocess.run(["pdftotext", "-layout", "-nopgbrk", str(job), "-"],
                          capture_output=True, text=True, check=True, timeout=60).stdout
    return "\n".join(line.rstrip() for line in text.split("\n")).rstrip("\n")


LETTER = (612, 792)
A4 = (595, 842)


def page_size(job):
    """The first page's width and height in points, rounded, as pdfinfo reads them."""
    info = subprocess.run(["pdfinfo", str(job)], capture_output=True, text=True, check=True,
                          timeout=60).stdout
    for line in info.splitlines():
        if line.startswith("Page size:"):
            width, _, height = line.split(":", 1)[1].split()[:3]
            return round(float(width)), round(float(height))
    return None


def printed_screen_text(job, work):
    """The job's page as OCR reads it at 300 dpi, its picture kept in `work`."""
    subprocess.run(["pdftoppm", "-r", "300", "-singlefile", "-png", str(job), str(work / "screen")],
                   check=True, timeout=60)
    return subprocess.run(["tesseract", str(work / "screen.png"), "-"], capture_output=True,
                          text=True, timeout=60).stdout


class Station:
    """The client run in a station folder against the private server."""

    def __init__(self, client, work, cups):
        self.client = client
        self.folder = work / "station"
        self.folder.mkdir()
        runtime = work / "xdg"
        runtime.mkdir(mode=0o700)
        self.env = cups.client_env(dict(os.environ, XDG_RUNTIME_DIR=str(runtime),
                                        LC_ALL="C.UTF-8", QT_QPA_PLATFORM="offscreen"))

    def print(self, what, **env_changes):
        """Runs the client; gives its exit status, its output and what it wrote on stderr."""
        run = subprocess.run([self.client, what], cwd=self.folder, capture_output=True,
                             text=True, timeout=60, env=dict(self.env, **env_changes))
        return run.returncode, run.stdout, run.stderr

    def expect_message(self, what, document, *words, **env_changes):
        status, output, _ = self.print(document, **env_changes)
        if status != 1:
            fail(f"{what}: exit status {status}, output: {output}")
        for part in words:
            if part not in output:
                fail(f'{what}: no "{part}" in: {output}')

    def expect_printed(self, what, document):
        status, output, errors = self.print(document)
        if status != 0:
            fail(f"{what}: {output} {errors}")
        return output


def main(client):
    work = Path(tempfile.mkdtemp(prefix="mtbe-cups."))
    try:
        with PrivateCups(work) as cups:
            check(Station(client, work, cups), cups, work)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    print("printing through the print server: all checks passed")


def check(station, cups, work):
    # No queue yet: the server answers, but there is no printer.
    station.expect_message("no printer", "screen", "The calculation screen was not printed",
                           "no printer is installed", "press Print again.")
    # A print server that is not there at all.
    station.expect_message("unreachable server", "screen", "no printer is installed",
                           "print server cannot be reached",
                           CUPS_SERVER=str(work / "nobody.sock"))

    instructions = station.folder / INSTRUCTIONS_NAME
    instructions.write_bytes(INSTRUCTIONS)

    # Two queues that are no one's default: the first printer there is takes the job.
    cups.add_queue("station")
    cups.add_queue("a-office")
    if "no system default" not in cups.run("lpstat", "-d").stdout:
        fail("a queue became the default by itself")
    station.expect_printed("print with no default", "instructions")
    cups.wait_for_jobs(1)
    if printed_lines(cups.job(1)) != EXPECTED_LINES:
        fail(f"instructions on the first printer: [{printed_lines(cups.job(1))}]")
    if cups.queue_of(1) != "a-office":
        fail(f"with no default, job 1 went to {cups.queue_of(1)}, not to the first printer")

    # The default one from here on, although a-office sorts before it.
    cups.admin("lpadmin", "-d", "station")
    output = station.expect_printed("screen print", "screen")
    stamps = [line[len("stamp: "):] for line in output.splitlines() if line.startswith("stamp: ")]
    if not stamps or not stamps[0]:
        fail(f"screen print reported no stamp: {output}")
    cups.wait_for_jobs(2)
    read_back = printed_screen_text(cups.job(2), work)
    for words in (stamps[0], "REGULAR", "PREMIUM", "8150", "4.00"):
        if words not in read_back:
            fail(f'printed screen lacks "{words}": {read_back}')

    station.expect_printed("instructions print", "instructions")
    cups.wait_for_jobs(3)
    if printed_lines(cups.job(3)) != EXPECTED_LINES:
        fail(f"printed instructions differ: [{printed_lines(cups.job(3))}]")
    for job in (2, 3):
        if cups.queue_of(job) != "station":
            fail(f"job {job} went to {cups.queue_of(job)}, not to the default printer station")
    # The print queue shows what each job is; its page is the US queue's own, Letter.
    for job, title in ((2, "MTBE Calculation Form"), (3, "MTBE instructions")):
        if cups.title(job) != title:
            fail(f'job {job} is named "{cups.title(job)}", not "{title}"')
        if page_size(cups.job(job)) != LETTER:
            fail(f"job {job} on the Letter queue has pages of {page_size(cups.job(job))} pt")

    cups.admin("cupsreject", "station")
    station.expect_message("refusing queue", "screen", "The calculation screen was not printed",
                           "did not accept the job", "not accepting jobs", "press Print again.")
    station.expect_message("refusing queue", "instructions", "The instructions were not printed",
                           "not accepting jobs", "press Print Instructions again.")
    cups.admin("cupsaccept", "station")

    # A print cancelled before it went out leaves no job: the next print is the next job.
    if station.expect_printed("cancelled print", "cancelled").strip() != "cancelled":
        fail("the cancelled print was not cancelled")
    station.expect_printed("print after a cancelled one", "instructions")
    expect_jobs(cups, 4)
    if printed_lines(cups.job(4)) != EXPECTED_LINES:
        fail(f"job 4 is not the print after the cancelled one: [{printed_lines(cups.job(4))}]")

    # A European queue as the default: the pages follow its A4.
    cups.add_queue("europe", "A4")
    cups.admin("lpadmin", "-d", "europe")
    station.expect_printed("screen print on A4", "screen")
    station.expect_printed("instructions print on A4", "instructions")
    expect_jobs(cups, 6)
    for job in (5, 6):
        if cups.queue_of(job) != "europe" or page_size(cups.job(job)) != A4:
            fail(f"job {job} went to {cups.queue_of(job)} with pages of "
                 f"{page_size(cups.job(job))} pt, not to europe on A4")
    cups.admin("lpadmin", "-d", "station")

    instructions.unlink()
    station.expect_message("missing instructions file", "instructions",
                           "The instructions were not printed", INSTRUCTIONS_NAME,
                           str(instructions), "could not be opened",
                           "press Print Instructions again.")
    expect_jobs(cups, 6)


def expect_jobs(cups, count):
    """Exactly `count` jobs, once the queue is idle: a job handed over is queued by the time the
    client ends, so none can come later."""
    cups.wait_for_jobs(count)
    if cups.jobs_arrived() != count:
        fail(f"{cups.jobs_arrived()} jobs arrived, expected {count}")


if __name__ == "__main__":
    main(str(Path(sys.argv[1]).resolve()))
