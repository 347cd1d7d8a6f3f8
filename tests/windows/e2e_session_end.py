#!/usr/bin/python3
"""Logging off with the Windows program open, under wine: driven with the keys of
tests/e2e/exit_after_calculate.py, then the session ends (wineboot --end-session sends the
program's windows WM_QUERYENDSESSION and WM_ENDSESSION). previous.txt and log.dat must be byte
for byte what "Exit Program" writes (the save dates aside).
Usage: e2e_session_end.py PROGRAM.exe QT_BIN"""
import contextlib
import subprocess
import sys
from pathlib import Path

tests = Path(__file__).resolve().parents[1]
sys.path[:0] = [str(tests / "support"), str(tests / "e2e")]
from exit_after_calculate import fail, run  # noqa: E402
from wineprefix import WinePrefix, qt_dll_path  # noqa: E402


def main(program, qt_bin):
    with contextlib.ExitStack() as prefixes:
        wines = []

        def start(session, data, log):
            wine = prefixes.enter_context(WinePrefix(session.env, qt_dll_path(qt_bin)))
            wines.append(wine)
            return wine.start(["wine", program], data, log)

        def end_session(session, calculator, window, log):
            wines[0].run("wine", "wineboot", "--end-session", timeout=60, check=False)
            # Once its windows have answered WM_ENDSESSION, the session ends the process, as
            # Windows does: its exit status tells nothing.
            try:
                calculator.wait(timeout=60)
            except subprocess.TimeoutExpired:
                fail("the program did not end with the session", log)
        run(start, end_session)
    print("PASS: the end of the session saved previous.txt and the four log records as "
          "Exit Program does")


if __name__ == "__main__":
    main(str(Path(sys.argv[1]).resolve()), sys.argv[2])
