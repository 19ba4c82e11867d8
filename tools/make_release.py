#!/usr/bin/env python3
"""Writes the release archive that people download:

    make_release.py --version V --exe perchling.exe --pack DIR --guide FILE... --out ZIP
                    [--strip TOOL]

The archive holds one folder, perchling-V-win64/, with the program, the sample pack
(every file of DIR: the definition file, its pictures, the module) and the user's
guides, as .txt with Windows line ends so that Notepad shows them, their "@VERSION@"
written as V (a guide without it is refused: each says which release it is). --strip takes the
debug information out of the program copy (the build keeps it inside the image);
the copy must still pass tools/pe_image.py check. Entries carry a fixed date, so the
same inputs give the same archive.
"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import zipfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import pe_image  # noqa: E402

FIXED_DATE = (2026, 1, 1, 0, 0, 0)


def add(archive, name, data):
    entry = zipfile.ZipInfo(name, FIXED_DATE)
    entry.compress_type = zipfile.ZIP_DEFLATED
    entry.external_attr = 0o644 << 16
    archive.writestr(entry, data)


def guide_text(path, version):
    with open(path, encoding="utf-8") as f:
        text = f.read()
    if "@VERSION@" not in text:
        sys.exit("make_release: %s does not say its version (@VERSION@)" % path)
    text = text.replace("@VERSION@", version)
    # A byte-order mark, so that every Notepad reads the Japanese guide as UTF-8.
    return ("\ufeff" + text.replace("\r\n", "\n").replace("\n", "\r\n")).encode("utf-8")


def program_bytes(exe, strip):
    if not strip:
        with open(exe, "rb") as f:
            return f.read()
    work = tempfile.mkdtemp(prefix="perchling-release-")
    try:
        copy = os.path.join(work, "perchling.exe")
        shutil.copyfile(exe, copy)
        subprocess.run([strip, "--strip-debug", copy], check=True)
        if not pe_image.check(copy):
            sys.exit("make_release: the stripped program lost a protection")
        with open(copy, "rb") as f:
            return f.read()
    finally:
        shutil.rmtree(work, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--version", required=True)
    parser.add_argument("--exe", required=True)
    parser.add_argument("--pack", required=True, help="the sample pack's folder")
    parser.add_argument("--guide", action="append", default=[], help="a guide in Markdown (UTF-8)")
    parser.add_argument("--strip")
    parser.add_argument("--out", required=True)
    args = parser.parse_args()

    folder = "perchling-%s-win64/" % args.version
    os.makedirs(os.path.dirname(os.path.abspath(args.out)), exist_ok=True)
    partial = args.out + ".part"
    with zipfile.ZipFile(partial, "w") as archive:
        add(archive, folder + "perchling.exe", program_bytes(args.exe, args.strip))
        for name in sorted(os.listdir(args.pack)):
            path = os.path.join(args.pack, name)
            if os.path.isfile(path):
                with open(path, "rb") as f:
                    add(archive, folder + name, f.read())
        for guide in args.guide:
            stem = os.path.splitext(os.path.basename(guide))[0]
            add(archive, folder + stem + ".txt", guide_text(guide, args.version))
    os.replace(partial, args.out)


if __name__ == "__main__":
    main()
