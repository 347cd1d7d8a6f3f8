"""Waits with a time limit for the script tests, none of which may hang, and the end of the
servers they start, each stopped by its own handle."""
import subprocess
import time


def wait_for(condition, what, seconds=20):
    """Polls condition until it gives a true value, which it returns; TimeoutError after
    `seconds`."""
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        result = condition()
        if result:
            return result
        time.sleep(0.05)
    raise TimeoutError(f"waited {seconds} s for {what}")


def stop(process):
    """Ends a process the test started: asked to end, then killed when it does not in 5 s."""
    process.terminate()
    try:
        process.wait(timeout=5)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()
