"""A fresh wine prefix for one run of the Windows tests, in a temporary folder, with its own
HOME (wine links the user's folders into it), no Mono or Gecko prompts, no .desktop files for
the menus, reporting Windows 10 (Debian's wine reports Windows 7, which the installer refuses),
and the faces of a Windows PC: the bitmap "MS Sans Serif" (wine's copy of it), and
Microsoft Sans Serif and Times New Roman as their metric twins, Liberation Sans and Serif.
Making one takes wine some 15 seconds; a copy of a prefix made before takes a fraction of one.
Programs run in it through env; every wait ends after a time limit."""
import os
import shutil
import subprocess
import tempfile
from pathlib import Path

FACES_REG = ("Windows Registry Editor Version 5.00\r\n\r\n"
             "[HKEY_CURRENT_USER\\Software\\Wine\\Fonts\\Replacements]\r\n"
             '"Microsoft Sans Serif"="Liberation Sans"\r\n'
             '"Times New Roman"="Liberation Serif"\r\n')
BITMAP_MS_SANS_SERIF = Path("/usr/share/wine/fonts/sserife.fon")


def qt_dll_path(qt_bin):
    """WINEPATH for programs that load the Qt DLLs of `qt_bin` and the compiler's runtime."""
    runtime = Path(subprocess.run(["x86_64-w64-mingw32-g++-posix", "-print-file-name=libstdc++-6.dll"],
                                  capture_output=True, text=True, check=True).stdout.strip())
    folders = (Path(qt_bin), runtime.parent, Path("/usr/x86_64-w64-mingw32/lib"))
    return ";".join("Z:" + str(folder).replace("/", "\\") for folder in folders)


class WinePrefix:
    def __init__(self, session_env, wine_path=None, copy_of=None):
        self.copy_of = copy_of
        self.work = Path(tempfile.mkdtemp(prefix="mtbe-wine-"))
        self.prefix = self.work / "prefix"
        self.env = dict(session_env, HOME=str(self.work / "home"), WINEPREFIX=str(self.prefix),
                        WINEDEBUG="-all",
                        WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d")
        if wine_path:
            self.env["WINEPATH"] = wine_path
        (self.work / "home").mkdir()

    def __enter__(self):
        if self.copy_of:
            shutil.copytree(self.copy_of, self.prefix, symlinks=True)
            return self
        try:
            self.run("wine", "wineboot", "--init", timeout=120)
            self.set_windows_version("win10")
            if not BITMAP_MS_SANS_SERIF.exists():
                raise RuntimeError(f"{BITMAP_MS_SANS_SERIF} is missing: install fonts-wine")
            shutil.copy(BITMAP_MS_SANS_SERIF, self.prefix / "drive_c/windows/Fonts")
            faces = self.work / "faces.reg"
            faces.write_text(FACES_REG)
            self.run("wine", "regedit", "/S", self.windows_path(faces), timeout=60)
            self.run("wineserver", "-w", timeout=60)
        except BaseException:
            self.__exit__()
            raise
        return self

    def __exit__(self, *exc):
        subprocess.run(["wineserver", "-k"], env=self.env, timeout=20, capture_output=True)
        shutil.rmtree(self.work, ignore_errors=True)

    def run(self, *command, timeout=60, check=True):
        """A program in this prefix run to its end (wine, wineserver, winepath...)."""
        return subprocess.run([str(part) for part in command], env=self.env, timeout=timeout,
                              check=check, capture_output=True, text=True, errors="replace")

    def start(self, command, cwd, log, extra_env=None):
        """A program of this prefix started and left running, its output going to `log`."""
        with open(log, "wb") as output:
            return subprocess.Popen([str(part) for part in command], cwd=cwd,
                                    env=dict(self.env, **(extra_env or {})), stdout=output,
                                    stderr=subprocess.STDOUT)

    def set_windows_version(self, version):
        """The Windows version wine reports, as winecfg names it: win7, win10..."""
        self.run("wine", "winecfg", "/v", version)

    def map_drive(self, letter, folder):
        """Drive `letter`: of Windows shows `folder`."""
        os.symlink(folder, self.prefix / "dosdevices" / f"{letter.lower()}:")

    def windows_path(self, path):
        return self.run("winepath", "-w", path).stdout.strip()

    def unix_path(self, windows_path):
        return Path(self.run("winepath", "-u", windows_path).stdout.strip())
