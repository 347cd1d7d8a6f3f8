#!/usr/bin/python3
"""ctest's emulator for the Windows tests: runs one Windows test program under wine, in an X
display and a wine prefix of its own (a copy of run_suites.py's), so that tests side by side
never take each other's window focus (wine keeps one foreground window for all programs of a
prefix) or files. Drive
S:, where the instructions file s:\\pelmo\\help.txt lies on Windows, is a folder of the run's
own. Wine hands a program no QT_* variable of Linux, so each one is passed on as WINEQT_*,
which wine gives the program as QT_*. The output goes through a file: wine's own processes
inherit a program's output and outlive it, and ctest would wait for them to close it.
Usage: wine_run.py PROGRAM.exe [ARGUMENT...]   (run_suites.py sets MTBE_WINE_PREFIX, the
prefix to copy, and WINEPATH, which names the Qt DLLs)"""
import os
import subprocess
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "support"))
from wineprefix import WinePrefix  # noqa: E402
from xsession import XSession  # noqa: E402


def main(command):
    if "MTBE_WINE_PREFIX" not in os.environ:
        sys.exit("wine_run.py: run the Windows tests through tests/windows/run_suites.py")
    with XSession() as session, WinePrefix(session.env, os.environ["WINEPATH"],
                                           os.environ["MTBE_WINE_PREFIX"]) as wine:
        drive_s = wine.work / "drive-s"
        drive_s.mkdir()
        wine.map_drive("S", drive_s)
        qt = {f"WINE{name}": value for name, value in os.environ.items() if name.startswith("QT_")}
        log = wine.work / "output"
        with open(log, "wb") as output:
            status = subprocess.run(["wine", *command], env=dict(wine.env, **qt),
                                    stdout=output, stderr=subprocess.STDOUT).returncode
        sys.stdout.buffer.write(log.read_bytes())
        return status


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
