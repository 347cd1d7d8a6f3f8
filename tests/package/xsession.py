"""A private X display for end-to-end tests: Xvfb on a display it picks itself, openbox as
window manager (windows maximize and take focus as on a desktop), and xdotool to find
windows and click in them. Every process is stopped by its own id."""
import os
import re
import subprocess
import tempfile
import time

WAIT_SECONDS = 20


class XSession:
    def __init__(self, width=1280, height=1024, accessibility=False):
        self.size = f"{width}x{height}x24"
        self.accessibility = accessibility
        self.processes = []
        self.runtime = tempfile.TemporaryDirectory(prefix="mtbe-xdg-runtime-")
        os.chmod(self.runtime.name, 0o700)
        self.env = dict(os.environ, XDG_RUNTIME_DIR=self.runtime.name, QT_QPA_PLATFORM="xcb")

    def __enter__(self):
        read_end, write_end = os.pipe()
        self.processes.append(subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", self.size, "-nolisten", "tcp"],
            pass_fds=(write_end,), stderr=subprocess.DEVNULL))
        os.close(write_end)
        # Xvfb writes the display number once it accepts connections.
        with os.fdopen(read_end) as display:
            self.env["DISPLAY"] = ":" + display.readline().strip()
        self.processes.append(subprocess.Popen(["openbox", "--sm-disable"], env=self.env,
                                               stdout=subprocess.DEVNULL,
                                               stderr=subprocess.DEVNULL))
        self.wait_for(lambda: "window id" in self.run("xprop", "-root",
                                                     "_NET_SUPPORTING_WM_CHECK"),
                      "openbox to manage the display")
        if self.accessibility:
            self.start_accessibility_bus()
        return self

    def start_accessibility_bus(self):
        """A private D-Bus session with the accessibility bus up before any program starts
        (Qt looks for it once, at start). Its sockets go to this session's runtime folder,
        so tests running side by side never meet on one bus."""
        read_end, write_end = os.pipe()
        self.processes.append(subprocess.Popen(
            ["dbus-daemon", "--session", "--nofork", f"--print-address={write_end}"],
            pass_fds=(write_end,), env=self.env, stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL))
        os.close(write_end)
        with os.fdopen(read_end) as address:
            self.env["DBUS_SESSION_BUS_ADDRESS"] = address.readline().strip()
        self.env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
        subprocess.run(["/usr/bin/python3", "-c",
                        "import pyatspi; pyatspi.Registry.getDesktop(0)"],
                       env=self.env, check=True, timeout=WAIT_SECONDS,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def __exit__(self, *exc):
        for process in reversed(self.processes):
            process.terminate()
            try:
                process.wait(timeout=5)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait()
        self.runtime.cleanup()

    def run(self, *command):
        return subprocess.run(command, env=self.env, capture_output=True, text=True,
                              timeout=WAIT_SECONDS).stdout

    @staticmethod
    def wait_for(condition, what):
        deadline = time.monotonic() + WAIT_SECONDS
        while time.monotonic() < deadline:
            result = condition()
            if result:
                return result
            time.sleep(0.05)
        raise TimeoutError(f"waited {WAIT_SECONDS} s for {what}")

    def visible_window(self, title):
        """The id of the one visible window whose title is exactly title."""
        return self.window_matching("^" + re.escape(title) + "$")

    def window_matching(self, pattern):
        """The id of the one visible window whose title matches the regular expression."""
        def found():
            ids = self.run("xdotool", "search", "--onlyvisible", "--name", pattern).split()
            return ids[0] if len(ids) == 1 else None
        return self.wait_for(found, f'a window whose title matches "{pattern}"')

    def window_class(self, window):
        """The WM_CLASS pair of a window: (instance name, class name)."""
        return tuple(re.findall(r'"([^"]*)"', self.run("xprop", "-id", window, "WM_CLASS")))

    def close(self, window):
        """Asks the window to close, as its title bar's close button does."""
        self.run("wmctrl", "-i", "-c", window)

    def settled_window(self, title):
        """The visible window of that title once the window manager has placed it: clicks
        at inner-area points go astray while a window is still being maximized."""
        window = self.visible_window(title)
        screen_width = self.run("xdotool", "getdisplaygeometry").split()[0]
        last = [None]

        def settled():
            geometry = self.run("xdotool", "getwindowgeometry", window)
            width = re.search(r"Geometry: (\d+)x", geometry)
            stable = geometry == last[0] and width and width.group(1) == screen_width
            last[0] = geometry
            return stable
        self.wait_for(settled, f'the window "{title}" to be maximized')
        return window

    def click(self, window, x, y):
        """A left click at a point of the window's inner area, in device pixels."""
        self.run("xdotool", "mousemove", "--window", window, str(round(x)), str(round(y)),
                 "click", "1")
