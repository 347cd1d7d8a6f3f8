#!/usr/bin/python3
"""The installer under wine, in a fresh prefix: it installs silently (/S); each Start-menu entry
starts the installed launcher for its program, with the program's own icon; "MTBE Calculator"
runs the calculator in the user's data folder %LOCALAPPDATA%\\MTBE Calculator, made at the first
start; the uninstaller removes the programs, the entries and the registration, and leaves the
data folder. Usage: installer.py SETUP.exe"""
import getpass
import sys
import tempfile
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "support"))
from screenpoints import EXIT_PROGRAM, GO  # noqa: E402
from shortcut import read_shortcut  # noqa: E402
from waiting import wait_for  # noqa: E402
from wineprefix import WinePrefix  # noqa: E402
from xsession import XSession  # noqa: E402

ENTRIES = {"MTBE Calculator": "mtbe-calculator", "MTBE Delivery History": "mtbe-history"}
LOCK = "mtbe-calculator.lock"  # a running calculator's, in its data folder
UNINSTALL_KEY = "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\MTBECalculator"


class Failure(Exception):
    pass


def main(setup):
    with tempfile.TemporaryDirectory(prefix="mtbe-installer-") as work, XSession() as session, \
            WinePrefix(session.env) as wine:
        log = Path(work) / "program.log"
        try:
            run(setup, session, wine, log)
        except (Failure, TimeoutError) as failure:
            sys.exit(f"FAIL: {failure}\n" + (log.read_text(errors="replace")
                                              if log.exists() else ""))
    print("PASS: installed, started from the Start menu in the data folder, uninstalled")


def registered(wine):
    return wine.run("wine", "reg", "query", UNINSTALL_KEY, check=False).returncode == 0


def run(setup, session, wine, log):
    drive_c = wine.prefix / "drive_c"
    programs = drive_c / "Program Files/MTBE Calculator"
    menu = drive_c / "ProgramData/Microsoft/Windows/Start Menu/Programs"
    data = drive_c / "users" / getpass.getuser() / "AppData/Local/MTBE Calculator"

    if wine.run("wine", setup, "/S", timeout=120, check=False).returncode != 0:
        raise Failure("the installer failed")
    for program in ("mtbe-calculator", "mtbe-history", "mtbe-launch", "uninstall"):
        if not (programs / f"{program}.exe").is_file():
            raise Failure(f"{program}.exe was not installed")
    if not registered(wine):
        raise Failure("the uninstaller is not registered")
    for title, program in ENTRIES.items():
        entry = menu / f"{title}.lnk"
        if not entry.is_file():
            raise Failure(f'no Start-menu entry "{title}"')
        shortcut = read_shortcut(entry)
        if not wine.unix_path(shortcut.target).is_file():
            raise Failure(f'"{title}" starts {shortcut.target}, which is missing')
        if shortcut.arguments != program:
            raise Failure(f'"{title}" starts "{shortcut.arguments}", not {program}')
        if wine.unix_path(shortcut.icon).resolve() != (programs / f"{program}.exe").resolve():
            raise Failure(f'the icon of "{title}" comes from {shortcut.icon}')

    if data.exists():
        raise Failure("the data folder exists before the first start")
    # As the Start menu does: the shell opens the entry. It cannot wait for what the entry
    # starts, so the program's end shows as its folder lock gone and its window closed.
    entry = wine.windows_path(menu / "MTBE Calculator.lnk")
    started = wine.start(["wine", "start", entry], drive_c, log)
    try:
        session.click(session.visible_window("splash"), *GO)
        calc = session.visible_window("MTBE Calculation Form")
        session.wait_active(calc)
        session.click(calc, *EXIT_PROGRAM)
        wait_for(lambda: (data / "log.dat").is_file() and not (data / LOCK).exists()
                 and not session.visible_windows("^MTBE Calculation Form$"),
                 "the program started from the menu to end after Exit Program")
    finally:
        if started.poll() is None:
            started.kill()
            started.wait()
    if not ((data / "previous.txt").is_file() and (data / "log.dat").is_file()):
        saved = sorted(str(path.relative_to(drive_c)) for path in drive_c.rglob("previous.txt"))
        raise Failure(f"the program did not save in {data}, but in {saved or 'no folder'}")

    if wine.run("wine", programs / "uninstall.exe", "/S", timeout=120, check=False).returncode:
        raise Failure("the uninstaller failed")
    # The uninstaller goes on from a copy of itself: wait for it to finish the removal.
    wait_for(lambda: not programs.exists() and not any(
        (menu / f"{title}.lnk").exists() for title in ENTRIES), "the uninstaller to finish", 60)
    if registered(wine):
        raise Failure("the uninstaller left its registration")
    if not ((data / "previous.txt").is_file() and (data / "log.dat").is_file()):
        raise Failure("the uninstaller removed the data folder")


if __name__ == "__main__":
    main(str(Path(sys.argv[1]).resolve()))
