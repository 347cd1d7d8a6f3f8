#!/usr/bin/python3
"""Runs the test suites of a Windows cross build under wine, through ctest: its exit status is
theirs. Each test program runs in an X display and a wine prefix of its own (wine_run.py, the
build's emulator); the end-to-end runs make theirs.
Usage: run_suites.py BUILD_FOLDER QT_FOR_WINDOWS [CTEST_ARGUMENT...]"""
import os
import subprocess
import sys
from pathlib import Path

from wineprefix import qt_dll_path


def main(build, qt, ctest_arguments):
    # QtTest writes to the debugger when no console is attached.
    env = dict(os.environ, WINEPATH=qt_dll_path(qt / "bin"), QT_FORCE_STDERR_LOGGING="1",
               PYTHONDONTWRITEBYTECODE="1")
    return subprocess.run(["ctest", "--test-dir", str(build), "--output-on-failure",
                           "-j", str(os.cpu_count()), *ctest_arguments], env=env).returncode


if __name__ == "__main__":
    sys.exit(main(Path(sys.argv[1]).resolve(), Path(sys.argv[2]).resolve(), sys.argv[3:]))
