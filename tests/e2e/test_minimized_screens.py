#!/usr/bin/python3
"""The screens' title bars under openbox in a real X server. Each screen asks the window
manager for no close, minimize or maximize button; openbox draws them all the same, so a
screen can still be minimized. A minimized screen must stay reachable: it stays in the task
list, and the ways back a desktop offers (a task list's click, which activates the window,
and Alt+Tab) bring it back maximized, in front, taking keys."""
import os
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "support"))
from datafiles import fixture  # noqa: E402
from screenpoints import CONTINUE, EXIT_PROGRAM, START_HELP  # noqa: E402
from waiting import wait_for  # noqa: E402
from windowimage import WindowImage  # noqa: E402
from xsession import XSession  # noqa: E402

PROGRAM = os.environ["MTBE_CALCULATOR"]
# The screens in the order the route visits them, how each is brought back once minimized,
# and the button that leaves it.
ROUTE = (("splash", "task list", START_HELP),
         ("Help", "Alt+Tab", CONTINUE),
         ("MTBE Calculation Form", "task list", EXIT_PROGRAM))
# _MOTIF_WM_HINTS: flags, functions, decorations, ...
MWM_HINTS_FUNCTIONS = 1
MWM_FUNC_MINIMIZE, MWM_FUNC_MAXIMIZE, MWM_FUNC_CLOSE = 8, 16, 32


class MinimizedScreensTest(unittest.TestCase):
    def test_every_screen_comes_back_from_minimized(self):
        with tempfile.TemporaryDirectory(prefix="mtbe-minimized-") as workdir, \
                XSession() as session:
            (Path(workdir) / "previous.txt").write_bytes(fixture("carryover/worked-example"))
            program = subprocess.Popen([PROGRAM], cwd=workdir, env=session.env,
                                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            try:
                for title, way_back, leave_at in ROUTE:
                    with self.subTest(screen=title):
                        window = session.settled_window(title)
                        self.assert_asks_for_no_buttons(session, window)
                        self.minimize(session, window)
                        self.assertIn(int(window), self.task_list(session))
                        self.assertNotIn("_NET_WM_STATE_SKIP_TASKBAR", self.state(session, window))
                        if way_back == "Alt+Tab":
                            session.alt_tab()
                        else:
                            session.run("wmctrl", "-i", "-a", window)
                        self.assert_back(session, window)
                    session.click(window, *leave_at)
                self.assertEqual(program.wait(timeout=20), 0)
            finally:
                if program.poll() is None:
                    program.kill()
                    program.wait()

    def assert_asks_for_no_buttons(self, session, window):
        hints = session.run("xprop", "-id", window, "_MOTIF_WM_HINTS").split("=")[-1]
        flags, functions = (int(field, 0) for field in hints.split(",")[:2])
        self.assertTrue(flags & MWM_HINTS_FUNCTIONS, hints)
        self.assertFalse(functions & (MWM_FUNC_MINIMIZE | MWM_FUNC_MAXIMIZE | MWM_FUNC_CLOSE),
                         hints)

    @staticmethod
    def minimize(session, window):
        session.run("xdotool", "windowminimize", window)
        # Iconic is said at the start; the frame goes only at the end of openbox's animation.
        wait_for(lambda: "Iconic" in session.run("xprop", "-id", window, "WM_STATE")
                 and not session.viewable(window), "the screen to be minimized")

    @staticmethod
    def task_list(session):
        listed = session.run("xprop", "-root", "_NET_CLIENT_LIST").split("#")[-1]
        return [int(window, 16) for window in listed.split(",") if window.strip()]

    @staticmethod
    def state(session, window):
        return session.run("xprop", "-id", window, "_NET_WM_STATE")

    def assert_back(self, session, window):
        wait_for(lambda: "Normal" in session.run("xprop", "-id", window, "WM_STATE")
                 and session.run("xdotool", "getactivewindow").strip() == str(window),
                 "the screen to come back in front")
        state = self.state(session, window)
        self.assertIn("_NET_WM_STATE_MAXIMIZED_VERT", state)
        self.assertIn("_NET_WM_STATE_MAXIMIZED_HORZ", state)
        self.assertNotIn("_NET_WM_STATE_HIDDEN", state)
        self.assertEqual(session.visible_window(self.title(session, window)), window)
        # Drawn again: more than one colour where the controls stand.
        def drawn():
            image = WindowImage.capture(session, window)
            return len({image.pixel(x, y) for x in range(0, 620, 4) for y in range(0, 420, 4)}) > 2
        wait_for(drawn, "the screen to be drawn again")

    @staticmethod
    def title(session, window):
        return session.run("xdotool", "getwindowname", window).strip()


if __name__ == "__main__":
    unittest.main(verbosity=2)
