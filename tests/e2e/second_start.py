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
    with tempfile.TemporaryDirectory(prefix="mtbe-e2e-") as work, XSession() as session:
        data = Path(work) / "data"
        other = Path(work) / "other"
        for folder in (data, other):
            folder.mkdir()
            (folder / "previous.txt").write_bytes(fixture("carryover/worked-example"))

        def start(folder):
            return subprocess.Popen([program], cwd=folder, env=session.env,
                                    stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        first = start(data)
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
            session.run("xdotool", "windowminimize", calc)

            second = start(data)
            try:
                output, _ = second.communicate(timeout=20)
            except subprocess.TimeoutExpired:
                second.kill()
                second.communicate()
                fail("the second start did not end")
            if second.returncode != 0 or output:
                fail(f"the second start ended with status {second.returncode}: {output!r}")
            session.wait_active(calc)
            if session.visible_windows("^splash$"):
                fail("the second start showed a screen")
            if folder_state(data) != before:
                fail("the second start changed a file of the folder")
            if first.poll() is not None:
                fail("the first calculator ended")

            third = start(other)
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
