#!/usr/bin/python3
"""Prints the delivery history through a real print server: a private cupsd whose default
queue writes every job to a file. The report must arrive whole, named after the log, with its
heading and page numbers; a queue that refuses the job must be told. Usage:
e2e_cups.py PATH_TO_history_print_client LOG"""
import os
import subprocess
import sys
import tempfile
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "support"))
from privatecups import PrivateCups  # noqa: E402


def fail(message):
    sys.exit(f"FAIL: {message}")


def main():
    client, log = sys.argv[1], sys.argv[2]
    with tempfile.TemporaryDirectory() as folder:
        work = Path(folder)
        work.chmod(0o755)  # the queue's filter runs as lp and must reach its folder
        with PrivateCups(work / "cups") as cups:
            runtime = work / "xdg"
            runtime.mkdir(mode=0o700)
            env = cups.client_env(dict(os.environ, XDG_RUNTIME_DIR=str(runtime),
                                       LC_ALL="C.UTF-8", QT_QPA_PLATFORM="offscreen"))

            def run():
                done = subprocess.run([client, log], capture_output=True, text=True,
                                      timeout=60, env=env)
                return done.returncode, done.stdout

            cups.add_queue("station")
            cups.admin("lpadmin", "-d", "station")
            status, output = run()
            if status != 0 or "13 rows sent to the printer" not in output:
                fail(f"print: exit status {status}, output: {output}")
            cups.wait_for_jobs(1)
            title = cups.title(1)
            if title != "MTBE delivery history \u2013 small-log.dat":
                fail(f'the job is named "{title}"')
            text = subprocess.run(["pdftotext", "-layout", str(cups.job(1)), "-"],
                                  capture_output=True, text=True, check=True, timeout=60).stdout
            lines = [" ".join(line.split()) for line in text.splitlines()]
            for wanted in ("MTBE Delivery History",
                           "Rows shown: all tanks, all dates, label any; newest save first",
                           "Page 1 of 1"):
                if wanted not in lines:
                    fail(f'no line "{wanted}" in the printed job:\n{text}')
            # The date's form is the locale's; the rest of the row is the window's.
            row = 'Super "98" 3000 1000 0.13 0.75 0.60 YES Incalculable 2 6'
            if not any(line.endswith(row) for line in lines):
                fail(f'no row ending "{row}" in the printed job:\n{text}')

            cups.admin("cupsreject", "station")
            status, output = run()
            for words in ("The delivery history was not printed", "did not accept the job",
                          "not accepting jobs"):
                if status != 1 or words not in output:
                    fail(f'refusing queue: exit status {status}, no "{words}" in: {output}')
    print("history printed through the private print server")


if __name__ == "__main__":
    main()
