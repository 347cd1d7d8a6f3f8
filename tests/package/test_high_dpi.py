#!/usr/bin/python3
"""The three screens at twice the pixel density (QT_SCALE_FACTOR=2 on a display of twice the
size) against the same screens at 1:1: the layout stays the same in device-independent
pixels, every control is drawn at twice its position and size, and captions are rendered at
the full resolution instead of being enlarged. Positions and names come from the
accessibility bus, as a screen reader gets them; what is drawn comes from screenshots of the
real program, which are kept for a look."""
import json
import os
import subprocess
import sys
import tempfile
import unittest
from collections import Counter
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "support"))
from datafiles import fixture  # noqa: E402
from waiting import wait_for  # noqa: E402
from windowimage import WindowImage  # noqa: E402
from xsession import XSession  # noqa: E402

PROGRAM = os.environ["MTBE_CALCULATOR"]
SCREENSHOTS = Path(os.environ.get("MTBE_SCREENSHOT_DIR", tempfile.gettempdir()))
EXTENTS = Path(__file__).parent / "atspi_extents.py"
SCALES = (1, 2)
# The screens in the order the route visits them, each with the button that leaves it.
ROUTE = (("splash", "Help"), ("Help", "Continue"), ("MTBE Calculation Form", "Exit Program"))
# Room around a control in which its drawing is looked for, in device-independent pixels.
MARGIN = 3
# Captions are text: hinting places glyphs a little differently at each size.
CAPTION_TOLERANCE = 3
# Kinds of control that draw a frame or fill to the edges of their rectangle, per screen. The
# start screen's version box has no border and lies on the title box, which has its colour.
FILLED = {"splash": ("push button",), "Help": ("push button", "text"),
          "MTBE Calculation Form": ("push button", "text")}

WORKED_EXAMPLE = fixture("carryover/worked-example")


def search_area(rect, scale):
    x, y, width, height = rect
    return ((x - MARGIN) * scale, (y - MARGIN) * scale,
            (x + width + MARGIN) * scale, (y + height + MARGIN) * scale)


def drawn_boxes(image, controls, scale):
    """Where each control's drawing lies in the screenshot, in device pixels."""
    boxes = []
    for control in controls:
        left, top, right, bottom = search_area(control["rect"], scale)
        edge = [image.pixel(x, max(top, 0)) for x in range(max(left, 0), min(right, image.width))]
        background = Counter(edge).most_common(1)[0][0]
        boxes.append(image.ink_box(left, top, right, bottom, background))
    return boxes


def sharp_share(image, box, background):
    """The share of the 2 x 2 pixel blocks holding ink that are not one flat colour: zero for a
    picture drawn at 1:1 and enlarged, well above zero for text rendered at this size."""
    inked = mixed = 0
    for y in range(box[1] // 2 * 2, box[3], 2):
        for x in range(box[0] // 2 * 2, box[2], 2):
            block = {image.pixel(x + dx, y + dy) for dx in (0, 1) for dy in (0, 1)}
            if block != {background}:
                inked += 1
                mixed += len(block) > 1
    return mixed / inked if inked else 0.0


class HighDpiTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        SCREENSHOTS.mkdir(parents=True, exist_ok=True)
        cls.screens = {scale: {} for scale in SCALES}
        cls.exit_status = {}
        for scale in SCALES:
            cls.walk_route(scale)

    @classmethod
    def walk_route(cls, scale):
        with tempfile.TemporaryDirectory(prefix="mtbe-high-dpi-") as workdir, \
                XSession(1280 * scale, 1024 * scale, accessibility=True) as session:
            (Path(workdir) / "previous.txt").write_bytes(WORKED_EXAMPLE)
            env = dict(session.env, QT_SCALE_FACTOR=str(scale))
            program = subprocess.Popen([PROGRAM], cwd=workdir, env=env, stdout=subprocess.DEVNULL,
                                       stderr=subprocess.DEVNULL)
            try:
                for title, leave_by in ROUTE:
                    window = session.settled_window(title)
                    controls = wait_for(lambda: cls.read_controls(env, title),
                                        f'the controls of "{title}" on the bus')
                    image, boxes = cls.painted(session, window, controls, scale)
                    image.save_png(SCREENSHOTS / f"{title.replace(' ', '-')}-{scale}x.png")
                    cls.screens[scale][title] = (controls, image, boxes)
                    (button,) = [c for c in controls
                                 if c["role"] == "push button" and c["name"] == leave_by]
                    x, y, width, height = button["rect"]
                    session.click(window, (x + width / 2) * scale, (y + height / 2) * scale)
                cls.exit_status[scale] = program.wait(timeout=20)
            finally:
                if program.poll() is None:
                    program.kill()
                    program.wait()

    @staticmethod
    def read_controls(env, title):
        found = subprocess.run(["/usr/bin/python3", str(EXTENTS), "mtbe-calculator", title],
                               env=env, capture_output=True, text=True, timeout=30)
        return json.loads(found.stdout) if found.returncode == 0 else None

    @staticmethod
    def painted(session, window, controls, scale):
        """A screenshot once the window is fully drawn: the buttons show, and two in a row
        agree on every box."""
        last = [None]
        buttons = [i for i, control in enumerate(controls) if control["role"] == "push button"]

        def steady():
            image = WindowImage.capture(session, window)
            boxes = drawn_boxes(image, controls, scale)
            agreed = boxes == last[0] and all(boxes[i] is not None for i in buttons)
            last[0] = boxes
            return (image, boxes) if agreed else None
        return wait_for(steady, "the window to be drawn")

    def test_layout_is_the_same_in_device_independent_pixels(self):
        for title, _ in ROUTE:
            with self.subTest(screen=title):
                one, two = (self.screens[scale][title][0] for scale in SCALES)
                self.assertEqual(two, one)

    def test_every_control_is_drawn_at_twice_its_place_and_size(self):
        for title, _ in ROUTE:
            controls, _, one = self.screens[1][title]
            _, _, two = self.screens[2][title]
            for control, box, doubled in zip(controls, one, two):
                with self.subTest(screen=title, role=control["role"], name=control["name"]):
                    if box is None or doubled is None:
                        self.assertEqual(doubled, box, "drawn at one scale only")
                        continue
                    tolerance = CAPTION_TOLERANCE if control["role"] == "label" else 1
                    offsets = [measured - 2 * expected for measured, expected in zip(doubled, box)]
                    self.assertLessEqual(max(map(abs, offsets)), tolerance,
                                         f"1:1 box {box}, 2:1 box {doubled}")

    def test_buttons_and_boxes_are_drawn_at_their_design_place_at_one_to_one(self):
        for title, _ in ROUTE:
            controls, _, boxes = self.screens[1][title]
            for control, box in zip(controls, boxes):
                if control["role"] not in FILLED[title]:
                    continue
                with self.subTest(screen=title, role=control["role"], name=control["name"]):
                    x, y, width, height = control["rect"]
                    self.assertEqual(box, [x, y, x + width, y + height])

    def test_captions_are_rendered_at_full_resolution(self):
        title = "MTBE Calculation Form"
        controls, image, boxes = self.screens[2][title]
        captions = [(c, box) for c, box in zip(controls, boxes) if c["role"] == "label"]
        self.assertTrue(captions)
        for control, box in captions:
            with self.subTest(caption=control["name"]):
                share = sharp_share(image, box, image.pixel(box[0] - 1, box[1] - 1))
                self.assertGreater(share, 0.25)

    def test_screen_readers_hear_a_name_for_every_control(self):
        for title, _ in ROUTE:
            controls, _, _ = self.screens[1][title]
            for control in controls:
                if control["role"] in ("push button", "text"):
                    with self.subTest(screen=title, rect=control["rect"]):
                        self.assertNotEqual(control["name"].strip(), "")
        # Line 3 of the second column, at its design place of 4128, 2400 twips.
        (box,) = [c for c in self.screens[1]["MTBE Calculation Form"][0]
                  if c["rect"] == [275, 160, 81, 20]]
        self.assertEqual(box["name"], "Tank 2, Line 3: Gallons of gasoline delivered")

    def test_program_leaves_through_exit_program_at_both_scales(self):
        self.assertEqual(self.exit_status, {scale: 0 for scale in SCALES})


if __name__ == "__main__":
    unittest.main(verbosity=2)
