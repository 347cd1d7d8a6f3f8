"""The calculator's two data files as the script tests and the benchmark see them: the
checked-in fixtures, and the 52-byte records of log.dat."""
import struct
from pathlib import Path
from typing import NamedTuple

FIXTURES = Path(__file__).resolve().parents[1] / "fixtures"
RECORD_SIZE = 52
TANKS = 4


def fixture(name):
    """A fixture's bytes, such as fixture("carryover/worked-example")."""
    return (FIXTURES / name).read_bytes()


class LogRecord(NamedTuple):
    saved_at: float  # days since 1899-12-30, local time
    name: bytes  # 20 bytes, filled with spaces
    refills: float
    delivered: float
    remaining: float
    before: float
    after: float
    delivered_pct: float


def log_records(log):
    """Every whole record of a log.dat, in file order."""
    return [LogRecord(*struct.unpack_from("<d20s6f", log, at))
            for at in range(0, len(log) - RECORD_SIZE + 1, RECORD_SIZE)]
