#!/usr/bin/env python3
"""Runs tools/pe_image.py check on the program as linked, on a copy of it with one
section moved off a page of the file, and on an ordinary program linked with the
linker's defaults. Wine maps a section from the file only when it starts on a page
there and reads any other into private memory whole, so the check must pass the first
and name the sections of the others.

    tests/tools/pe_image_test.py PATH/TO/tools/pe_image.py PROGRAM.exe ORDINARY.exe
"""
import pathlib
import struct
import subprocess
import sys
import tempfile
import unittest

SCRIPT = PROGRAM = ORDINARY = None


def check(path):
    done = subprocess.run([sys.executable, SCRIPT, "check", str(path)], capture_output=True, text=True)
    return done.returncode, done.stdout + done.stderr


def section_header(data, wanted):
    """The file offset of the named section's header, read here rather than by the tool."""
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    count, = struct.unpack_from("<H", data, pe + 6)
    optional_size, = struct.unpack_from("<H", data, pe + 20)
    table = pe + 24 + optional_size
    for index in range(count):
        at = table + 40 * index
        if data[at:at + 8].rstrip(b"\0") == wanted:
            return at
    raise AssertionError("no section %s" % wanted.decode())


def moved_off_a_page(data):
    """The resource section's data said to start 512 bytes later, the step of the
    linker's default file alignment; nothing the check reads lies in it."""
    at = section_header(data, b".rsrc") + 20
    pointer, = struct.unpack_from("<I", data, at)
    struct.pack_into("<I", data, at, pointer + 0x200)
    return pointer + 0x200


class SectionsOnPages(unittest.TestCase):
    def test_program_passes_and_others_are_named(self):
        with tempfile.TemporaryDirectory() as directory:
            data = bytearray(pathlib.Path(PROGRAM).read_bytes())
            moved = moved_off_a_page(data)
            copy = pathlib.Path(directory) / "moved.exe"
            copy.write_bytes(data)
            cases = [
                ("the program as linked", PROGRAM, 0, ["sections on pages of the file"], ["off a page"]),
                # The one fault, alone: the protections of the copy are the program's.
                ("one section moved off a page", copy, 1,
                 ["1 section off a page of the file (.rsrc at %#x), so Wine reads it" % moved],
                 ["dependent-load", "ASLR", "DEP", "relocations"]),
                ("an ordinary program", ORDINARY, 1, ["sections off a page of the file (.text at 0x"], []),
            ]
            for what, path, status, present, absent in cases:
                with self.subTest(what):
                    returncode, output = check(path)
                    self.assertEqual(returncode, status, output)
                    for text in present:
                        self.assertIn(text, output)
                    for text in absent:
                        self.assertNotIn(text, output)


if __name__ == "__main__":
    SCRIPT, PROGRAM, ORDINARY = sys.argv[1:4]
    unittest.main(argv=sys.argv[:1])
