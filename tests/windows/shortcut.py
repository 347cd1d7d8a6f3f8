"""What a Windows shortcut (.lnk) starts, as Windows reads it from the file's LinkInfo and
StringData (MS-SHLLINK): its target, its arguments and its icon."""
import struct
from typing import NamedTuple

HAS_ID_LIST, HAS_LINK_INFO, HAS_NAME, HAS_RELATIVE_PATH = 0x1, 0x2, 0x4, 0x8
HAS_WORKING_DIR, HAS_ARGUMENTS, HAS_ICON_LOCATION, IS_UNICODE = 0x10, 0x20, 0x40, 0x80


class Shortcut(NamedTuple):
    target: str
    arguments: str
    icon: str


def read_shortcut(path):
    data = open(path, "rb").read()
    if data[:4] != b"\x4c\x00\x00\x00":
        raise ValueError(f"{path} is not a shortcut")
    flags = struct.unpack_from("<I", data, 0x14)[0]
    at = 0x4C
    if flags & HAS_ID_LIST:
        at += 2 + struct.unpack_from("<H", data, at)[0]
    target = ""
    if flags & HAS_LINK_INFO:
        size, _, _, _, base_offset = struct.unpack_from("<5I", data, at)
        target = data[at + base_offset:data.index(b"\0", at + base_offset)].decode("latin-1")
        at += size
    strings = {}
    for flag in (HAS_NAME, HAS_RELATIVE_PATH, HAS_WORKING_DIR, HAS_ARGUMENTS, HAS_ICON_LOCATION):
        if flags & flag:
            count = struct.unpack_from("<H", data, at)[0]
            width = 2 if flags & IS_UNICODE else 1
            raw = data[at + 2:at + 2 + count * width]
            # Some writers count the closing NUL in.
            strings[flag] = raw.decode("utf-16-le" if width == 2 else "latin-1").rstrip("\0")
            at += 2 + count * width
    return Shortcut(target, strings.get(HAS_ARGUMENTS, ""), strings.get(HAS_ICON_LOCATION, ""))
