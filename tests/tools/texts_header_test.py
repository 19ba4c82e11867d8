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


def run(table_text: str, section="program", english=False):
    with tempfile.TemporaryDirectory() as directory:
        table = pathlib.Path(directory) / "texts.tsv"
        table.write_text(table_text, encoding="utf-8")
        header = pathlib.Path(directory) / "out" / "texts.h"
        done = subprocess.run(
            [sys.executable, SCRIPT, str(table), "--section", section, "--namespace", "texts",
             "--output", str(header)] + (["--english"] if english else []),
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


class EnglishRefusals(unittest.TestCase):
    CASES = [
        ("a text without its English", "[program]\nkBoth\tよし\tGood\nkAlone\tだめ\n",
         "texts.tsv:3: kAlone: has no English text"),
        ("an English text of spaces", "[program]\nkBlank\tだめ\t  \n", "texts.tsv:2: kBlank: has no English text"),
        ("a third text", "[program]\nkThree\tだめ\tNo\tNon\n", "texts.tsv:2: kThree: more than two texts"),
        ("an English text outside CP932", "[program]\nkHangul\tだめ\t한\n",
         "texts.tsv:2: kHangul (English): '한' (U+D55C) has no CP932 form"),
        ("an unknown escape in the English", "[program]\nkPath\tパス\tC:\\Perchling\n",
         "texts.tsv:2: kPath (English): unknown escape"),
    ]

    def test_each_bad_english_stops_with_its_line(self):
        for name, table, message in self.CASES:
            with self.subTest(name):
                done, written = run(table, english=True)
                self.assertNotEqual(done.returncode, 0)
                self.assertIn(message, done.stderr)
                self.assertNotIn("Traceback", done.stderr)
                self.assertIsNone(written)

    def test_a_second_text_where_none_is_wanted_stops_the_build(self):
        done, written = run("[program]\nkTwo\tよし\tGood\n")
        self.assertIn("texts.tsv:2: kTwo: a second text where this section has only one", done.stderr)
        self.assertIsNone(written)

    def test_the_other_sections_english_is_not_looked_at(self):
        done, written = run("[program]\nkOnly\tよし\n[system]\nkSystem\tシステム\n", section="system")
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertNotIn("english", written)


class Literals(unittest.TestCase):
    def test_escapes_and_hex_digits_after_bytes_stay_apart(self):
        done, written = run("[program]\n# a comment\n\nkMenu\tマスコット(&S)\nkLines\ta\\r\\n\\t\\\\\"\n")
        self.assertEqual(done.returncode, 0, done.stderr)
        # ッ is 83 62: the letter b must not be read as part of the escape before it.
        self.assertIn('inline constexpr char kMenu[] = "\\x83}\\x83X\\x83R\\x83""b\\x83g(&S)";', written)
        self.assertIn('// マスコット(&S)\n', written)
        self.assertIn('inline constexpr char kLines[] = "a\\r\\n\\t\\\\\\"";', written)

    def test_english_texts_sit_beside_the_japanese_under_the_same_names(self):
        done, written = run("[program]\nkMenu\tマスコット(&S)\t&Select mascot\nkLine\t行\\n\tA\\nB\n",
                            english=True)
        self.assertEqual(done.returncode, 0, done.stderr)
        japanese, _, rest = written.partition("namespace english {")
        self.assertIn('inline constexpr char kMenu[] = "\\x83}', japanese)
        self.assertIn('inline constexpr char kMenu[] = "&Select mascot";', rest)
        self.assertIn('inline constexpr char kLine[] = "A\\nB";', rest)
        self.assertIn("inline constexpr Choice kMenu{texts::kMenu, texts::english::kMenu};", rest)


if __name__ == "__main__":
    SCRIPT = sys.argv.pop(1)
    unittest.main()
