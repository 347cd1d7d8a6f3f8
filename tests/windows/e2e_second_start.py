#!/usr/bin/python3
"""A second start of the Windows program in the folder of a running one, under wine, as
tests/e2e/second_start.py runs the Linux one: all three programs in one wine prefix, as on one
PC. The second ends at once with status 0 and no message, the first one's screen, behind
another window, comes to the top, and no file changes. Two things wine cannot show: the
screens have no minimize button on Windows, and wine leaves a window without one shown to
Windows when the window manager minimizes it, so nothing would bring it back; and wine hands
the keyboard focus from a window of another X program to none of its own, so the screen comes
to the top without becoming the active window, which Windows allows the first calculator
because the second lets it.
Usage: e2e_second_start.py PROGRAM.exe QT_BIN"""
import contextlib
import sys
from pathlib import Path

tests = Path(__file__).resolve().parents[1]
sys.path[:0] = [str(tests / "support"), str(tests / "e2e")]
from second_start import run  # noqa: E402
from wineprefix import WinePrefix, qt_dll_path  # noqa: E402


def main(program, qt_bin):
    with contextlib.ExitStack() as prefixes:
        wines = []

        def start(session, folder, log):
            if not wines:
                wines.append(prefixes.enter_context(WinePrefix(session.env, qt_dll_path(qt_bin))))
            return wines[0].start(["wine", program], folder, log)
        run(start, wine=True)

if __name__ == "__main__":
    main(str(Path(sys.argv[1]).resolve()), sys.argv[2])
