#!/usr/bin/python3
"""The desktop launcher: which data folder it starts the programs in, and what it refuses.

The launcher under test is the one that gets installed; a copy of it sits in
libexec/mtbe-calculator/ as installed, and stand-in programs in bin/ beside libexec report
the folder they were started in and the arguments they received."""
import json
import os
import shutil
import subprocess
import tempfile
import unittest
from pathlib import Path

LAUNCHER = Path(os.environ.get("MTBE_LAUNCHER",
                               Path(__file__).parents[2] / "packaging/mtbe-launch"))
PROGRAMS = ("mtbe-calculator", "mtbe-history")

STAND_IN = """#!/usr/bin/python3
import json, os, sys
with open(os.environ["REPORT"], "w") as report:
    json.dump({"program": os.path.basename(sys.argv[0]), "cwd": os.getcwd(),
               "args": sys.argv[1:]}, report)
"""


class LauncherTest(unittest.TestCase):
    def setUp(self):
        self.root = Path(tempfile.mkdtemp(prefix="mtbe-launch-"))
        self.addCleanup(shutil.rmtree, self.root)
        self.bin = self.root / "bin"
        self.bin.mkdir()
        self.libexec = self.root / "libexec/mtbe-calculator"
        self.libexec.mkdir(parents=True)
        shutil.copy(LAUNCHER, self.libexec / "mtbe-launch")
        for program in PROGRAMS:
            path = self.bin / program
            path.write_text(STAND_IN)
            path.chmod(0o755)
        self.home = self.root / "home"
        self.home.mkdir()
        self.start = self.root / "start"
        self.start.mkdir()
        self.report = self.root / "report.json"

    def launch(self, *args, launcher=None, **env_changes):
        env = {"PATH": os.environ["PATH"], "HOME": str(self.home), "REPORT": str(self.report)}
        for name, value in env_changes.items():
            if value is None:
                env.pop(name, None)
            else:
                env[name] = value
        if self.report.exists():
            self.report.unlink()
        command = [str(launcher or self.libexec / "mtbe-launch"), *args]
        return subprocess.run(command, cwd=self.start, env=env, capture_output=True, text=True,
                              timeout=30)

    def reported(self):
        return json.loads(self.report.read_text())

    def test_data_folder_follows_xdg_data_home(self):
        xdg = str(self.root / "xdg")
        default = str(self.home / ".local/share/mtbe-calculator")
        table = [
            ("absolute XDG_DATA_HOME", xdg, xdg + "/mtbe-calculator"),
            ("XDG_DATA_HOME unset", None, default),
            ("XDG_DATA_HOME empty", "", default),
            ("relative XDG_DATA_HOME is ignored", "data", default),
            ("XDG_DATA_HOME with spaces", xdg + "/my data", xdg + "/my data/mtbe-calculator"),
        ]
        for program in PROGRAMS:
            for name, xdg_data_home, folder in table:
                with self.subTest(program=program, case=name):
                    result = self.launch(program, XDG_DATA_HOME=xdg_data_home)
                    self.assertEqual(result.returncode, 0, result.stderr)
                    self.assertEqual(self.reported(),
                                     {"program": program, "cwd": folder, "args": []})
                    self.assertEqual(list(self.start.iterdir()), [],
                                     "nothing is created in the folder the launcher starts in")

    def test_existing_data_folder_is_kept(self):
        folder = self.home / ".local/share/mtbe-calculator"
        folder.mkdir(parents=True)
        (folder / "previous.txt").write_bytes(b'"Regular 1","0.00",0\r\n')
        result = self.launch("mtbe-calculator", XDG_DATA_HOME=None)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(self.reported()["cwd"], str(folder))
        self.assertEqual((folder / "previous.txt").read_bytes(), b'"Regular 1","0.00",0\r\n')

    def test_arguments_reach_the_program_unchanged(self):
        args = ["--csv", "/tmp/a file with spaces.dat", "", "*", "$HOME"]
        result = self.launch("mtbe-history", *args)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(self.reported()["args"], args)

    def test_program_is_found_beside_the_real_launcher(self):
        elsewhere = self.root / "links"
        elsewhere.mkdir()
        (elsewhere / "mtbe-launch").symlink_to(self.libexec / "mtbe-launch")
        table = [
            ("through a symbolic link", elsewhere / "mtbe-launch"),
            ("by a relative path", Path("../libexec/mtbe-calculator/mtbe-launch")),
        ]
        for name, launcher in table:
            with self.subTest(case=name):
                result = self.launch("mtbe-calculator", launcher=launcher)
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertEqual(self.reported()["program"], "mtbe-calculator")

    def test_refusals_start_nothing(self):
        blocked_home = self.root / "blocked"
        (blocked_home / ".local/share").mkdir(parents=True)
        (blocked_home / ".local/share/mtbe-calculator").write_text("a file, not a folder")
        table = [
            ("no program named", [], {}, 2),
            ("unknown program", ["sh", "-c", "true"], {}, 2),
            ("program given as a path", ["./mtbe-calculator"], {}, 2),
            ("no HOME and no XDG_DATA_HOME", ["mtbe-calculator"],
             {"HOME": None, "XDG_DATA_HOME": None}, None),
            ("data folder blocked by a file", ["mtbe-calculator"],
             {"HOME": str(blocked_home), "XDG_DATA_HOME": None}, None),
        ]
        for name, args, env, status in table:
            with self.subTest(case=name):
                result = self.launch(*args, **env)
                self.assertNotEqual(result.returncode, 0)
                if status is not None:
                    self.assertEqual(result.returncode, status)
                self.assertNotEqual(result.stderr.strip(), "", "the refusal says why")
                self.assertFalse(self.report.exists(), "no program was started")


if __name__ == "__main__":
    unittest.main(verbosity=2)
