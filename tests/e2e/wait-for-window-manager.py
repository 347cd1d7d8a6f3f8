#!/usr/bin/python3
"""Waits until the window manager frames a newly mapped window on $DISPLAY. openbox sets its
check property before it manages windows, and a window mapped in between is never shown."""
import select
import sys
import time

from Xlib import X, display

TIMEOUT_S = 10

screen = display.Display()
probe = screen.screen().root.create_window(0, 0, 1, 1, 0, X.CopyFromParent,
                                           event_mask=X.StructureNotifyMask)
deadline = time.monotonic() + TIMEOUT_S
framed = False
while not framed and time.monotonic() < deadline:
    probe.unmap()
    probe.map()
    screen.sync()
    retry_at = time.monotonic() + 0.2
    while not framed and time.monotonic() < retry_at:
        while screen.pending_events():
            event = screen.next_event()
            framed = framed or (event.type == X.ReparentNotify and event.window == probe)
        select.select([screen], [], [], 0.02)
probe.destroy()
screen.sync()
if not framed:
    sys.exit("the window manager did not frame a window")
