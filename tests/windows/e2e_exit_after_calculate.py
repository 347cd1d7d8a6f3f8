#!/usr/bin/python3
"""The Windows program under wine, driven as tests/e2e/exit_after_calculate.py drives the Linux
one, with the same keys: previous.txt and log.dat must be byte for byte what the Linux program
writes (the save dates aside). Usage: e2e_exit_after_calculate.py PROGRAM.exe QT_BIN"""
import contextlib
import sys
from pathlib import Path

tests = Path(__file__).resolve().parents[1]
sys.path[:0] = [str(tests / "support"), str(tests / "e2e")]
from exit_after_calculate import run  # noqa: E402
from wineprefix import WinePrefix, qt_dll_path  # noqa: E402


def main(program, qt_bin):
    with contextlib.ExitStack() as prefixes:
        def start(session, data, log):
            wine = prefixes.enter_context(WinePrefix(session.env, qt_dll_path(qt_bin)))
            return wine.start(["wine", program], data, log)
        run(start)
    print("PASS: previous.txt and the four log records, as the Linux program writes them")


if __name__ == "__main__":
    main(str(Path(sys.argv[1]).resolve()), sys.argv[2])
