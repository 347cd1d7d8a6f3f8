"""A screenshot of one window's inner area as RGB pixels, taken with ImageMagick's import
from the X server, with the few measurements the layout tests make on it."""
import struct
import subprocess
import zlib


class WindowImage:
    def __init__(self, width, height, rgb):
        self.width, self.height, self.rgb = width, height, rgb

    @classmethod
    def capture(cls, session, window):
        ppm = subprocess.run(["import", "-window", str(window), "-depth", "8", "ppm:-"],
                             env=session.env, capture_output=True, check=True, timeout=30).stdout
        magic, width, height, maximum, pixels = ppm.split(maxsplit=4)
        if magic != b"P6" or maximum != b"255":
            raise ValueError("import gave no 8-bit binary PPM")
        return cls(int(width), int(height), pixels[:int(width) * int(height) * 3])

    def pixel(self, x, y):
        at = (y * self.width + x) * 3
        return tuple(self.rgb[at:at + 3])

    def ink_box(self, left, top, right, bottom, background):
        """The smallest rectangle [left, top, right, bottom) holding every pixel of the area
        that clearly differs from the background colour, or None when there is none."""
        found = None
        for y in range(max(top, 0), min(bottom, self.height)):
            for x in range(max(left, 0), min(right, self.width)):
                if max(abs(a - b) for a, b in zip(self.pixel(x, y), background)) > 40:
                    if found is None:
                        found = [x, y, x + 1, y + 1]
                    else:
                        found = [min(found[0], x), min(found[1], y),
                                 max(found[2], x + 1), max(found[3], y + 1)]
        return found

    def save_png(self, path):
        rows = b"".join(b"\0" + self.rgb[y * self.width * 3:(y + 1) * self.width * 3]
                        for y in range(self.height))

        def chunk(kind, data):
            body = kind + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))
        header = struct.pack(">IIBBBBB", self.width, self.height, 8, 2, 0, 0, 0)
        with open(path, "wb") as out:
            out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
                      + chunk(b"IDAT", zlib.compress(rows, 6)) + chunk(b"IEND", b""))
