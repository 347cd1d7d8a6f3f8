"""A private X display for the script tests and the start-up benchmark: Xvfb on a display it
picks itself (-displayfd, so sessions side by side never collide), openbox as window manager
(windows maximize and take focus as on a desktop), a private XDG_RUNTIME_DIR, and on request a
private accessibility bus. Windows are X window ids (ints). Every process is stopped by its own
handle, and every wait ends after a time limit."""
import os
import re
import select
import subprocess
import tempfile
import time

from Xlib import X, XK, display, error, protocol
from Xlib.ext import xtest

from waiting import stop, wait_for

WAIT_SECONDS = 20

# Keys by the characters they type, where the X name differs.
KEY_NAMES = {".": "period", " ": "space", "-": "minus"}
MODIFIERS = {"ctrl": "Control_L", "alt": "Alt_L", "shift": "Shift_L"}


class XSession:
    def __init__(self, width=1280, height=1024, accessibility=False):
        self.size = f"{width}x{height}x24"
        self.accessibility = accessibility
        self.processes = []
        self.runtime = tempfile.TemporaryDirectory(prefix="mtbe-xdg-runtime-")
        os.chmod(self.runtime.name, 0o700)
        self.env = dict(os.environ, XDG_RUNTIME_DIR=self.runtime.name, QT_QPA_PLATFORM="xcb")
        self._display = None
        self._client_of_frame = {}

    def __enter__(self):
        try:
            self.env["DISPLAY"] = ":" + self._start_reporting(
                ["Xvfb", "-displayfd", "{fd}", "-screen", "0", self.size, "-nolisten", "tcp"],
                "Xvfb to accept connections")
            self._display = display.Display(self.env["DISPLAY"])
            self._root = self._display.screen().root
            self._atoms = {name: self._display.intern_atom(name) for name in (
                "_NET_WM_NAME", "UTF8_STRING", "_NET_ACTIVE_WINDOW", "_NET_CLOSE_WINDOW",
                "_NET_CLIENT_LIST_STACKING")}
            self.processes.append(subprocess.Popen(["openbox", "--sm-disable"], env=self.env,
                                                   stdout=subprocess.DEVNULL,
                                                   stderr=subprocess.DEVNULL))
            self._wait_for_window_manager()
            # openbox puts every client into a frame of its own; a client becomes viewable when
            # its frame is mapped, which root's substructure reports with the reparenting.
            self._root.change_attributes(event_mask=X.SubstructureNotifyMask)
            self._display.sync()
            if self.accessibility:
                self._start_accessibility_bus()
        except BaseException:
            self.__exit__()
            raise
        return self

    def __exit__(self, *exc):
        if self._display is not None:
            self._display.close()
            self._display = None
        for process in reversed(self.processes):
            stop(process)
        self.processes = []
        self.runtime.cleanup()

    def _start_reporting(self, command, what):
        """Starts a server that writes one line to the descriptor given in place of "{fd}" once
        it is ready (Xvfb's display number, dbus-daemon's address), and gives that line."""
        read_end, write_end = os.pipe()
        command = [part.replace("{fd}", str(write_end)) for part in command]
        self.processes.append(subprocess.Popen(command, pass_fds=(write_end,), env=self.env,
                                               stdout=subprocess.DEVNULL,
                                               stderr=subprocess.DEVNULL))
        os.close(write_end)
        try:
            line = b""
            deadline = time.monotonic() + WAIT_SECONDS
            while not line.endswith(b"\n"):
                remaining = deadline - time.monotonic()
                if remaining <= 0 or not select.select([read_end], [], [], remaining)[0]:
                    raise TimeoutError(f"waited {WAIT_SECONDS} s for {what}")
                chunk = os.read(read_end, 256)
                if not chunk:
                    raise RuntimeError(f"{command[0]} ended before it was ready")
                line += chunk
            return line.decode().strip()
        finally:
            os.close(read_end)

    def _wait_for_window_manager(self, seconds=10):
        """Waits until openbox frames a newly mapped window: its check property comes up before
        it manages windows, and a window mapped in between is never shown."""
        probe = self._root.create_window(0, 0, 1, 1, 0, X.CopyFromParent,
                                         event_mask=X.StructureNotifyMask)
        try:
            wait_for(lambda: self._framed(probe), "openbox to frame a window", seconds)
        finally:
            probe.destroy()
            self._display.sync()

    def _framed(self, probe, seconds=0.2):
        probe.unmap()
        probe.map()
        self._display.sync()
        deadline = time.monotonic() + seconds
        while True:
            event, _ = self._next_event(deadline)
            if event is None:
                return False
            if event.type == X.ReparentNotify and event.window == probe:
                return True

    def _start_accessibility_bus(self):
        """A private D-Bus session with the accessibility bus up before any program starts (Qt
        looks for it once, at start). Its sockets go to this session's runtime folder, so
        tests running side by side never meet on one bus."""
        self.env["DBUS_SESSION_BUS_ADDRESS"] = self._start_reporting(
            ["dbus-daemon", "--session", "--nofork", "--print-address={fd}"], "the session bus")
        self.env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
        subprocess.run(["/usr/bin/python3", "-c",
                        "import pyatspi; pyatspi.Registry.getDesktop(0)"],
                       env=self.env, check=True, timeout=WAIT_SECONDS,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def run(self, *command):
        """Runs an X client of this display and gives what it printed."""
        return subprocess.run([str(part) for part in command], env=self.env, capture_output=True,
                              text=True, timeout=WAIT_SECONDS).stdout

    # Finding windows.

    def visible_windows(self, pattern):
        """The ids of the visible windows whose title matches the regular expression."""
        return [int(found) for found in
                self.run("xdotool", "search", "--onlyvisible", "--name", pattern).split()]

    def window_matching(self, pattern):
        """The id of the one visible window whose title matches the regular expression."""
        def found():
            ids = self.visible_windows(pattern)
            return ids[0] if len(ids) == 1 else None
        return wait_for(found, f'a window whose title matches "{pattern}"')

    def visible_window(self, title):
        """The id of the one visible window whose title is exactly title."""
        return self.window_matching("^" + re.escape(title) + "$")

    def settled_window(self, title):
        """The visible window of that title once the window manager has placed it: clicks at
        inner-area points go astray while a window is still being maximized."""
        window = self.visible_window(title)
        screen_width = self._root.get_geometry().width
        last = [None]

        def settled():
            geometry = self._window(window).get_geometry()
            origin = self._root.translate_coords(self._window(window), 0, 0)
            placed = (origin.x, origin.y, geometry.width, geometry.height)
            stable = placed == last[0] and geometry.width == screen_width
            last[0] = placed
            return stable
        wait_for(settled, f'the window "{title}" to be maximized')
        return window

    def own_window(self, title):
        """A plain window of the test's own, mapped, with that title: another window for the
        desktop to make active."""
        window = self._root.create_window(0, 0, 320, 240, 0, X.CopyFromParent)
        window.set_wm_name(title)
        window.change_property(self._atoms["_NET_WM_NAME"], self._atoms["UTF8_STRING"], 8,
                               title.encode())
        window.map()
        self._display.sync()
        return self.visible_window(title)

    def viewable(self, window):
        """Whether the window shows on the screen: mapped, and inside a mapped frame."""
        return self._window(window).get_attributes().map_state == X.IsViewable

    def window_class(self, window):
        """The WM_CLASS pair of a window: (instance name, class name)."""
        return self._window(window).get_wm_class()

    def wait_active(self, window):
        """Waits until the window has the keyboard focus, so that typed keys reach it."""
        def active():
            found = self._root.get_full_property(self._atoms["_NET_ACTIVE_WINDOW"],
                                                 X.AnyPropertyType)
            return found is not None and found.value and found.value[0] == window
        wait_for(active, f"window {window} to take the focus")

    def wait_on_top(self, window):
        """Waits until the window manager stacks the window above every other one."""
        def on_top():
            found = self._root.get_full_property(self._atoms["_NET_CLIENT_LIST_STACKING"],
                                                 X.AnyPropertyType)
            return found is not None and found.value and found.value[-1] == window
        wait_for(on_top, f"window {window} to come to the top")

    # What the benchmark times: the X server's notices as they arrive.

    def drain(self):
        """Takes in what has happened so far, so that a later wait sees only what follows."""
        self._display.sync()
        while self._display.pending_events():
            self._mapped_client(self._display.next_event())

    def wait_for_map(self, title, seconds=30):
        """Waits until a window with this exact title becomes viewable; gives the monotonic time
        in ns at which the X server's notice arrived, and the window."""
        deadline = time.monotonic() + seconds
        while True:
            event, seen = self._next_event(deadline)
            if event is None:
                raise TimeoutError(f"no window titled {title!r} was mapped")
            client = self._mapped_client(event)
            if client is not None and self._title(client) == title:
                return seen, client.id

    def _next_event(self, deadline):
        while self._display.pending_events() == 0:
            remaining = deadline - time.monotonic()
            if remaining <= 0:
                return None, None
            select.select([self._display], [], [], remaining)
        event = self._display.next_event()
        return event, time.monotonic_ns()

    def _mapped_client(self, event):
        """The client that a MapNotify on root makes viewable (itself when it has no frame)."""
        if event.type == X.ReparentNotify:
            if event.parent != self._root:
                self._client_of_frame[event.parent.id] = event.window
            return None
        if event.type != X.MapNotify or event.event != self._root:
            return None
        return self._client_of_frame.get(event.window.id, event.window)

    def _title(self, window):
        try:
            name = window.get_full_property(self._atoms["_NET_WM_NAME"],
                                            self._atoms["UTF8_STRING"])
            if name is not None:
                return name.value.decode("utf-8", "replace")
            legacy = window.get_wm_name()
            return legacy if isinstance(legacy, str) else None
        except (error.BadWindow, error.BadMatch):
            return None  # gone already

    # Input as a user gives it, through the X server's test extension.

    def click(self, window, x, y):
        """A left click at (x, y) of the window's inner area, in device pixels; gives the
        monotonic time in ns of the press."""
        position = self._root.translate_coords(self._window(window), round(x), round(y))
        xtest.fake_input(self._display, X.MotionNotify, x=position.x, y=position.y)
        self._display.sync()
        pressed = time.monotonic_ns()
        xtest.fake_input(self._display, X.ButtonPress, 1)
        xtest.fake_input(self._display, X.ButtonRelease, 1)
        self._display.flush()
        return pressed

    def press_keys(self, *keys, delay=0.0):
        """Presses and releases each key in turn: X key names ("Tab", "Return"), characters
        ("8", "."), or combinations ("ctrl+a"); `delay` seconds for each, half of it held."""
        for key in keys:
            *held, last = key.split("+") if len(key) > 1 else [key]
            codes = [self._keycode(MODIFIERS[name]) for name in held] + [self._keycode(last)]
            for code in codes:
                xtest.fake_input(self._display, X.KeyPress, code)
            self._display.sync()
            time.sleep(delay / 2)
            for code in reversed(codes):
                xtest.fake_input(self._display, X.KeyRelease, code)
            self._display.sync()
            time.sleep(delay / 2)

    def alt_tab(self):
        """Alt+Tab, with Alt let go only once the window manager shows its list of windows,
        which it does once it holds the keyboard. A quick chord can end before a busy window
        manager takes the keyboard: it then waits for an Alt release that went elsewhere, and
        no window ever comes to the front."""
        shown_before = self._overlays()
        alt, tab = self._keycode(MODIFIERS["alt"]), self._keycode("Tab")
        xtest.fake_input(self._display, X.KeyPress, alt)
        xtest.fake_input(self._display, X.KeyPress, tab)
        xtest.fake_input(self._display, X.KeyRelease, tab)
        self._display.sync()
        try:
            wait_for(lambda: self._overlays() - shown_before, "the window manager's window list")
        finally:
            xtest.fake_input(self._display, X.KeyRelease, alt)
            self._display.sync()

    def _overlays(self):
        """The ids of the viewable windows on root that no window manager frames: popups."""
        shown = set()
        for child in self._root.query_tree().children:
            try:
                attributes = child.get_attributes()
            except (error.BadWindow, error.BadMatch):
                continue  # gone already
            if attributes.map_state == X.IsViewable and attributes.override_redirect:
                shown.add(child.id)
        return shown

    def type_text(self, text, delay=0.03):
        self.press_keys(*text, delay=delay)

    def _keycode(self, name):
        code = self._display.keysym_to_keycode(XK.string_to_keysym(KEY_NAMES.get(name, name)))
        if code == 0:
            raise ValueError(f"no key for {name!r}")
        return code

    def close(self, window):
        """Asks the window manager to close the window, as its title bar's close button does."""
        message = protocol.event.ClientMessage(
            window=self._window(window), client_type=self._atoms["_NET_CLOSE_WINDOW"],
            data=(32, [0, 0, 0, 0, 0]))
        self._root.send_event(message, event_mask=X.SubstructureRedirectMask
                              | X.SubstructureNotifyMask)
        self._display.flush()

    def _window(self, window):
        return self._display.create_resource_object("window", window)
