#!/usr/bin/python3
""""Print Instructions" of the Windows program under wine, with a private print server as its
default printer. Drive S: is a folder of this run: without pelmo\\help.txt there, the message
names s:\\pelmo\\help.txt as it is; with it, the job that reaches the printer carries the
file's lines. "Exit Program" ends the run. Usage: e2e_print_instructions.py PROGRAM.exe QT_BIN"""
import subprocess
import sys
import tempfile
from pathlib import Path

tests = Path(__file__).resolve().parents[1]
sys.path[:0] = [str(tests / "support"), str(tests / "printing")]
from datafiles import fixture  # noqa: E402
from e2e_program import (CALCULATION, INSTRUCTIONS, Failure, continue_and_exit,  # noqa: E402
                         window_text)
from privatecups import PrivateCups  # noqa: E402
from screenpoints import GO, HELP, PRINT_INSTRUCTIONS  # noqa: E402
from waiting import wait_for  # noqa: E402
from wineprefix import WinePrefix, qt_dll_path  # noqa: E402
from xsession import XSession  # noqa: E402

# As ghostscript reads wine's PostScript back: the empty line leaves no text, and every line
# is set in from the margin.
EXPECTED_LINES = ["Printing the calculation", "1. Press Go.", "2. Press Print.", "Last line"]


def main(program, qt_bin):
    with tempfile.TemporaryDirectory(prefix="mtbe-print-e2e-") as folder:
        work = Path(folder)
        # The filter runs as lp and passes through this folder on its way to the job files.
        work.chmod(0o755)
        log = work / "program.log"
        try:
            with XSession() as session, PrivateCups(work / "cups") as cups, \
                    WinePrefix(session.env, qt_dll_path(qt_bin)) as wine:
                run(program, session, cups, wine, work, log)
        except (Failure, TimeoutError) as failure:
            sys.exit(f"FAIL: {failure}\n" + (log.read_text(errors="replace")
                                              if log.exists() else ""))
    print("PASS: the message named s:\\pelmo\\help.txt, and the file's lines reached the printer")


def run(program, session, cups, wine, work, log):
    cups.add_queue("station")
    cups.admin("lpadmin", "-d", "station")
    drive_s = work / "drive-s"
    (drive_s / "pelmo").mkdir(parents=True)
    wine.map_drive("S", drive_s)
    data = work / "data"
    data.mkdir()
    (data / "previous.txt").write_bytes(fixture("carryover/worked-example"))
    # Wine's printing asks the CUPS server of the program's environment.
    server = {name: value for name, value in cups.env.items() if name.startswith("CUPS_")}
    calculator = wine.start(["wine", program], data, log, server)
    try:
        drive(session, cups, calculator, work, drive_s)
    finally:
        if calculator.poll() is None:
            calculator.kill()
            calculator.wait()


def drive(session, cups, calculator, work, drive_s):
    session.click(session.visible_window("splash"), *GO)
    calc = session.visible_window(CALCULATION)
    session.wait_active(calc)
    session.click(calc, *HELP)
    help_screen = session.visible_window("Help")
    session.wait_active(help_screen)

    # No file yet: the message box, titled like its screen, names the path as written.
    session.click(help_screen, *PRINT_INSTRUCTIONS)
    box = wait_for(lambda: next((w for w in session.visible_windows("^Help$")
                                 if w != help_screen), None),
                   "a message after Print Instructions without the file", 10)
    session.wait_active(box)
    message = " ".join(window_text(session, box, work / "message.png").split())
    # OCR sets a space here and there after a backslash.
    if "s:\\pelmo\\help.txtcouldnotbeopened" not in message.replace(" ", ""):
        raise Failure(f"the message does not name s:\\pelmo\\help.txt: {message}")
    if "looked for as" in message:
        raise Failure(f"the absolute name was looked for elsewhere: {message}")
    session.press_keys("Return")
    wait_for(lambda: box not in session.visible_windows("^Help$"), "OK to close the message", 5)
    if cups.jobs_arrived() != 0:
        raise Failure("a job arrived without the instructions file")

    (drive_s / "pelmo" / "help.txt").write_bytes(INSTRUCTIONS)
    session.wait_active(help_screen)
    session.click(help_screen, *PRINT_INSTRUCTIONS)
    cups.wait_for_jobs(1)
    # Wine's driver sends PostScript; ghostscript reads its text back, each space as a no-break
    # space.
    printed = subprocess.run(["gs", "-q", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-sDEVICE=txtwrite",
                              "-sOutputFile=-", str(cups.job(1))], capture_output=True,
                             check=True, timeout=60).stdout.decode("utf-8-sig")
    lines = [line.replace("\u00a0", " ").strip() for line in printed.splitlines()]
    lines = [line for line in lines if line]
    if lines != EXPECTED_LINES:
        raise Failure(f"the printed instructions differ: {lines}")

    continue_and_exit(session, help_screen, calc, calculator)
    if cups.jobs_arrived() != 1:
        raise Failure(f"{cups.jobs_arrived()} jobs arrived, expected 1")


if __name__ == "__main__":
    main(str(Path(sys.argv[1]).resolve()), sys.argv[2])
