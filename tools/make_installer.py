#!/usr/bin/env python3
"""Writes the per-user installer beside the release archive:

    make_installer.py --zip ZIP --version V --wxs installer/perchling.wxs
                      --actions DLL --icon ICO --wixl WIXL --msibuild MSIBUILD --out MSI

The installer holds the archive's files as they are (so both give the same program,
pack and guides) and installs them into the user's local programs folder. The product
code follows from the version: one version is one product, and the next one replaces
it (a major upgrade). The list of installed programs shows the files' size (ARPSIZE). wixl builds it from the WiX source with the archive's files in a
generated include, files.wxi; msibuild (msitools) then adds the rows wixl has no
element for.
"""
import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile
import uuid
import zipfile
from xml.sax.saxutils import quoteattr

# Names the product codes of all versions; never change it.
PRODUCT_CODES = uuid.UUID("8d4f1b7a-52e3-4c09-b6a1-3f9e0c27d845")
# The file the shortcut and the custom action refer to.
PROGRAM = "perchling.exe"


def product_code(version):
    return str(uuid.uuid5(PRODUCT_CODES, "Perchling " + version)).upper()


def check_version(version):
    # Windows Installer compares major.minor.build, each within its own bound.
    parts = version.split(".")
    bounds = (255, 255, 65535)
    if not 1 <= len(parts) <= 3 or not all(re.fullmatch(r"[0-9]+", p) for p in parts) or \
            any(int(p) > bound for p, bound in zip(parts, bounds)):
        sys.exit("make_installer: %s is no version Windows Installer takes" % version)


def unpack(archive, into):
    """The archive's one folder, unpacked, and the names of its files."""
    with zipfile.ZipFile(archive) as release:
        names = release.namelist()
        folders = {name.split("/")[0] for name in names}
        files = [name.split("/", 1)[1] for name in names if not name.endswith("/")]
        if len(folders) != 1 or any("/" in name or not name for name in files):
            sys.exit("make_installer: %s is not one flat folder" % archive)
        release.extractall(into)
    if PROGRAM not in files:
        sys.exit("make_installer: %s holds no %s" % (archive, PROGRAM))
    return os.path.join(into, folders.pop()), sorted(files)


def file_id(name, taken):
    """A WiX identifier for the file: the name where it is one, unique in any case."""
    ident = re.sub(r"[^A-Za-z0-9_.]", "_", name)
    if not re.match(r"[A-Za-z_]", ident):
        ident = "_" + ident
    base, serial = ident, 1
    while ident.lower() in taken:
        serial += 1
        ident = "%s_%d" % (base, serial)
    taken.add(ident.lower())
    return ident


def files_include(folder, names):
    taken = {PROGRAM}
    lines = ['<?xml version="1.0" encoding="utf-8"?>', "<Include>"]
    for name in names:
        ident = PROGRAM if name == PROGRAM else file_id(name, taken)
        lines.append("  <File Id=%s Name=%s Source=%s />" % (
            quoteattr(ident), quoteattr(name), quoteattr(folder + "/" + name)))
    lines.append("</Include>")
    return "\n".join(lines) + "\n"


# Rows wixl cannot write (it has no RemoveFile element): the report /CHECK writes beside
# the program goes when the product is removed (InstallMode 2), so the folder can go too.
EXTRA_ROWS = [
    "INSERT INTO `RemoveFile` (`FileKey`, `Component_`, `FileName`, `DirProperty`, `InstallMode`) "
    "VALUES ('RemoveCheckReport', 'Program', 'perchling-check.txt', 'INSTALLDIR', 2)",
]


def size_in_kb(folder, names):
    """The installed files' size as the list of installed programs shows it (ARPSIZE)."""
    total = sum(os.path.getsize(os.path.join(folder, name)) for name in names)
    return (total + 1023) // 1024


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--zip", required=True, help="the release archive")
    parser.add_argument("--version", required=True)
    parser.add_argument("--wxs", required=True, help="the installer's WiX source")
    parser.add_argument("--actions", required=True, help="the custom action library")
    parser.add_argument("--icon", required=True, help="the program's icon, for the list of programs")
    parser.add_argument("--wixl", default="wixl")
    parser.add_argument("--msibuild", default="msibuild")
    parser.add_argument("--out", required=True)
    args = parser.parse_args()
    check_version(args.version)

    out = os.path.abspath(args.out)
    # wixl takes the files' paths relative to the source, so everything lies in one folder.
    work = tempfile.mkdtemp(prefix="perchling-installer-")
    try:
        folder, names = unpack(args.zip, os.path.join(work, "files"))
        size = size_in_kb(folder, names)
        folder = os.path.relpath(folder, work)
        with open(os.path.join(work, "files.wxi"), "w", encoding="utf-8") as include:
            include.write(files_include(folder, names))
        shutil.copyfile(args.wxs, os.path.join(work, "perchling.wxs"))
        shutil.copyfile(args.actions, os.path.join(work, "actions.dll"))
        shutil.copyfile(args.icon, os.path.join(work, "perchling.ico"))
        os.makedirs(os.path.dirname(out), exist_ok=True)
        partial = out + ".part"
        subprocess.run([args.wixl, "--arch", "x64", "-D", "Version=" + args.version,
                        "-D", "ProductCode=" + product_code(args.version),
                        "-D", "SourceDir=" + folder, "-D", "ActionsDll=actions.dll",
                        "-D", "IconFile=perchling.ico", "-D", "ArpSize=%d" % size,
                        "-o", partial, "perchling.wxs"], cwd=work, check=True)
        for row in EXTRA_ROWS:
            subprocess.run([args.msibuild, partial, "-q", row], check=True)
        os.replace(partial, out)
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
