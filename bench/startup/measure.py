"""Runs the program and its toolkit baselines (an empty window, a window with text in the start
screen's faces, a save of the same bytes) in turn inside one private X session and writes what
each run took as JSON: start-up to "splash", "Go" to the calculation screen, the exit save, and
the peak resident memory of a full run."""

import argparse
import json
import os
import select
import shutil
import subprocess
import sys
import time
from pathlib import Path

sys.dont_write_bytecode = True
sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "tests" / "support"))
from datafiles import RECORD_SIZE, TANKS, fixture, log_records  # noqa: E402
from xsession import XSession  # noqa: E402

# The carry-over file of a typical previous run: four tanks, 78 bytes.
CARRY_OVER = fixture("carryover/worked-example")
# The log of that run; only its length matters to a save.
EARLIER_LOG = bytes(TANKS * RECORD_SIZE)

# Centres of the buttons, from their design rectangles in twips (15 to a pixel).
def centre(left, top, width, height):
    return round((left + width / 2) / 15), round((top + height / 2) / 15)

GO = centre(6360, 5160, 1335, 495)
CALCULATE = centre(4680, 600, 1812, 276)
EXIT_PROGRAM = centre(6960, 600, 1812, 276)

# The typical road on the first column: the focus starts in Line 1, Tab runs along a line
# across the four tanks and selects the text of the box it enters.
def line_below(text):
    return ["Tab"] * TANKS + list(text)

TYPICAL_ROAD = line_below("800") + line_below("200") + line_below("0")

SETTLE_S = 0.3  # let a window finish its first paint before the next step


def ms(start_ns, end_ns):
    return (end_ns - start_ns) / 1e6


class Runner:
    def __init__(self, session, work, launcher=(), env=None):
        """`launcher` comes before each program on its command line (["wine"] for a Windows
        one) and `env` is the environment the programs get, the session's by default."""
        self.session = session
        self.work = work
        self.launcher = list(launcher)
        self.env = session.env if env is None else env
        self.log = open(os.path.join(work, "programs.log"), "ab")

    def data_folder(self, name):
        folder = os.path.join(self.work, name)
        shutil.rmtree(folder, ignore_errors=True)
        os.makedirs(folder)
        with open(os.path.join(folder, "previous.txt"), "wb") as carry_over:
            carry_over.write(CARRY_OVER)
        with open(os.path.join(folder, "log.dat"), "wb") as log:
            log.write(EARLIER_LOG)
        return folder

    def start(self, program, folder, title):
        """Starts the program and waits for its first window: the monotonic ns of the start and
        of the window's map, the process, and the window once it had time to paint."""
        self.session.drain()
        started = time.monotonic_ns()
        process = subprocess.Popen([*self.launcher, program], cwd=folder,
                                   env=dict(self.env, LC_ALL="C.UTF-8"),
                                   stdin=subprocess.DEVNULL, stdout=self.log, stderr=self.log)
        mapped, window = self.session.wait_for_map(title)
        time.sleep(SETTLE_S)
        return started, mapped, process, window

    def wait_for_end(self, process, timeout_s=30):
        """Waits for the process to end; gives the monotonic ns of its end and its peak RSS."""
        handle = os.pidfd_open(process.pid)
        try:
            ready, _, _ = select.select([handle], [], [], timeout_s)
            ended = time.monotonic_ns()
        finally:
            os.close(handle)
        if not ready:
            process.kill()
            process.wait()
            raise TimeoutError(f"{process.args[0]} did not end")
        _, status, usage = os.wait4(process.pid, 0)
        process.returncode = os.waitstatus_to_exitcode(status)
        if process.returncode != 0:
            raise RuntimeError(f"{process.args[0]} ended with {process.returncode}")
        return ended, usage.ru_maxrss

    def window_floor(self, program, title):
        """A floor program: start to its one window mapped, closed at once, its peak RSS."""
        started, mapped, process, window = self.start(program, self.work, title)
        self.session.close(window)
        _, peak_kib = self.wait_for_end(process)
        return {"start_ms": ms(started, mapped), "peak_rss_kib": peak_kib}

    def program(self, program):
        folder = self.data_folder("program")
        started, splash_mapped, process, splash = self.start(program, folder, "splash")
        go = self.session.click(splash, *GO)
        calcform_mapped, calcform = self.session.wait_for_map("MTBE Calculation Form")
        time.sleep(SETTLE_S)
        self.session.press_keys(*TYPICAL_ROAD)
        self.session.click(calcform, *CALCULATE)
        time.sleep(SETTLE_S)
        exit_click = self.session.click(calcform, *EXIT_PROGRAM)
        ended, peak_kib = self.wait_for_end(process)
        check_typical_road_saved(folder)
        return {"start_ms": ms(started, splash_mapped), "go_ms": ms(go, calcform_mapped),
                "exit_ms": ms(exit_click, ended), "peak_rss_kib": peak_kib}

    def save_baseline(self, program):
        folder = self.data_folder("savebaseline")
        _, _, process, window = self.start(program, folder, "savebaseline")
        click = self.session.click(window, *EXIT_PROGRAM)
        ended, _ = self.wait_for_end(process)
        check_sizes(folder, len(CARRY_OVER))
        return {"exit_ms": ms(click, ended)}


def check_sizes(folder, carry_over_size):
    sizes = {name: os.path.getsize(os.path.join(folder, name))
             for name in ("previous.txt", "log.dat")}
    expected = {"previous.txt": carry_over_size,
                "log.dat": len(EARLIER_LOG) + TANKS * RECORD_SIZE}
    if sizes != expected:
        raise RuntimeError(f"save in {folder} left {sizes}, expected {expected}")


def check_typical_road_saved(folder):
    """The first record must hold what was typed: a save that missed the typing (or a click
    that missed its button) would make the figures worthless."""
    with open(os.path.join(folder, "log.dat"), "rb") as log:
        data = log.read()
    if len(data) != len(EARLIER_LOG) + TANKS * RECORD_SIZE:
        raise RuntimeError(f"log.dat holds {len(data)} bytes after the exit save")
    first_new = log_records(data)[len(EARLIER_LOG) // RECORD_SIZE]
    delivered, remaining = first_new.delivered, first_new.remaining
    if (delivered, remaining) != (200.0, 800.0):
        raise RuntimeError(f"tank 0 saved with {delivered} delivered, {remaining} remaining")


def interleaved_rounds(steps, runs):
    """Runs the named steps in turn, one warm-up round and then `runs` rounds; gives the load
    average before and after and the figures of every round but the warm-up."""
    load_before = os.getloadavg()[0]
    rounds = []
    # The warm-up fills the page cache and the font cache; alternating the order keeps either
    # side from always running first.
    for round_number in range(runs + 1):
        order = steps if round_number % 2 == 0 else list(reversed(steps))
        figures = {name: step() for name, step in order}
        if round_number > 0:
            rounds.append(figures)
        print(f"round {round_number}/{runs}: " + ", ".join(
            f"{side} {name} {value:.1f}" for side, values in figures.items()
            for name, value in values.items() if name.endswith("_ms")), file=sys.stderr)
    return {"load_average": [load_before, os.getloadavg()[0]], "rounds": rounds}


def write_figures(path, figures):
    with open(path, "w") as output:
        json.dump(figures, output, indent=1)


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--program", required=True)
    parser.add_argument("--bare-window", required=True)
    parser.add_argument("--text-window", required=True)
    parser.add_argument("--save-baseline", required=True)
    parser.add_argument("--runs", type=int, default=20)
    parser.add_argument("--work", required=True, help="a folder on a real disk")
    parser.add_argument("--output", required=True)
    args = parser.parse_args()
    # The programs start in their data folders, so their paths must not be relative.
    for name in ("program", "bare_window", "text_window", "save_baseline", "work"):
        setattr(args, name, os.path.abspath(getattr(args, name)))

    os.makedirs(args.work, exist_ok=True)
    with XSession() as session:
        runner = Runner(session, args.work)
        steps = [("bare", lambda: runner.window_floor(args.bare_window, "barewindow")),
                 ("text", lambda: runner.window_floor(args.text_window, "textwindow")),
                 ("program", lambda: runner.program(args.program)),
                 ("save_baseline", lambda: runner.save_baseline(args.save_baseline))]
        figures = interleaved_rounds(steps, args.runs)
    write_figures(args.output, figures)


if __name__ == "__main__":
    main()
