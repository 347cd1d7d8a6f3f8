#!/usr/bin/python3
"""A second start in the folder of a running calculator, as the desktop launcher makes it: the
real programs under Xvfb and openbox. The second one ends at once with status 0, no message
and no output, the first one's current screen comes back from minimized and becomes the
active window, and no file of the folder changes. A start in another folder is a calculator
of its own. Usage: second_start.py PROGRAM"""
import subprocess
import sys
import tempfile
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "support"))
from datafiles import fixture  # noqa: E402
from screenpoints import GO  # noqa: E402
from xsession import XSession  # noqa: E402


def fail(message):
    sys.exit(f"FAIL: {message}")


def folder_state(folder):
    return {path.name: path.read_bytes() for path in sorted(folder.iterdir()) if path.is_file()}


def main(program):
    def start(session, folder, log):
        with open(log, "wb") as output:
            return subprocess.Popen([program], cwd=folder, env=session.env, stdout=output,
                                    stderr=subprocess.STDOUT)
    run(start)


def run(start, wine=False):
    """The whole run, with the calculators that start(session, folder, log) starts, their output
    going to the file log. Under wine (all three in one prefix, as on one PC) the first one's
    screen is not minimized and need only come to the top: see tests/windows/e2e_second_start.py."""
    with tempfile.TemporaryDirectory(prefix="mtbe-e2e-") as work, XSession() as session:
        data = Path(work) / "data"
        other = Path(work) / "other"
        for folder in (data, other):
            folder.mkdir()
            (folder / "previous.txt").write_bytes(fixture("carryover/worked-example"))
        first = start(session, data, Path(work) / "first.log")
        third = None
        try:
            session.click(session.settled_window("splash"), *GO)
            calc = session.settled_window("MTBE Calculation Form")
            session.wait_active(calc)
            before = folder_state(data)

            # The operator went on elsewhere and minimized the calculator.
            elsewhere = session.own_window("another program")
            session.run("wmctrl", "-i", "-a", elsewhere)
            session.wait_active(elsewhere)
            session.wait_on_top(elsewhere)
            if not wine:
                session.run("xdotool", "windowminimize", calc)

            second_log = Path(work) / "second.log"
            second = start(session, data, second_log)
            try:
                second.wait(timeout=20)
            except subprocess.TimeoutExpired:
                second.kill()
                second.wait()
                fail("the second start did not end")
            output = second_log.read_bytes()
            if second.returncode != 0 or output:
                fail(f"the second start ended with status {second.returncode}: {output!r}")
            if wine:
                session.wait_on_top(calc)
            else:
                session.wait_active(calc)
            if session.visible_windows("^splash$"):
                fail("the second start showed a screen")
            if folder_state(data) != before:
                fail("the second start changed a file of the folder")
            if first.poll() is not None:
                fail("the first calculator ended")

            third = start(session, other, Path(work) / "third.log")
            session.settled_window("splash")
            if third.poll() is not None:
                fail("a start in another folder ended")
        finally:
            for process in (first, third):
                if process is not None and process.poll() is None:
                    process.kill()
                    process.wait()
    print("PASS: the second start brought the first forward and changed nothing")


if __name__ == "__main__":
    main(str(Path(sys.argv[1]).resolve()))
