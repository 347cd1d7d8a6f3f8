"""Times the Windows program under wine against the text window built with the same Qt for
Windows, both started from one deployed folder (the DLLs and plugins beside them, as the
installer lays them out), in turn inside one private X session and one wine prefix: start to
the first map of "splash" and of "textwindow". The wine server runs for the whole session, as
a Windows PC's kernel is there before any program starts."""

import argparse
import os
import subprocess
import sys
from pathlib import Path

sys.dont_write_bytecode = True
sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "tests" / "support"))
sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "tests" / "windows"))
from measure import Runner, interleaved_rounds, ms, write_figures  # noqa: E402
from wineprefix import WinePrefix  # noqa: E402
from xsession import XSession  # noqa: E402


def start_screen(runner, program):
    """Start to the start screen mapped in a data folder of its own. The screens ignore a
    close, so the program is ended by its process once the figure is taken."""
    folder = runner.data_folder("program")
    started, mapped, process, _ = runner.start(program, folder, "splash")
    process.kill()
    process.wait()
    return {"start_ms": ms(started, mapped)}


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--programs", required=True,
                        help="the deployed folder, holding mtbe-calculator.exe and textwindow.exe")
    parser.add_argument("--runs", type=int, default=20)
    parser.add_argument("--work", required=True, help="a folder on a real disk")
    parser.add_argument("--output", required=True)
    args = parser.parse_args()
    programs = Path(args.programs).resolve()
    work = os.path.abspath(args.work)

    os.makedirs(work, exist_ok=True)
    with XSession() as session, WinePrefix(session.env) as wine:
        subprocess.run(["wineserver", "-p"], env=wine.env, timeout=60,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
        runner = Runner(session, work, launcher=["wine"], env=wine.env)
        steps = [("text", lambda: runner.window_floor(programs / "textwindow.exe",
                                                      "textwindow")),
                 ("program", lambda: start_screen(runner, programs / "mtbe-calculator.exe"))]
        figures = interleaved_rounds(steps, args.runs)
    write_figures(args.output, figures)


if __name__ == "__main__":
    main()
