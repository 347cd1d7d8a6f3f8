#!/usr/bin/python3
"""Signing, with a certificate made here for the run (openssl): packaging/windows/make-installer
given MTBE_SIGN_PKCS12 and MTBE_SIGN_PASSWORD_FILE signs every program and DLL of the zip, the
installer, and the uninstaller the installer writes (installed under wine to see it); each
passes osslsigncode verify against that certificate. Usage: signing.py BUILD_FOLDER"""
import os
import subprocess
import sys
import tempfile
import zipfile
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "support"))
from wineprefix import WinePrefix  # noqa: E402
from xsession import XSession  # noqa: E402

MAKE_INSTALLER = Path(__file__).resolve().parents[2] / "packaging/windows/make-installer"


def test_certificate(folder):
    key, certificate, password = folder / "key.pem", folder / "cert.pem", folder / "password"
    subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2",
                    "-subj", "/CN=MTBE Calculator test signer", "-addext",
                    "extendedKeyUsage=codeSigning", "-keyout", key, "-out", certificate],
                   check=True, capture_output=True)
    password.write_text("test password\n")
    pkcs12 = folder / "signer.p12"
    subprocess.run(["openssl", "pkcs12", "-export", "-inkey", key, "-in", certificate,
                    "-out", pkcs12, "-passout", f"file:{password}"], check=True)
    return pkcs12, password, certificate


def unsigned(files, certificate):
    """Those of the files that osslsigncode does not verify as signed by the certificate."""
    return [str(file) for file in files if subprocess.run(
        ["osslsigncode", "verify", "-CAfile", certificate, "-in", file],
        capture_output=True).returncode != 0]


def main(build):
    with tempfile.TemporaryDirectory(prefix="mtbe-signing-") as work:
        work = Path(work)
        pkcs12, password, certificate = test_certificate(work)
        env = dict(os.environ, MTBE_SIGN_PKCS12=str(pkcs12), MTBE_SIGN_PASSWORD_FILE=str(password))
        env.pop("MTBE_SIGN_TIMESTAMP_URL", None)
        installer, zip_file = subprocess.run([MAKE_INSTALLER, build, work / "dist"], env=env,
                                             check=True, capture_output=True,
                                             text=True).stdout.split()
        with zipfile.ZipFile(zip_file) as packed:
            packed.extractall(work / "zip")
        binaries = [path for path in (work / "zip").rglob("*") if path.suffix in (".exe", ".dll")]
        with XSession() as session, WinePrefix(session.env) as wine:
            if wine.run("wine", installer, "/S", timeout=120, check=False).returncode != 0:
                sys.exit("FAIL: the signed installer did not install")
            uninstaller = wine.prefix / "drive_c/Program Files/MTBE Calculator/uninstall.exe"
            failed = unsigned([installer, uninstaller, *binaries], certificate)
        names = {path.name for path in binaries}
        if failed or not {"mtbe-calculator.exe", "mtbe-history.exe", "Qt6Core.dll"} <= names:
            sys.exit(f"FAIL: not signed: {failed}; in the zip: {sorted(names)}")
    print(f"PASS: the installer, the uninstaller and {len(binaries)} programs and DLLs signed")


if __name__ == "__main__":
    main(Path(sys.argv[1]).resolve())
