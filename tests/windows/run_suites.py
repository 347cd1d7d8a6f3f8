#!/usr/bin/python3
"""Runs the test suites of a Windows cross build under wine, through ctest: its exit status is
theirs. Each test program runs in an X display and a copy of one wine prefix made here
(wine_run.py, the build's emulator); the end-to-end runs make theirs.
Usage: run_suites.py BUILD_FOLDER QT_FOR_WINDOWS [CTEST_ARGUMENT...]"""
import os
import subprocess
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "support"))
from wineprefix import WinePrefix, qt_dll_path  # noqa: E402
from xsession import XSession  # noqa: E402


def main(build, qt, ctest_arguments):
    with XSession() as session, WinePrefix(session.env) as template:
        # QtTest writes to the debugger when no console is attached.
        env = dict(os.environ, MTBE_WINE_PREFIX=str(template.prefix),
                   WINEPATH=qt_dll_path(qt / "bin"), QT_FORCE_STDERR_LOGGING="1",
                   PYTHONDONTWRITEBYTECODE="1")
        # As many at once as the build ran compilers (scripts/test sets it from JOBS).
        jobs = os.environ.get("CMAKE_BUILD_PARALLEL_LEVEL") or str(os.cpu_count())
        return subprocess.run(["ctest", "--test-dir", str(build), "--output-on-failure",
                               "-j", jobs, *ctest_arguments], env=env).returncode


if __name__ == "__main__":
    sys.exit(main(Path(sys.argv[1]).resolve(), Path(sys.argv[2]).resolve(), sys.argv[3:]))
