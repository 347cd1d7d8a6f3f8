#!/usr/bin/python3
"""The installer under wine, in a fresh prefix, as an operator's PC meets it:
- on Windows 7 it refuses and changes nothing;
- /S installs for all users: the programs with their licences, manifests and version
  information, a Start-menu entry that starts each program in its install folder, and a
  registration with its size;
- started in the install folder (the Start menu, Explorer, a pin) the calculator saves in the
  user's data folder %LOCALAPPDATA%\\MTBE Calculator, made at the first start, and the history
  shows that folder's log.dat; started in another folder, the calculator works there;
- while a program runs, /S install and uninstall exit 2 and change no file, and so does an
  install while any file it would replace cannot be written;
- /S /CurrentUser installs into %LOCALAPPDATA%\\Programs, registered for that user alone;
- the uninstallers remove the programs, the entries and the registration, and leave the data.
Usage: installer.py SETUP.exe"""
import getpass
import subprocess
import sys
import tempfile
from pathlib import Path

import pefile

tests = Path(__file__).resolve().parents[1]
sys.path[:0] = [str(tests / "support"), str(tests / "printing")]
from e2e_program import window_text  # noqa: E402
from screenpoints import EXIT_PROGRAM, GO  # noqa: E402
from shortcut import read_shortcut  # noqa: E402
from waiting import stop, wait_for  # noqa: E402
from wineprefix import WinePrefix  # noqa: E402
from xsession import XSession  # noqa: E402

ENTRIES = {"MTBE Calculator": "mtbe-calculator", "MTBE Delivery History": "mtbe-history"}
LOCK = "mtbe-calculator.lock"  # a running calculator's, in its data folder
UNINSTALL_KEY = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\MTBECalculator"
LICENSES = {"NOTICE.txt", "LGPL-3.0.txt", "GPL-3.0.txt", "Qt-copyright.txt",
            "GCC-runtime-library-exception.txt", "winpthreads.txt"}
RUNNING, TOO_OLD = 2, 3  # the installer's exit codes


class Failure(Exception):
    pass


def main(setup):
    with tempfile.TemporaryDirectory(prefix="mtbe-installer-") as work, XSession() as session, \
            WinePrefix(session.env) as wine:
        log = Path(work) / "program.log"
        try:
            Installation(setup, session, wine, Path(work), log).run()
        except (Failure, TimeoutError) as failure:
            sys.exit(f"FAIL: {failure}\n" + (log.read_text(errors="replace")
                                              if log.exists() else ""))
    print("PASS: refused on Windows 7; installed for all users and for one; the data folder "
          "however started; refused while running; uninstalled")


def version_strings(path):
    """The StringFileInfo of a program: FileDescription, LegalCopyright..."""
    executable = pefile.PE(str(path))
    return {key.decode(): value.decode()
            for info in executable.FileInfo[0] if hasattr(info, "StringTable")
            for table in info.StringTable for key, value in table.entries.items()}


def snapshot(folder):
    """Every file under folder with its size and its times: the installer gives a file it
    writes the modification time it had when packed, but the change time tells."""
    return {path.relative_to(folder): (path.stat().st_size, path.stat().st_mtime_ns,
                                       path.stat().st_ctime_ns)
            for path in folder.rglob("*") if path.is_file()}


class Installation:
    def __init__(self, setup, session, wine, work, log):
        self.setup, self.session, self.wine, self.work, self.log = setup, session, wine, work, log
        drive_c = wine.prefix / "drive_c"
        self.drive_c = drive_c
        self.programs = drive_c / "Program Files/MTBE Calculator"
        self.menu = drive_c / "ProgramData/Microsoft/Windows/Start Menu/Programs"
        local = drive_c / "users" / getpass.getuser() / "AppData/Local"
        self.data = local / "MTBE Calculator"
        self.own_programs = local / "Programs/MTBE Calculator"
        self.own_menu = (drive_c / "users" / getpass.getuser() /
                         "AppData/Roaming/Microsoft/Windows/Start Menu/Programs")

    def run(self):
        if version_strings(self.setup).get("FileDescription") != "MTBE Calculator 1.0 setup":
            raise Failure(f"the installer describes itself as {version_strings(self.setup)}")
        self.refused_on_windows_7()
        self.install(["/S"], self.programs, "HKLM")
        self.check_installed_files(self.programs)
        self.check_entries(self.menu, self.programs)
        self.data_folder_however_started()
        self.refused_while_running()
        self.refused_while_a_file_is_held()
        self.uninstall(self.programs, self.menu, "HKLM")
        self.install(["/S", "/CurrentUser"], self.own_programs, "HKCU")
        self.check_entries(self.own_menu, self.own_programs)
        self.uninstall(self.own_programs, self.own_menu, "HKCU")

    def wine_run(self, *command):
        return self.wine.run("wine", *command, timeout=120, check=False).returncode

    def registered(self, hive):
        """The registration under hive ("HKLM", "HKCU") as reg shows it, or "" when none."""
        query = self.wine.run("wine", "reg", "query", f"{hive}\\{UNINSTALL_KEY}", check=False)
        return query.stdout if query.returncode == 0 else ""

    def refused_on_windows_7(self):
        self.wine.set_windows_version("win7")
        status = self.wine_run(self.setup, "/S")
        self.wine.set_windows_version("win10")
        if status != TOO_OLD:
            raise Failure(f"on Windows 7 the installer exited {status}, not {TOO_OLD}")
        if self.programs.exists() or self.registered("HKLM"):
            raise Failure("on Windows 7 the installer changed the PC")

    def install(self, arguments, folder, hive):
        if (status := self.wine_run(self.setup, *arguments)) != 0:
            raise Failure(f"the installer {' '.join(arguments)} exited {status}")
        for program in ("mtbe-calculator", "mtbe-history", "uninstall"):
            if not (folder / f"{program}.exe").is_file():
                raise Failure(f"{program}.exe was not installed into {folder}")
        registration = self.registered(hive)
        if "EstimatedSize" not in registration:
            raise Failure(f"no uninstall registration with a size under {hive}:\n{registration}")
        other = "HKCU" if hive == "HKLM" else "HKLM"
        if self.registered(other):
            raise Failure(f"an install under {hive} registered under {other} too")

    def check_installed_files(self, folder):
        licenses = {path.name for path in (folder / "licenses").iterdir()}
        if licenses != LICENSES:
            raise Failure(f"the licences installed are {sorted(licenses)}")
        # Windows shows the uninstaller's description when it asks to elevate it.
        for program, description in (("uninstall", "MTBE Calculator 1.0 uninstaller"),
                                     ("mtbe-calculator", "MTBE Calculator"),
                                     ("mtbe-history", "MTBE Delivery History")):
            strings = version_strings(folder / f"{program}.exe")
            if strings.get("FileDescription") != description:
                raise Failure(f"{program}.exe describes itself as {strings}")
            if "All rights reserved" not in strings.get("LegalCopyright", ""):
                raise Failure(f"{program}.exe has no LegalCopyright: {strings}")
        for program in ("mtbe-calculator", "mtbe-history"):
            executable = pefile.PE(str(folder / f"{program}.exe"))
            manifest = next((entry for entry in executable.DIRECTORY_ENTRY_RESOURCE.entries
                             if entry.id == 24), None)
            if manifest is None:
                raise Failure(f"{program}.exe has no application manifest")
            data = manifest.directory.entries[0].directory.entries[0].data.struct
            text = executable.get_data(data.OffsetToData, data.Size).decode()
            for needed in ('level="asInvoker"', "PerMonitorV2", "Common-Controls",
                           "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"):
                if needed not in text:
                    raise Failure(f"the manifest of {program}.exe lacks {needed}")

    def check_entries(self, menu, folder):
        for title, program in ENTRIES.items():
            entry = menu / f"{title}.lnk"
            if not entry.is_file():
                raise Failure(f'no Start-menu entry "{title}" in {menu}')
            shortcut = read_shortcut(entry)
            executable = (folder / f"{program}.exe").resolve()
            if self.wine.unix_path(shortcut.target).resolve() != executable:
                raise Failure(f'"{title}" starts {shortcut.target}, not {executable}')
            if self.wine.unix_path(shortcut.icon).resolve() != executable:
                raise Failure(f'the icon of "{title}" comes from {shortcut.icon}')

    def start_in(self, folder, program="mtbe-calculator"):
        return self.wine.start(["wine", self.programs / f"{program}.exe"], folder, self.log)

    def exit_calculator(self):
        self.session.click(self.session.visible_window("splash"), *GO)
        calc = self.session.visible_window("MTBE Calculation Form")
        self.session.wait_active(calc)
        self.session.click(calc, *EXIT_PROGRAM)

    def data_folder_however_started(self):
        if self.data.exists():
            raise Failure("the data folder exists before the first start")
        # As the Start menu does: the shell opens the entry, which starts the program in its
        # install folder. The shell cannot wait for the program, so its end shows as its
        # folder lock gone and its window closed.
        entry = self.wine.windows_path(self.menu / "MTBE Calculator.lnk")
        started = self.wine.start(["wine", "start", entry], self.drive_c, self.log)
        try:
            self.exit_calculator()
            wait_for(lambda: (self.data / "log.dat").is_file() and not (self.data / LOCK).exists()
                     and not self.session.visible_windows("^MTBE Calculation Form$"),
                     "the program started from the menu to end after Exit Program")
        finally:
            stop(started)
        saved = sorted(str(path.relative_to(self.drive_c))
                       for path in self.drive_c.rglob("previous.txt"))
        if saved != [str((self.data / "previous.txt").relative_to(self.drive_c))]:
            raise Failure(f"the program started from the menu saved in {saved}, not {self.data}")

        # The history started in its folder shows the data folder's log.dat, as the summary
        # under its table says.
        history = self.start_in(self.programs, "mtbe-history")
        try:
            window = self.session.visible_window("log.dat \u2014 MTBE Delivery History")
            wait_for(lambda: "4 records in 1 save" in window_text(self.session, window,
                                                                  self.work / "history.png"),
                     "the history to show the four records of the data folder's log.dat", 60)
        finally:
            stop(history)

        # A folder of the operator's own choice is the one the calculator works in.
        own = self.drive_c / "Station"
        own.mkdir()
        calculator = self.start_in(own)
        try:
            wait_for(lambda: (own / LOCK).exists(), "the calculator to lock the folder it was "
                     "started in", 60)
        finally:
            stop(calculator)

    def refused_while_running(self):
        before = snapshot(self.programs)
        calculator = self.start_in(self.programs)
        try:
            wait_for(lambda: (self.data / LOCK).exists(), "the calculator to start", 60)
            if (status := self.wine_run(self.setup, "/S")) != RUNNING:
                raise Failure(f"with the calculator running, /S install exited {status}")
            # An NSIS uninstaller goes on from a copy of itself, whose exit code is lost,
            # unless _?= names the install folder (without spaces: wine would quote it).
            short = self.wine.run("winepath", "-s", self.wine.windows_path(self.programs)
                                  ).stdout.strip()
            status = self.wine_run(self.programs / "uninstall.exe", "/S", f"_?={short}")
            if status != RUNNING:
                raise Failure(f"with the calculator running, /S uninstall _?={short} exited "
                              f"{status}")
            if snapshot(self.programs) != before:
                raise Failure("a refused install or uninstall changed the installed files")
            if not self.registered("HKLM"):
                raise Failure("a refused uninstall removed the registration")
        finally:
            stop(calculator)

    def refused_while_a_file_is_held(self):
        """A file no program of ours holds, yet that cannot be written (another program keeps
        it open; here it is immutable, which holds for root too): nothing is replaced."""
        held = self.programs / "Qt6Gui.dll"
        subprocess.run(["chattr", "+i", held], check=True)
        try:
            before = snapshot(self.programs)
            status = self.wine_run(self.setup, "/S")
            after = snapshot(self.programs)
        finally:
            subprocess.run(["chattr", "-i", held], check=True)
        if status != RUNNING:
            raise Failure(f"with {held.name} not writable, /S install exited {status}")
        if after != before:
            raise Failure(f"with {held.name} not writable, the install changed files")

    def uninstall(self, folder, menu, hive):
        if status := self.wine_run(folder / "uninstall.exe", "/S"):
            raise Failure(f"the uninstaller in {folder} exited {status}")
        # The uninstaller goes on from a copy of itself: wait for it to finish the removal.
        wait_for(lambda: not folder.exists() and not any(
            (menu / f"{title}.lnk").exists() for title in ENTRIES), "the uninstaller to finish",
            60)
        if self.registered(hive):
            raise Failure(f"the uninstaller left its registration under {hive}")
        if not ((self.data / "previous.txt").is_file() and (self.data / "log.dat").is_file()):
            raise Failure("the uninstaller removed the data folder")


if __name__ == "__main__":
    main(str(Path(sys.argv[1]).resolve()))
