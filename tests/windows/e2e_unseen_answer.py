#!/usr/bin/python3
"""What the Windows programs answer before any window, when started as Explorer starts them
(no console, no redirection: wine's start gives the program neither): the help, the version or
the refusal shows in a message box titled with the program's name, holding the text that a
redirection gets (the startup_commandline suite reads that), and the exit status is the same.
Usage: e2e_unseen_answer.py CALCULATOR.exe HISTORY.exe QT_BIN"""
import sys
import tempfile
from pathlib import Path

tests = Path(__file__).resolve().parents[1]
sys.path[:0] = [str(tests / "support"), str(tests / "printing")]
from e2e_program import Failure, window_text  # noqa: E402
from waiting import wait_for  # noqa: E402
from wineprefix import WinePrefix, qt_dll_path  # noqa: E402
from xsession import XSession  # noqa: E402


def main(calculator, history, qt_bin):
    runs = [  # program, its title, the arguments, what the box says, the exit status
        (calculator, "MTBE Calculator", ["--version"], "mtbe-calculator 1.0", 0),
        # A shortcut with a word too many.
        (calculator, "MTBE Calculator", ["station"],
         "mtbe-calculator: unexpected argument station (mtbe-calculator --help lists what it "
         "takes)", 2),
        (history, "MTBE Delivery History", ["/?"], "Usage: mtbe-history [options] [FILE]", 0),
    ]
    with tempfile.TemporaryDirectory(prefix="mtbe-unseen-") as folder, XSession() as session, \
            WinePrefix(session.env, qt_dll_path(qt_bin)) as wine:
        work = Path(folder)
        try:
            for program, title, arguments, says, status in runs:
                answer(session, wine, work, program, title, arguments, says, status)
        except (Failure, TimeoutError) as failure:
            sys.exit(f"FAIL: {failure}")
    print("PASS: help, version and a refusal each shown in a box, with the status unchanged")


def answer(session, wine, work, program, title, arguments, says, status):
    log = work / "start.log"
    started = wine.start(["wine", "start", "/wait", "/unix", program, *arguments], work, log)
    try:
        box = session.visible_window(title)
        read = [""]

        # OCR reads the box's words; the line breaks and spacing are its own, and a line may
        # break after a hyphen.
        def said():
            words = window_text(session, box, work / "box.png", 300).split()
            read[0] = " ".join(words).replace("- ", "-")
            return says in read[0]
        try:
            wait_for(said, f"the box of {title} to say {says!r}", 120)
        except TimeoutError:
            raise Failure(f"the box of {title} says {read[0]!r}, not {says!r}")
        session.press_keys("Return")
        ended = started.wait(timeout=60)
    finally:
        if started.poll() is None:
            started.kill()
            started.wait()
    if ended != status:
        raise Failure(f"{' '.join(arguments)} ended with {ended}, not {status}")


if __name__ == "__main__":
    main(*(str(Path(argument).resolve()) for argument in sys.argv[1:3]), sys.argv[3])
