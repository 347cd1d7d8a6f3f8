"""A private X server with a window manager, and what a benchmark needs from it: the moment a
window of a given title becomes viewable, and clicks and keys sent the way a user sends them."""

import os
import select
import subprocess
import tempfile
import time

from Xlib import X, XK, display, error, protocol
from Xlib.ext import xtest


class XSession:
    def __init__(self, width=1280, height=1024):
        self._runtime = tempfile.TemporaryDirectory(prefix="mtbe-bench-")
        self._server = self._start_server(width, height)
        self.env = dict(os.environ, DISPLAY=self.name, XDG_RUNTIME_DIR=self._runtime.name,
                        QT_QPA_PLATFORM="xcb", LC_ALL="C.UTF-8")
        self._display = display.Display(self.name)
        self._root = self._display.screen().root
        self._atoms = {name: self._display.intern_atom(name) for name in (
            "_NET_WM_NAME", "UTF8_STRING", "WM_PROTOCOLS", "WM_DELETE_WINDOW")}
        self._window_manager = subprocess.Popen(["openbox", "--sm-disable"], env=self.env,
                                                stdout=subprocess.DEVNULL,
                                                stderr=subprocess.DEVNULL)
        self._wait_for_window_manager()
        # openbox puts every client into a frame of its own; a client becomes viewable when its
        # frame is mapped, which root's substructure reports together with the reparenting.
        self._root.change_attributes(event_mask=X.SubstructureNotifyMask)
        self._display.sync()
        self._client_of_frame = {}

    def _start_server(self, width, height):
        read_end, write_end = os.pipe()
        server = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0",
                                   f"{width}x{height}x24", "-nolisten", "tcp"],
                                  pass_fds=(write_end,), stdout=subprocess.DEVNULL,
                                  stderr=subprocess.DEVNULL)
        os.close(write_end)
        number = b""
        while not number.endswith(b"\n"):
            chunk = os.read(read_end, 16)
            if not chunk:
                raise RuntimeError("Xvfb ended before it accepted connections")
            number += chunk
        os.close(read_end)
        self.name = ":" + number.decode().strip()
        return server

    def _wait_for_window_manager(self, timeout_s=10):
        """Waits until openbox frames a newly mapped window. Its check property comes up before
        it manages windows, and a window mapped in between is never shown."""
        deadline = time.monotonic() + timeout_s
        probe = self._root.create_window(0, 0, 1, 1, 0, X.CopyFromParent,
                                         event_mask=X.StructureNotifyMask)
        try:
            while not self._framed(probe):
                if time.monotonic() > deadline:
                    raise RuntimeError("openbox did not come up")
        finally:
            probe.destroy()
            self._display.sync()

    def _framed(self, probe, wait_s=0.2):
        probe.unmap()
        probe.map()
        self._display.sync()
        deadline = time.monotonic() + wait_s
        while True:
            event, _ = self._next_event(deadline)
            if event is None:
                return False
            if event.type == X.ReparentNotify and event.window == probe:
                return True

    def close(self):
        self._display.close()
        for process in (self._window_manager, self._server):
            process.terminate()
            process.wait()
        self._runtime.cleanup()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    def _title(self, window):
        try:
            name = window.get_full_property(self._atoms["_NET_WM_NAME"],
                                            self._atoms["UTF8_STRING"])
            if name is not None:
                return name.value.decode("utf-8", "replace")
            legacy = window.get_wm_name()
            return legacy if isinstance(legacy, str) else None
        except (error.BadWindow, error.BadMatch):
            return None  # gone already: a window of an earlier run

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

    def drain(self):
        """Takes in what has happened so far, so that a later wait sees only what follows."""
        self._display.sync()
        while self._display.pending_events():
            self._mapped_client(self._display.next_event())

    def wait_for_map(self, title, timeout_s=30):
        """Waits until a window with this exact title becomes viewable.

        Gives the monotonic time in ns at which the X server's notice arrived, and the window."""
        deadline = time.monotonic() + timeout_s
        while True:
            event, seen = self._next_event(deadline)
            if event is None:
                raise TimeoutError(f"no window titled {title!r} was mapped")
            client = self._mapped_client(event)
            if client is not None and self._title(client) == title:
                return seen, client

    def click(self, window, x, y):
        """Left click at (x, y) of the window's inner area; gives the monotonic ns of the press."""
        position = self._root.translate_coords(window, x, y)
        xtest.fake_input(self._display, X.MotionNotify, x=position.x, y=position.y)
        self._display.sync()
        pressed = time.monotonic_ns()
        xtest.fake_input(self._display, X.ButtonPress, 1)
        xtest.fake_input(self._display, X.ButtonRelease, 1)
        self._display.flush()
        return pressed

    def press_keys(self, keys):
        """Presses and releases each key in turn; keys are X keysym names ("Tab", "8")."""
        for key in keys:
            code = self._display.keysym_to_keycode(XK.string_to_keysym(key))
            if code == 0:
                raise ValueError(f"no key for {key!r}")
            xtest.fake_input(self._display, X.KeyPress, code)
            xtest.fake_input(self._display, X.KeyRelease, code)
        self._display.sync()

    def request_close(self, window):
        """What a window manager's close button sends: WM_DELETE_WINDOW."""
        message = protocol.event.ClientMessage(
            window=window, client_type=self._atoms["WM_PROTOCOLS"],
            data=(32, [self._atoms["WM_DELETE_WINDOW"], X.CurrentTime, 0, 0, 0]))
        window.send_event(message)
        self._display.flush()
