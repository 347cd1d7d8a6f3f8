#!/usr/bin/python3
"""Prints, as JSON, the rectangle of every showing control of one window of a program,
relative to the window's inner area, read through the accessibility bus the way a screen
reader sees them. Usage: atspi_extents.py PROGRAM WINDOW-TITLE"""
import json
import sys

import pyatspi


def extents(accessible):
    return accessible.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)


def controls(accessible, origin):
    for child in accessible:
        if child is None or not child.getState().contains(pyatspi.STATE_SHOWING):
            continue
        rect = extents(child)
        yield {"role": child.getRoleName(), "name": child.name,
               "rect": [rect.x - origin.x, rect.y - origin.y, rect.width, rect.height]}
        yield from controls(child, origin)


def main(program, title):
    for application in pyatspi.Registry.getDesktop(0):
        if application is None or application.name != program:
            continue
        for window in application:
            if window is not None and window.name == title:
                json.dump(list(controls(window, extents(window))), sys.stdout)
                return 0
    return 1


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
