#!/usr/bin/env python3
"""Runs e2e test programs against the release archive as a user unpacks it:

    release_run.py --zip ZIP --emulator WINE --results DIR PROGRAM[:FILTER]...

Unpacks ZIP into a fresh temporary folder and runs each test program (under the
emulator) with PERCHLING_EXE naming the unpacked perchling.exe and PERCHLING_PACK_DIR
its folder, so the tests drive the released program and its sample pack. FILTER is a
GoogleTest filter. Each program writes its results to DIR/release_NAME.xml. First the
archive's one version is checked: its name, its folder and each guide's title agree.
Ends with 77 when every program skipped all its tests, 1 when one failed.
"""
import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile
import zipfile

SKIPPED = 77


def unpack(archive, into):
    with zipfile.ZipFile(archive) as release:
        for entry in release.namelist():
            # The archive is ours, but a path out of the folder would still be wrong.
            if entry.startswith("/") or ".." in entry.split("/"):
                sys.exit("release_run: %s holds the path %s" % (archive, entry))
        release.extractall(into)
    programs = [os.path.join(root, "perchling.exe") for root, _, files in os.walk(into)
                if "perchling.exe" in files]
    if len(programs) != 1:
        sys.exit("release_run: %s holds %d perchling.exe" % (archive, len(programs)))
    return programs[0]


def check_version(archive, program):
    """The version in the archive's name is its folder's and every guide's."""
    named = re.fullmatch(r"perchling-(\d+\.\d+\.\d+)-win64\.zip", os.path.basename(archive))
    if not named:
        sys.exit("release_run: %s is not named perchling-VERSION-win64.zip" % archive)
    version = named.group(1)
    folder = os.path.dirname(program)
    if os.path.basename(folder) != "perchling-%s-win64" % version:
        sys.exit("release_run: the folder %s is not of version %s" % (folder, version))
    guides = [name for name in os.listdir(folder) if name.startswith("guide-")]
    if len(guides) != 2:
        sys.exit("release_run: %d guides in %s" % (len(guides), folder))
    for guide in guides:
        with open(os.path.join(folder, guide), encoding="utf-8-sig") as f:
            title = f.readline()
        if not title.startswith("# Perchling %s " % version):
            sys.exit("release_run: %s does not name version %s: %r" % (guide, version, title))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--zip", required=True)
    parser.add_argument("--emulator", default="")
    parser.add_argument("--results", required=True)
    parser.add_argument("programs", nargs="+")
    args = parser.parse_args()

    work = tempfile.mkdtemp(prefix="perchling-release-run-")
    try:
        program = unpack(args.zip, work)
        check_version(args.zip, program)
        environment = dict(os.environ, PERCHLING_EXE=program,
                           PERCHLING_PACK_DIR=os.path.dirname(program))
        # Under Wine a results path is taken relative to the working folder.
        results = os.path.relpath(args.results, os.getcwd())
        codes = []
        for entry in args.programs:
            test, _, test_filter = entry.partition(":")
            stem = os.path.splitext(os.path.basename(test))[0]
            environment["GTEST_OUTPUT"] = "xml:%s/release_%s.xml" % (results, stem)
            command = ([args.emulator] if args.emulator else []) + [test]
            if test_filter:
                command.append("--gtest_filter=" + test_filter)
            print("== %s against %s" % (" ".join(command), program), flush=True)
            codes.append(subprocess.run(command, env=environment).returncode)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    if all(code == SKIPPED for code in codes):
        return SKIPPED
    return 0 if all(code in (0, SKIPPED) for code in codes) else 1


if __name__ == "__main__":
    sys.exit(main())
