#!/usr/bin/python3
"""The Debian package as a user gets it: built with CPack from the build tree, unpacked with
dpkg-deb, its files where the desktop looks for them, accepted by lintian and the desktop
and AppStream validators, its manual pages readable, its programs hardened, and the unpacked
program run in a real X server from its menu entry."""
import configparser
import os
import re
import shlex
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "support"))
from datafiles import RECORD_SIZE, fixture, log_records  # noqa: E402
from screenpoints import EXIT_PROGRAM, GO  # noqa: E402
from xsession import XSession  # noqa: E402

BUILD_DIR = Path(os.environ["MTBE_BUILD_DIR"])
# Set where the build compiled and linked with Debian's hardening flags (MTBE_DEBIAN_HARDENING).
HARDENED = os.environ.get("MTBE_HARDENED") == "1"
PROGRAMS = ("mtbe-calculator", "mtbe-history")
APP_ID = "com.voskrel.MtbeCalculator"
DESKTOP_ENTRIES = {"mtbe-calculator": APP_ID, "mtbe-history": "com.voskrel.MtbeHistory"}
LOG_TYPE = "application/x-mtbe-delivery-log"
ICON_SIZES = (16, 32, 48, 64, 128, 256)
LAUNCHER = "/usr/libexec/mtbe-calculator/mtbe-launch"

WORKED_EXAMPLE = fixture("carryover/worked-example")
BLANK_FIRST_RUN = b'"","0.00",0\r\n' * 4


def run(*command, **kwargs):
    return subprocess.run(command, capture_output=True, text=True, timeout=120, **kwargs)


def png_size(path):
    header = path.read_bytes()[:24]
    if header[:8] != b"\x89PNG\r\n\x1a\n":
        return None
    return struct.unpack(">II", header[16:24])


def desktop_entry(path):
    entry = configparser.ConfigParser(interpolation=None)
    entry.optionxform = str
    entry.read(path)
    return entry["Desktop Entry"]


class PackageTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.scratch = tempfile.TemporaryDirectory(prefix="mtbe-package-")
        root = Path(cls.scratch.name)
        built = run("cpack", "--config", str(BUILD_DIR / "CPackConfig.cmake"), "-G", "DEB",
                    "-B", str(root / "deb"))
        if built.returncode != 0:
            raise RuntimeError("cpack failed:\n" + built.stdout + built.stderr)
        (cls.deb,) = (root / "deb").glob("*.deb")
        cls.root = root / "unpacked"
        subprocess.run(["dpkg-deb", "-x", str(cls.deb), str(cls.root)], check=True)
        cls.usr = cls.root / "usr"

    @classmethod
    def tearDownClass(cls):
        cls.scratch.cleanup()

    def expected_files(self):
        files = {f"bin/{program}" for program in PROGRAMS}
        files.add(LAUNCHER.removeprefix("/usr/"))
        files |= {f"share/man/man1/{program}.1.gz" for program in PROGRAMS}
        files |= {f"share/doc/mtbe-calculator/{name}" for name in ("copyright", "changelog.gz")}
        files |= {f"share/applications/{DESKTOP_ENTRIES[program]}.desktop"
                  for program in PROGRAMS}
        files |= {f"share/icons/hicolor/{size}x{size}/apps/{APP_ID}.png" for size in ICON_SIZES}
        files.add(f"share/icons/hicolor/scalable/apps/{APP_ID}.svg")
        files |= {f"share/metainfo/{DESKTOP_ENTRIES[program]}.metainfo.xml"
                  for program in PROGRAMS}
        files.add(f"share/mime/packages/{DESKTOP_ENTRIES['mtbe-history']}.xml")
        return files

    def test_files_land_where_the_desktop_looks_for_them(self):
        unpacked = {str(path.relative_to(self.root)) for path in self.root.rglob("*")
                    if not path.is_dir()}
        self.assertEqual(unpacked, {"usr/" + name for name in self.expected_files()},
                         "exactly the programs and their desktop files, all under /usr")
        for name in [LAUNCHER.removeprefix("/usr/"), *(f"bin/{program}" for program in PROGRAMS)]:
            with self.subTest(executable=name):
                self.assertTrue(os.access(self.usr / name, os.X_OK))
        for size in ICON_SIZES:
            with self.subTest(icon=size):
                icon = self.usr / f"share/icons/hicolor/{size}x{size}/apps/{APP_ID}.png"
                self.assertEqual(png_size(icon), (size, size))
        svg = (self.usr / f"share/icons/hicolor/scalable/apps/{APP_ID}.svg").read_text()
        self.assertIn("<svg", svg)

    def test_icons_are_drawn_not_blown_up(self):
        # A bitmap scaled up in blocks has a handful of colours; a drawing rendered at 256 px
        # has smooth edges, so many shades where the drop's outline crosses pixels.
        icon = self.usr / f"share/icons/hicolor/256x256/apps/{APP_ID}.png"
        colours = run("convert", str(icon), "-format", "%k", "info:").stdout.strip()
        self.assertGreater(int(colours), 20, "distinct colours in the 256 px icon")

    def test_lintian_finds_no_error_or_warning(self):
        checked = run("lintian", "--pedantic", "--display-info", "--no-tag-display-limit",
                      str(self.deb))
        tags = [line for line in checked.stdout.splitlines() if re.match(r"^[EWIPXO]: ", line)]
        serious = [line for line in tags if line[0] in "EW"]
        self.assertEqual(serious, [], checked.stdout + checked.stderr)
        self.assertIn(checked.returncode, (0, 1), checked.stderr)
        self.assertNotIn("error", checked.stderr.lower(), "lintian itself ran")
        if tags:
            print("\n".join(["lintian, informational only:", *tags]), file=sys.stderr)

    def test_manual_pages_render_without_warnings(self):
        for program in PROGRAMS:
            with self.subTest(program=program):
                page = self.usr / f"share/man/man1/{program}.1.gz"
                shown = run("man", "--warnings", "-E", "UTF-8", "-l", "-Tutf8", "-Z", str(page),
                            env=dict(os.environ, MANWIDTH="80", MANROFFSEQ=""))
                self.assertEqual((shown.returncode, shown.stderr), (0, ""))
                shown = run("man", "-l", str(page), env=dict(os.environ, MANWIDTH="80"))
                text = re.sub(".\b", "", shown.stdout) # the bold and underlined letters
                self.assertRegex(text, rf"NAME\s+{program} - ")
                self.assertIn("--version", text)

    def test_programs_have_no_runpath(self):
        for program in PROGRAMS:
            with self.subTest(program=program):
                dynamic = run("readelf", "-d", str(self.usr / "bin" / program)).stdout
                self.assertTrue("RUNPATH" not in dynamic and "RPATH" not in dynamic)

    @unittest.skipUnless(HARDENED, "the build was not asked for Debian's hardening flags")
    def test_programs_are_hardened(self):
        for program in PROGRAMS:
            binary = str(self.usr / "bin" / program)
            dynamic = run("readelf", "-d", binary).stdout
            headers = run("readelf", "-lW", binary).stdout
            symbols = run("readelf", "--dyn-syms", "-W", binary).stdout
            table = [
                ("bind now", "BIND_NOW" in dynamic or re.search(r"FLAGS_1.*\bNOW\b", dynamic)),
                ("read-only relocations", "GNU_RELRO" in headers),
                ("stack protector", "__stack_chk_fail" in symbols),
                ("position independent", "DYN (" in run("readelf", "-hW", binary).stdout),
            ]
            for name, holds in table:
                with self.subTest(program=program, check=name):
                    self.assertTrue(holds)

    def test_desktop_entries_are_valid_and_point_at_installed_files(self):
        for program in PROGRAMS:
            with self.subTest(program=program):
                path = self.usr / f"share/applications/{DESKTOP_ENTRIES[program]}.desktop"
                checked = run("desktop-file-validate", str(path))
                self.assertEqual(checked.returncode, 0, checked.stdout + checked.stderr)
                self.assertEqual(checked.stdout.strip(), "", "no warnings either")
                entry = self.menu_entry(program)
                # The history takes the file a file manager opens with it.
                opens = ["%f"] if program == "mtbe-history" else []
                self.assertEqual(shlex.split(entry["Exec"]), [LAUNCHER, program, *opens])
                self.assertTrue((self.usr / "bin" / entry["TryExec"]).is_file())
                self.assertEqual(entry["Name"], {"mtbe-calculator": "MTBE Calculator",
                                                 "mtbe-history": "MTBE Delivery History"}[program])
                for size in ICON_SIZES:
                    icon = f"share/icons/hicolor/{size}x{size}/apps/{entry['Icon']}.png"
                    self.assertTrue((self.usr / icon).is_file(), icon)

    def test_file_managers_open_log_dat_with_the_history(self):
        entry = self.menu_entry("mtbe-history")
        self.assertEqual(entry["MimeType"], f"{LOG_TYPE};")
        self.assertEqual(entry["StartupNotify"], "true")
        # The database a desktop builds from the package's type: the name log.dat, and no
        # other .dat file, is the delivery log.
        with tempfile.TemporaryDirectory() as scratch:
            mime = Path(scratch) / "mime"
            shutil.copytree(self.usr / "share/mime", mime)
            built = run("update-mime-database", str(mime))
            self.assertEqual(built.returncode, 0, built.stdout + built.stderr)
            globs = (mime / "globs2").read_text().splitlines()
        self.assertIn(f"60:{LOG_TYPE}:log.dat", globs)
        self.assertEqual([line for line in globs if line.endswith("*.dat")], [],
                         "no pattern claims every .dat file")

    def test_metainfo_is_valid_together_with_the_files_it_names(self):
        # validate-tree also checks that the desktop entry the metainfo launches is there.
        checked = run("appstreamcli", "validate-tree", "--no-net", str(self.root))
        self.assertEqual(checked.returncode, 0, checked.stdout + checked.stderr)
        shown = []
        # Each program is a component of its own, which software centres list side by side.
        for program in PROGRAMS:
            with self.subTest(program=program):
                name = f"{DESKTOP_ENTRIES[program]}.metainfo.xml"
                self.assertIn(name, checked.stdout, "the metainfo was found")
                text = (self.usr / "share/metainfo" / name).read_text()
                self.assertIn(f"<binary>{program}</binary>", text)
                self.assertIn(f"<launchable type=\"desktop-id\">{DESKTOP_ENTRIES[program]}"
                              ".desktop</launchable>", text)
                self.assertRegex(text, r'<url type="homepage">https://[^<]+</url>')
                self.assertRegex(text, r"<project_license>[^<]+</project_license>")
                shown += re.findall(r"<image>[^<]*/screenshots/([^<]+\.png)</image>", text)
        self.assertIn(f"<mediatype>{LOG_TYPE}</mediatype>",
                      (self.usr / f"share/metainfo/{DESKTOP_ENTRIES['mtbe-history']}"
                       ".metainfo.xml").read_text())
        readme = (Path(__file__).parents[2] / "README.md").read_text()
        pictures = re.findall(r"\(docs/screenshots/([^)]+\.png)\)", readme)
        self.assertEqual(sorted(shown), sorted(pictures), "the README's screenshots")

    def test_dependencies_cover_every_library_the_programs_load(self):
        depends = run("dpkg-deb", "-f", str(self.deb), "Depends").stdout
        named = {part.split()[0] for part in depends.replace("|", ",").split(",") if part.strip()}
        for package in ("libqt6widgets6", "libqt6printsupport6", "fonts-liberation"):
            with self.subTest(package=package):
                self.assertIn(package, named)
        self.assertEqual(run("dpkg-deb", "-f", str(self.deb), "Recommends").stdout.strip(),
                         "cups-daemon | cups")
        for package in sorted(named):
            with self.subTest(known_package=package):
                self.assertEqual(run("dpkg-query", "-W", package).returncode, 0,
                                 "a Debian package of that name exists")
        for program in PROGRAMS:
            for library in self.needed_libraries(self.usr / "bin" / program):
                with self.subTest(program=program, library=library):
                    self.assertIn(self.owning_package(library), named)

    @staticmethod
    def needed_libraries(binary):
        dynamic = run("readelf", "-d", str(binary)).stdout
        names = [line.split("[")[1].rstrip("]") for line in dynamic.splitlines()
                 if "(NEEDED)" in line]
        cache = run("ldconfig", "-p").stdout.splitlines()
        return [next((line.split("=>")[1].strip() for line in cache
                      if line.split()[0] == name and "x86-64" in line), name)
                for name in names]

    @staticmethod
    def owning_package(library):
        # dpkg records a library under /lib or /usr/lib, whichever its package ships.
        merged = library[4:] if library.startswith("/usr/") else "/usr" + library
        for path in (library, merged):
            found = run("dpkg", "-S", path)
            if found.returncode == 0:
                return found.stdout.split(":")[0]
        return None

    def run_window(self, session, command, cwd, env, steps):
        """Starts a program, runs steps(session) on its windows and waits for its end."""
        program = subprocess.Popen(command, cwd=cwd, env=dict(session.env, **env),
                                   stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        try:
            steps(session)
            status = program.wait(timeout=20)
        except subprocess.TimeoutExpired:
            status = "still running 20 s after the last step"
        finally:
            if program.poll() is None:
                program.kill()
            output = program.communicate()[0].decode(errors="replace")
        self.assertEqual(status, 0, output)

    def start_and_exit(self, session, command, cwd, env):
        """Starts the calculator, moves on with "Go" and leaves through "Exit Program"."""
        def steps(session):
            splash = session.settled_window("splash")
            self.assertEqual(session.window_class(splash)[1],
                             self.menu_entry("mtbe-calculator")["StartupWMClass"],
                             "the desktop finds the menu entry of the window by its class")
            session.click(splash, *GO)
            session.click(session.settled_window("MTBE Calculation Form"), *EXIT_PROGRAM)
        self.run_window(session, command, cwd, env, steps)

    def test_program_keeps_its_files_in_its_working_directory(self):
        with tempfile.TemporaryDirectory(prefix="mtbe-workdir-") as workdir:
            folder = Path(workdir)
            (folder / "previous.txt").write_bytes(WORKED_EXAMPLE)
            with XSession() as session:
                self.start_and_exit(session, [str(self.usr / "bin/mtbe-calculator")], folder, {})
            self.assertEqual((folder / "previous.txt").read_bytes(), WORKED_EXAMPLE)
            log = (folder / "log.dat").read_bytes()
            self.assertEqual(len(log), 4 * RECORD_SIZE)
            expected = [(b"Regular 1", 0.0), (b"Premium", 1.0), (b"Mid-grade", -3.0), (b"", 0.0)]
            self.assertEqual([(record.name, record.refills) for record in log_records(log)],
                             [(name.ljust(20), refills) for name, refills in expected])

    def menu_entry(self, program):
        return desktop_entry(self.usr / f"share/applications/{DESKTOP_ENTRIES[program]}.desktop")

    def menu_command(self, program):
        """The menu entry's command, with the launcher as unpacked here, as the desktop menu
        runs it: with no file to open, a field code such as %f stands for nothing."""
        launcher, *args = shlex.split(self.menu_entry(program)["Exec"])
        return [str(self.root) + launcher, *(arg for arg in args if arg != "%f")]

    def test_menu_entries_start_the_programs_in_the_data_folder(self):
        with tempfile.TemporaryDirectory(prefix="mtbe-menu-") as scratch, XSession() as session:
            scratch = Path(scratch)
            (scratch / "home").mkdir()
            (scratch / "start").mkdir()
            env = {"HOME": str(scratch / "home"), "XDG_DATA_HOME": str(scratch / "data"),
                   "PATH": f"{self.usr / 'bin'}:{os.environ['PATH']}"}
            self.start_and_exit(session, self.menu_command("mtbe-calculator"), scratch / "start",
                                env)
            folder = scratch / "data/mtbe-calculator"
            self.assertEqual((folder / "previous.txt").read_bytes(), BLANK_FIRST_RUN)
            self.assertEqual((folder / "log.dat").stat().st_size, 4 * RECORD_SIZE)
            self.assertEqual(sorted(p.name for p in folder.iterdir()), ["log.dat", "previous.txt"])
            self.assertEqual(list((scratch / "start").iterdir()), [])

            def open_and_close(session):
                # The history names the log it shows in its title, then itself.
                window = session.visible_window("log.dat \u2014 MTBE Delivery History")
                self.assertEqual(session.window_class(window)[1],
                                 self.menu_entry("mtbe-history")["StartupWMClass"])
                session.close(window)
            self.run_window(session, self.menu_command("mtbe-history"), scratch / "start",
                            env, open_and_close)


if __name__ == "__main__":
    unittest.main(verbosity=2)
