#!/usr/bin/python3
"""Runs the test suites of a Windows cross build under wine, through ctest, in a private X
display and a wine prefix of their own; the exit status is ctest's. Drive S:, where the
instructions file s:\\pelmo\\help.txt lies on Windows, is a folder of this run's own.
Usage: run_suites.py BUILD_FOLDER QT_FOR_WINDOWS [CTEST_ARGUMENT...]"""
import os
import subprocess
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "support"))
from wineprefix import WinePrefix, qt_dll_path  # noqa: E402
from xsession import XSession  # noqa: E402


def main(build, qt, ctest_arguments):
    with XSession() as session, WinePrefix(session.env, qt_dll_path(qt / "bin")) as wine:
        drive_s = wine.work / "drive-s"
        drive_s.mkdir()
        wine.map_drive("S", drive_s)
        # QtTest writes to the debugger when no console is attached; tests/windows/wine-run
        # hands every QT_ variable on to the program.
        env = dict(wine.env, QT_FORCE_STDERR_LOGGING="1", PYTHONDONTWRITEBYTECODE="1")
        env.pop("QT_QPA_PLATFORM")  # each test says which platform it runs on
        return subprocess.run(["ctest", "--test-dir", str(build), "--output-on-failure",
                               "-j", str(os.cpu_count()), *ctest_arguments], env=env).returncode


if __name__ == "__main__":
    sys.exit(main(Path(sys.argv[1]).resolve(), Path(sys.argv[2]).resolve(), sys.argv[3:]))
