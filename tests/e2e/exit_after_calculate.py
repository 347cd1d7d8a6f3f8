#!/usr/bin/python3
"""The real program in a real X server: start from the worked-example previous.txt, "Go", type a
delivery into tank 1 with the keyboard, try to close the window, "Calculate", "Exit Program";
then check both files byte for byte. Usage: exit_after_calculate.py PROGRAM"""
import struct
import subprocess
import sys
import tempfile
import time
from datetime import datetime
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "support"))
from datafiles import RECORD_SIZE, TANKS, fixture, log_records  # noqa: E402
from screenpoints import CALCULATE, EXIT_PROGRAM, GO  # noqa: E402
from waiting import wait_for  # noqa: E402
from windowimage import WindowImage  # noqa: E402
from xsession import XSession  # noqa: E402

# A point inside tank 1's label box (text7(0), 2400, 5805 twips), clear of its text, and the
# light yellow of "  YES".
FIRST_LABEL_BOX = (2400 // 15 + 6, 5805 // 15 + 5)
LIGHT_YELLOW = (255, 255, 128)

EXPECTED_PREVIOUS = (b'"Regular 1","4.00",9\r\n"Premium","1.00",1\r\n'
                     b'"Mid-grade","1.00",-3\r\n"","0.00",0\r\n')
# Name, then refills, delivered, remaining, before, after, delivered fuel's %.
EXPECTED_RECORDS = [
    (b"Regular 1", 9, 200, 800, 5, 4, 0),
    (b"Premium", 1, 0, 0, 1, 1, 0),
    (b"Mid-grade", -3, 0, 0, 1, 1, 0),
    (b"", 0, 0, 0, 0, 0, 0),
]


def fail(message, log):
    sys.exit(f"FAIL: {message}\n{log.read_text(errors='replace')}")


def days_now():
    """The local time as the log dates a save: days since 1899-12-30."""
    return (datetime.now() - datetime(1899, 12, 30)).total_seconds() / 86400


def main(program):
    def start(session, data, log):
        with open(log, "wb") as output:
            return subprocess.Popen([program], cwd=data, env=session.env, stdout=output,
                                    stderr=subprocess.STDOUT)
    run(start)
    print("PASS: previous.txt and the four log records")


def run(start, end=None):
    """The whole run, with the calculator that start(session, data folder, log) starts (the
    Windows one starts it under wine), ended by end(session, calculator, window, log) once the
    delivery is calculated: by default "Exit Program"."""
    with tempfile.TemporaryDirectory(prefix="mtbe-e2e-") as work, XSession() as session:
        data = Path(work) / "data"
        data.mkdir()
        (data / "previous.txt").write_bytes(fixture("carryover/worked-example"))
        log = Path(work) / "program.log"
        calculator = start(session, data, log)
        try:
            window = calculate(session, calculator, log)
            (end or exit_program)(session, calculator, window, log)
        finally:
            if calculator.poll() is None:
                calculator.kill()
                calculator.wait()
        check_files(data, log)


def calculate(session, calculator, log):
    """Types the delivery, tries to close the screen and presses "Calculate"; gives the
    calculation screen's window once its first label box shows the result."""
    session.click(session.visible_window("splash"), *GO)
    calc = session.visible_window("MTBE Calculation Form")
    session.wait_active(calc)

    # The focus starts in Line 1 of tank 1; Tab runs along each line across the four tanks.
    for line in ("800", "200", "0", "5"):  # Lines 2 to 5 of tank 1
        session.press_keys("Tab", "Tab", "Tab", "Tab", "ctrl+a", delay=0.03)
        session.type_text(line)
    # The window system's close requests change nothing.
    session.run("xdotool", "key", "--window", calc, "alt+F4")
    session.close(calc)
    time.sleep(0.3)
    if session.visible_window("MTBE Calculation Form") != calc:
        fail("a close request closed the screen", log)
    if calculator.poll() is not None:
        fail("a close request ended the program", log)
    session.click(calc, *CALCULATE)
    wait_for(lambda: WindowImage.capture(session, calc).pixel(*FIRST_LABEL_BOX) == LIGHT_YELLOW,
             "Calculate to colour tank 1's label box")
    return calc


def exit_program(session, calculator, window, log):
    session.click(window, *EXIT_PROGRAM)
    try:
        status = calculator.wait(timeout=10)
    except subprocess.TimeoutExpired:
        fail("the program did not end after Exit Program", log)
    if status != 0:
        fail(f"the program ended with status {status}", log)


def check_files(data, log):
    previous = (data / "previous.txt").read_bytes()
    if previous != EXPECTED_PREVIOUS:
        fail(f"previous.txt holds: {previous!r}", log)
    records = (data / "log.dat").read_bytes()
    if len(records) != TANKS * RECORD_SIZE:
        fail(f"log.dat is {len(records)} bytes", log)
    now = days_now()
    for number, (record, expected) in enumerate(zip(log_records(records), EXPECTED_RECORDS), 1):
        # Byte for byte after the date: +0 and -0 differ on file.
        name, *numbers = expected
        at = (number - 1) * RECORD_SIZE
        if records[at + 8:at + RECORD_SIZE] != name.ljust(20) + struct.pack("<6f", *numbers):
            fail(f"log record {number} holds {record}, not {expected}", log)
        if abs(record.saved_at - now) > 60 / 86400:
            fail(f"log record {number} is dated {record.saved_at}, now is {now}", log)


if __name__ == "__main__":
    main(str(Path(sys.argv[1]).resolve()))
