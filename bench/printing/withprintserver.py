"""Runs a command with a private print server whose one queue is the default printer, so that
the printing benchmark hands its jobs to a real cupsd. Afterwards it waits until every job has
gone through the queue and says how many arrived. Usage: withprintserver.py COMMAND [ARG...]"""
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

sys.dont_write_bytecode = True
sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "tests" / "support"))
from privatecups import PrivateCups  # noqa: E402
from waiting import wait_for  # noqa: E402


def main(command):
    # A short folder of its own: the server's socket path must stay under 108 bytes.
    work = Path(tempfile.mkdtemp(prefix="mtbe-bench-cups."))
    try:
        with PrivateCups(work) as cups:
            cups.add_queue("station")
            cups.admin("lpadmin", "-d", "station")
            status = subprocess.run(command, env=cups.client_env()).returncode
            wait_for(lambda: not cups.run("lpstat", "-o").stdout.strip(),
                     "the queue to print every job", 120)
            print(f"withprintserver: {cups.jobs_arrived()} jobs arrived", file=sys.stderr)
            return status
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    sys.exit(main(sys.argv[1:]))
