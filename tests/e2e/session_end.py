#!/usr/bin/python3
"""The end of a session without "Exit Program": the real program under Xvfb, driven with the
keys of exit_after_calculate.py, then sent SIGTERM (a kill, a shutdown), SIGHUP (the terminal
closed) or SIGINT (Ctrl+C). Each must leave previous.txt and log.dat byte for byte as "Exit
Program" leaves them (the save dates aside). On a full disk the same signal leaves both files
as they were and the program ends with status 1, saying why on standard error.
Usage: session_end.py PROGRAM"""
import os
import signal
import subprocess
import sys
import tempfile
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "support"))
from datafiles import fixture  # noqa: E402
from exit_after_calculate import calculate, fail, run  # noqa: E402
from xsession import XSession  # noqa: E402


def starter(program):
    def start(session, data, log):
        with open(log, "wb") as output:
            return subprocess.Popen([program], cwd=data, env=session.env, stdout=output,
                                    stderr=subprocess.STDOUT)
    return start


def ended_by(number, status):
    def end(session, calculator, window, log):
        calculator.send_signal(number)
        try:
            ended = calculator.wait(timeout=20)
        except subprocess.TimeoutExpired:
            fail(f"the program did not end after {number.name}", log)
        if ended != status:
            fail(f"{number.name} ended the program with status {ended}, not {status}", log)
    return end


def fill_up(path):
    """Writes to path until the file system takes no byte more."""
    descriptor = os.open(path, os.O_WRONLY | os.O_CREAT, 0o600)
    try:
        for size in (512, 1):
            try:
                while os.write(descriptor, b"x" * size):
                    pass
            except OSError:
                pass
    finally:
        os.close(descriptor)


def full_disk(program):
    """The data folder is a small tmpfs, filled after "Calculate": the save at SIGTERM fails."""
    with tempfile.TemporaryDirectory(prefix="mtbe-e2e-") as work, XSession() as session:
        data = Path(work) / "data"
        data.mkdir()
        mounted = subprocess.run(["mount", "-t", "tmpfs", "-o", "size=64k", "tmpfs", str(data)],
                                 capture_output=True, text=True)
        if mounted.returncode != 0:
            print(f"SKIP: full disk: no tmpfs can be mounted here ({mounted.stderr.strip()})")
            return
        try:
            former = {"previous.txt": fixture("carryover/worked-example"),
                      "log.dat": fixture("former-log.bin")}
            for name, content in former.items():
                (data / name).write_bytes(content)
            log = Path(work) / "program.log"
            calculator = starter(program)(session, data, log)
            try:
                window = calculate(session, calculator, log)
                fill_up(data / "filler")
                ended_by(signal.SIGTERM, 1)(session, calculator, window, log)
            finally:
                if calculator.poll() is None:
                    calculator.kill()
                    calculator.wait()
            for name, content in former.items():
                if (data / name).read_bytes() != content:
                    fail(f"{name} changed on the full disk", log)
            said = log.read_text(errors="replace")
            if "could not be saved" not in said or "No space left on device" not in said:
                fail("standard error does not say why the tanks were not saved", log)
        finally:
            if subprocess.run(["umount", str(data)]).returncode != 0:
                subprocess.run(["umount", "-l", str(data)])
    print("PASS: full disk at SIGTERM: both files as they were, status 1 and the reason")


def main(program):
    for number in (signal.SIGTERM, signal.SIGHUP, signal.SIGINT):
        run(starter(program), ended_by(number, 0))
        print(f"PASS: {number.name}: previous.txt and the four log records as Exit Program")
    full_disk(program)


if __name__ == "__main__":
    os.environ.setdefault("LC_ALL", "C.UTF-8")
    main(str(Path(sys.argv[1]).resolve()))
