#!/usr/bin/python3
"""The real program in a real X server against a private print server. With no printer yet,
"Print" shows a message and the program stays open. Then a file-backed default queue is added
and, in the same run, "Print" and "Print Instructions" each send one job: the screen job is read
by OCR, the instructions job by pdftotext. "Exit Program" ends the run.
Usage: e2e_program.py PROGRAM"""
import shutil
import subprocess
import sys
import tempfile
from datetime import datetime
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "support"))
from datafiles import fixture  # noqa: E402
from e2e_cups import printed_lines, printed_screen_text  # noqa: E402
from privatecups import PrivateCups  # noqa: E402
from screenpoints import CONTINUE, EXIT_PROGRAM, GO, HELP, PRINT, PRINT_INSTRUCTIONS  # noqa: E402
from waiting import wait_for  # noqa: E402
from windowimage import WindowImage  # noqa: E402
from xsession import XSession  # noqa: E402

# Where the time stamp box stands (240, 6360 and 1815 x 435 twips): shown only while printing.
STAMP_BOX = (16, 424, 121, 29)

CALCULATION = "MTBE Calculation Form"
INSTRUCTIONS = (b"Printing the calculation\r\n\r\n  1. Press Go.\r\n  2. Press Print.\r\n"
                b"Last line")
EXPECTED_LINES = "Printing the calculation\n\n  1. Press Go.\n  2. Press Print.\nLast line"


class Failure(Exception):
    pass


def window_text(session, window, shot, zoom=100):
    """What OCR reads in a screenshot of the window, kept at `shot`, enlarged to `zoom` percent
    (tesseract misses the letters of a small message box at their own size)."""
    session.run("import", "-window", window, "-resize", f"{zoom}%", shot)
    return subprocess.run(["tesseract", str(shot), "-"], capture_output=True, text=True,
                          timeout=60).stdout


def stamp_now():
    """The stamp as the pinned en_US locale writes it: month/day/year hour:minute AM/PM."""
    now = datetime.now()
    return f"{now.month}/{now.day}/{now:%y} {now.hour % 12 or 12}:{now:%M %p}"


def main(program):
    work = Path(tempfile.mkdtemp(prefix="mtbe-print-e2e-"))
    # The filter runs as lp and passes through this folder on its way to the job files.
    work.chmod(0o755)
    log = work / "program.log"
    try:
        with XSession() as session, PrivateCups(work / "cups") as cups:
            run(program, session, cups, work, log)
    except (Failure, TimeoutError) as failure:
        sys.exit(f"FAIL: {failure}\n" + (log.read_text(errors="replace") if log.exists() else ""))
    finally:
        shutil.rmtree(work, ignore_errors=True)
    print("PASS: the program printed both documents and told of the missing printer")


def run(program, session, cups, work, log):
    data = work / "data"
    data.mkdir()
    (data / "previous.txt").write_bytes(fixture("carryover/worked-example"))
    (data / "s:\\pelmo\\help.txt").write_bytes(INSTRUCTIONS)
    # The stamp takes the regional form of the environment: pin one whose date the test knows.
    env = cups.client_env(dict(session.env, LC_ALL="en_US.UTF-8"))
    with open(log, "wb") as output:
        calculator = subprocess.Popen([program], cwd=data, env=env, stdout=output,
                                      stderr=subprocess.STDOUT)
    try:
        drive(session, cups, calculator, work)
    finally:
        if calculator.poll() is None:
            calculator.kill()
            calculator.wait()


def text_showing(session, window, shot, words, what):
    """What OCR reads in the window once it shows `words`: a window is drawn a while after
    it is mapped, the more so beside other builds."""
    seen = [""]

    def read():
        seen[0] = window_text(session, window, shot)
        return words in " ".join(seen[0].split("\n"))
    try:
        wait_for(read, what)
    except TimeoutError:
        raise Failure(f"{what}: {seen[0]}") from None
    return seen[0]


def drive(session, cups, calculator, work):
    # Clicks go astray while a window is still being maximized.
    session.click(session.settled_window("splash"), *GO)
    calc = session.settled_window(CALCULATION)
    session.wait_active(calc)

    # No queue yet: the server answers, but there is no printer.
    session.click(calc, *PRINT)
    # The message box carries the screen's caption.
    title = "^" + CALCULATION + "$"
    box = wait_for(lambda: next((w for w in session.visible_windows(title) if w != calc), None),
                   "a message after Print with no printer")
    session.wait_active(box)
    shot = work / "window.png"
    text_showing(session, box, shot, "no printer is installed",
                 "the message to say there is no printer")
    session.press_keys("Return")
    wait_for(lambda: box not in session.visible_windows(title), "OK to close the message")
    if calculator.poll() is not None:
        raise Failure("the program ended after a failed print")
    if session.visible_window(CALCULATION) != calc:
        raise Failure("the calculation screen is gone")
    if cups.jobs_arrived() != 0:
        raise Failure("a job arrived with no printer")

    # A printer installed while the program runs is used at the next press: the default one,
    # not the queue that sorts first.
    cups.add_queue("a-office")
    cups.add_queue("station")
    cups.admin("lpadmin", "-d", "station")
    stamp_before = stamp_now()
    session.click(calc, *PRINT)
    cups.wait_for_jobs(1)
    stamp_after = stamp_now()
    screen_text = printed_screen_text(cups.job(1), work)
    for words in ("Regular 1", "Mid-grade", "MTBE label required?"):
        if words not in screen_text:
            raise Failure(f'the printed screen lacks "{words}": {screen_text}')
    if stamp_before not in screen_text and stamp_after not in screen_text:
        raise Failure(f'the printed screen has no stamp "{stamp_after}": {screen_text}')
    # Shown only while printing: once drawn again, the screen shows its plain background there.
    left, top, width, height = STAMP_BOX

    def stamp_gone():
        image = WindowImage.capture(session, calc)
        return len({image.pixel(x, y) for x in range(left, left + width)
                    for y in range(top, top + height)}) == 1
    try:
        wait_for(stamp_gone, "the time stamp to go from the screen")
    except TimeoutError:
        raise Failure(f"the time stamp still shows on the screen: "
                      f"{window_text(session, calc, shot)}") from None

    session.click(calc, *HELP)
    help_screen = session.settled_window("Help")
    session.wait_active(help_screen)
    session.click(help_screen, *PRINT_INSTRUCTIONS)
    cups.wait_for_jobs(2)
    printed = printed_lines(cups.job(2))
    if printed != EXPECTED_LINES:
        raise Failure(f"the printed instructions differ: [{printed}]")
    for job in (1, 2):
        if cups.queue_of(job) != "station":
            raise Failure(f"job {job} went to {cups.queue_of(job)}, not to the default printer")

    continue_and_exit(session, help_screen, calc, calculator)
    if cups.jobs_arrived() != 2:
        raise Failure(f"{cups.jobs_arrived()} jobs arrived, expected 2")


def continue_and_exit(session, help_screen, calc, calculator):
    """ "Continue" from the help screen, then "Exit Program", which must end the program."""
    session.click(help_screen, *CONTINUE)
    if session.visible_window(CALCULATION) != calc:
        raise Failure("Continue did not show the calculation screen")
    session.wait_active(calc)
    session.click(calc, *EXIT_PROGRAM)
    try:
        status = calculator.wait(timeout=30)
    except subprocess.TimeoutExpired:
        raise Failure("the program did not end after Exit Program") from None
    if status != 0:
        raise Failure(f"the program ended with status {status}")


if __name__ == "__main__":
    main(str(Path(sys.argv[1]).resolve()))
