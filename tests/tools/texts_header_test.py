#!/usr/bin/env python3
"""Runs tools/texts_header.py on small tables: a bad one must stop the build with the
table's line and no traceback, a good one must give literals a compiler reads as meant.

    tests/tools/texts_header_test.py PATH/TO/tools/texts_header.py
"""
import pathlib
import subprocess
import sys
import tempfile
import unittest

SCRIPT = None


def run(table_text: str):
    with tempfile.TemporaryDirectory() as directory:
        table = pathlib.Path(directory) / "texts.tsv"
        table.write_text(table_text, encoding="utf-8")
        header = pathlib.Path(directory) / "out" / "texts.h"
        done = subprocess.run(
            [sys.executable, SCRIPT, str(table), "--section", "program", "--namespace", "texts",
             "--output", str(header)],
            capture_output=True, text=True)
        written = header.read_text(encoding="utf-8") if header.exists() else None
        return done, written


class Refusals(unittest.TestCase):
    CASES = [
        ("a text outside CP932", "[program]\nkFine\tよし\nkHangul\t한\n",
         "texts.tsv:3: kHangul: '한' (U+D55C) has no CP932 form"),
        # The wave dash of a text pasted from elsewhere: CP932 writes it as the full-width
        # tilde, and the program would show that instead.
        ("a look-alike CP932 reads back as another", "[program]\nkWave\t10〜20\n",
         "texts.tsv:2: kWave: '〜' (U+301C) has no CP932 form of its own"),
        ("an unknown escape", "[program]\nkPath\tC:\\Perchling\n", "texts.tsv:2: kPath: unknown escape"),
        ("a name given twice", "[program]\nkTwice\ta\n[system]\nkTwice\tb\n",
         "texts.tsv:4: kTwice is given twice"),
        ("a text before any section", "kLost\tx\n", "texts.tsv:1: a text before the first [section]"),
        ("a line without a tab", "[program]\nkSpaced    x\n", "texts.tsv:2: expected kName, a tab"),
    ]

    def test_each_bad_table_stops_with_its_line(self):
        for name, table, message in self.CASES:
            with self.subTest(name):
                done, written = run(table)
                self.assertNotEqual(done.returncode, 0)
                self.assertIn(message, done.stderr)
                self.assertNotIn("Traceback", done.stderr)
                self.assertIsNone(written, "no header is left for the build to use")


class Literals(unittest.TestCase):
    def test_escapes_and_hex_digits_after_bytes_stay_apart(self):
        done, written = run("[program]\n# a comment\n\nkMenu\tマスコット(&S)\nkLines\ta\\r\\n\\t\\\\\"\n")
        self.assertEqual(done.returncode, 0, done.stderr)
        # ッ is 83 62: the letter b must not be read as part of the escape before it.
        self.assertIn('inline constexpr char kMenu[] = "\\x83}\\x83X\\x83R\\x83""b\\x83g(&S)";', written)
        self.assertIn('// マスコット(&S)\n', written)
        self.assertIn('inline constexpr char kLines[] = "a\\r\\n\\t\\\\\\"";', written)


if __name__ == "__main__":
    SCRIPT = sys.argv.pop(1)
    unittest.main()
