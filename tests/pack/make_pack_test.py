#!/usr/bin/env python3
"""Checks tools/make-pack: the module it links holds resources and nothing that could
run, with the descriptions the program reads; the definition-file text is the CP932 the
program reads; a bad pack is refused by name and writes nothing; the committed sample
definition file is what make-pack writes from the sample pack.

    make_pack_test.py --source-dir DIR [--windres TOOL --ld TOOL]

Without the resource compiler and linker the module checks are skipped.
"""
import argparse
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest

ARGS = None
FIXTURE_BMP = "tests/fixtures/modules/sample_image.bmp"


def source(relative):
    return os.path.join(ARGS.source_dir, relative)


def make_pack(*arguments):
    return subprocess.run([sys.executable, source("tools/make-pack"), *arguments],
                          capture_output=True, text=True)


def bmp_header(width, height, bits=24, compression=0):
    """A bitmap file of that size whose pixels are zero."""
    stride = (width * bits + 31) // 32 * 4
    pixels = bytes(stride * min(height, 4))  # enough for the header checks to be reached
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, bits, compression, 0, 0, 0, 0, 0)
    return struct.pack("<2sIHHI", b"BM", 54 + len(pixels), 0, 0, 54) + info + pixels


def module_strings(module):
    """The string table of a module, decompiled by the resource compiler."""
    text = subprocess.run([ARGS.windres, "-i", module, "-O", "rc"], capture_output=True,
                          text=True, check=True).stdout
    strings = {}
    for number, wide, body in re.findall(r'^\s*(\d+), (L?)"(.*)"$', text, re.M):
        if wide:
            body = re.sub(r"\\x([0-9a-fA-F]{4})", lambda m: chr(int(m.group(1), 16)), body)
        strings[int(number)] = body
    return strings


class PackFolder(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="make-pack-test-")
        shutil.copyfile(source(FIXTURE_BMP), self.path("bird.bmp"))
        shutil.copyfile(source(FIXTURE_BMP), self.path("bird_mask.bmp"))

    def tearDown(self):
        shutil.rmtree(self.folder, ignore_errors=True)

    def path(self, name):
        return os.path.join(self.folder, name)

    def write(self, name, data):
        with open(self.path(name), "wb" if isinstance(data, bytes) else "w", **(
                {} if isinstance(data, bytes) else {"encoding": "utf-8"})) as f:
            f.write(data)
        return self.path(name)

    def pack(self, characters):
        return self.write("test.pack", "Pack: Test birds\n" + characters)


TWO_CHARACTERS = """
Character: ソラ
\tImageFile: bird.bmp
\tTransColor: 255,0,255
\tBaseSize: 9,69+69,76
\tDefCorner: 2
Character: Masked
\tImageFile: bird.bmp
\tMaskFile: bird_mask.bmp
"""


class Module(PackFolder):
    def setUp(self):
        if not (ARGS.windres and ARGS.ld):
            self.skipTest("no resource compiler and linker for Windows modules")
        super().setUp()

    def test_the_module_holds_resources_alone_with_the_descriptions(self):
        module = self.path("birds.dll")
        result = make_pack(self.pack(TWO_CHARACTERS), "--module", module,
                           "--windres", ARGS.windres, "--ld", ARGS.ld)
        self.assertEqual(result.returncode, 0, result.stderr)
        check = subprocess.run([sys.executable, source("tools/pe_image.py"), "resource-only", module],
                               capture_output=True, text=True)
        self.assertEqual(check.returncode, 0, check.stdout + check.stderr)
        self.assertEqual(module_strings(module), {
            1: "2,3",
            2: "ソラ/IDB_CHARACTER1//255,0,255/9,69+69,76//2",
            3: "Masked/IDB_CHARACTER2/IDB_CHARACTER2MASK",
        })

    def test_the_check_refuses_a_module_linked_with_the_default_layout(self):
        # What the linker makes without make-pack's layout: an empty constructor list in
        # a code section and an empty import table. The check must see both.
        script = self.write("plain.rc", '1 BITMAP "bird.bmp"\n')
        objects, module = self.path("plain.o"), self.path("plain.dll")
        subprocess.run([ARGS.windres, "-F", "pe-x86-64", "-I", self.folder, "-O", "coff", "-o",
                        objects, script], check=True)
        subprocess.run([ARGS.ld, "--dll", "-e", "0", "-o", module, objects], check=True)
        check = subprocess.run([sys.executable, source("tools/pe_image.py"), "resource-only", module],
                               capture_output=True, text=True)
        self.assertEqual(check.returncode, 1)
        self.assertIn("holds code", check.stdout)
        self.assertIn("an import table", check.stdout)


class DefinitionFile(PackFolder):
    def test_sections_are_cp932_with_tab_keys_and_windows_paths(self):
        self.write("bird.png", b"\x89PNG\r\n\x1a\n" + struct.pack(">I4sII", 13, b"IHDR", 640, 80) + bytes(5))
        os.makedirs(self.path("art"))
        shutil.copyfile(self.path("bird.bmp"), self.path(os.path.join("art", "sora.bmp")))
        pack = self.pack("Character: ペル\nImageFile: bird.png\nFrames: 8\nFrameTime: 125\n"
                         "Character: ソラ\nImageFile: art/sora.bmp\n")
        cfg = self.path("ledgewatch.cfg")
        self.write("ledgewatch.cfg", b"Old\r\n\tImageFile:old.bmp")  # no line end at its end
        result = make_pack(pack, "--cfg", cfg, "--append")
        self.assertEqual(result.returncode, 0, result.stderr)
        with open(cfg, "rb") as f:
            written = f.read()
        self.assertEqual(written, (
            "Old\r\n\tImageFile:old.bmp\r\n# Test birds\r\n"
            "ペル\r\n\tImageFile:bird.png\r\n\tFrames:8\r\n\tFrameTime:125\r\n\r\n"
            "ソラ\r\n\tImageFile:art\\sora.bmp\r\n").encode("cp932"))

    def test_names_beyond_cp932_give_utf8_with_its_mark_and_it_says_so(self):
        pack = self.pack("Character: Hibou \u00e0 lunettes\nImageFile: bird.bmp\n"
                         "Character: \u0141ukasz \U0001F989\nImageFile: bird.bmp\n")
        cfg = self.path("ledgewatch.cfg")
        result = make_pack(pack, "--cfg", cfg)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertIn("UTF-8 with its mark", result.stderr)
        with open(cfg, "rb") as f:
            written = f.read()
        self.assertEqual(written, b"\xef\xbb\xbf" + (
            "# Test birds\r\nHibou \u00e0 lunettes\r\n\tImageFile:bird.bmp\r\n\r\n"
            "\u0141ukasz \U0001F989\r\n\tImageFile:bird.bmp\r\n").encode("utf-8"))

        # Added to a UTF-8 file, CP932 names are UTF-8 too, without a second mark.
        result = make_pack(self.pack("Character: \u30da\u30eb\nImageFile: bird.bmp\n"), "--cfg", cfg,
                           "--append")
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertIn("UTF-8", result.stderr)
        with open(cfg, "rb") as f:
            appended = f.read()
        self.assertEqual(appended, written + "# Test birds\r\n\u30da\u30eb\r\n\tImageFile:bird.bmp\r\n"
                         .encode("utf-8"))

    def test_cp932_names_stay_cp932_and_it_says_so(self):
        cfg = self.path("ledgewatch.cfg")
        result = make_pack(self.pack("Character: \u30da\u30eb\nImageFile: bird.bmp\n"), "--cfg", cfg)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertIn("CP932, which every version", result.stderr)
        with open(cfg, "rb") as f:
            self.assertEqual(f.read(), "# Test birds\r\n\u30da\u30eb\r\n\tImageFile:bird.bmp\r\n"
                             .encode("cp932"))

    def test_names_beyond_cp932_are_not_added_to_a_cp932_file(self):
        cfg = self.write("ledgewatch.cfg", "Old\r\n\tImageFile:old.bmp\r\n".encode("cp932"))
        result = make_pack(self.pack("Character: Caf\u00e9\nImageFile: bird.bmp\n"), "--cfg", cfg,
                           "--append")
        self.assertEqual(result.returncode, 1)
        self.assertIn("save it as UTF-8 with its mark first", result.stderr)
        with open(cfg, "rb") as f:
            self.assertEqual(f.read(), b"Old\r\n\tImageFile:old.bmp\r\n")

    def test_the_committed_sample_definition_file_is_what_make_pack_writes(self):
        result = subprocess.run([sys.executable, source("tools/make-pack"), source("samples/birds.pack"),
                                 "--cfg", "-"], capture_output=True)
        self.assertEqual(result.returncode, 0, result.stderr.decode(errors="replace"))
        with open(source("samples/ledgewatch.cfg"), "rb") as f:
            self.assertEqual(result.stdout, f.read(), "run: tools/make-pack samples/birds.pack "
                             "--cfg samples/ledgewatch.cfg")


class Refusals(PackFolder):
    CASES = [
        # (what, pack text after the Pack line, files to write, output, message)
        ("missing image", "Character: A\nImageFile: none.bmp\n", {}, "--cfg", "none.bmp: no such file"),
        ("not a picture", "Character: A\nImageFile: text.bmp\n", {"text.bmp": b"hello, world"},
         "--cfg", "neither a BMP nor a PNG"),
        ("too wide", "Character: A\nImageFile: wide.bmp\n", {"wide.bmp": bmp_header(4097, 1)},
         "--cfg", "is 4097 x 1; pictures are 1 to 4096"),
        ("no height", "Character: A\nImageFile: flat.bmp\n", {"flat.bmp": bmp_header(8, 0)},
         "--cfg", "is 8 x 0"),
        ("run-length bitmap", "Character: A\nImageFile: rle.bmp\n",
         {"rle.bmp": bmp_header(8, 8, bits=8, compression=1)}, "--cfg", "compressed"),
        ("frames that do not split", "Character: A\nImageFile: bird.bmp\nFrames: 7\n", {},
         "--cfg", "does not split into 7 equal frames"),
        ("frames too fast", "Character: A\nImageFile: bird.bmp\nFrameTime: 10\n", {},
         "--cfg", "FrameTime '10': expected a whole number from 16"),
        ("bad rectangle", "Character: A\nImageFile: bird.bmp\nBaseSize: 9,69,69,76\n", {},
         "--cfg", "expected left,top+right,bottom"),
        ("turned rectangle", "Character: A\nImageFile: bird.bmp\nViewSize: 75,3+5,74\n", {},
         "--cfg", "the right edge is left of the left one"),
        ("bad colour", "Character: A\nImageFile: bird.bmp\nTransColor: 256,0,0\n", {},
         "--cfg", "each 0 to 255"),
        ("slash in a name", "Character: A/B\nImageFile: bird.bmp\n", {}, "--cfg", "holds \"/\""),
        ("name too long beyond CP932", "Character: " + "\u00e9" * 130 + "\nImageFile: bird.bmp\n", {},
         "--cfg", "the name is longer than 258 bytes"),
        ("path out of the folder", "Character: A\nImageFile: ../bird.bmp\n", {}, "--cfg", "\"..\""),
        ("unknown key", "Character: A\nImageFlie: bird.bmp\n", {}, "--cfg", "unknown key 'ImageFlie'"),
        ("PNG in a module", "Character: A\nImageFile: bird.png\n",
         {"bird.png": b"\x89PNG\r\n\x1a\n" + struct.pack(">I4sII", 13, b"IHDR", 8, 8) + bytes(5)},
         "--module", "a module holds BMP pictures only"),
    ]

    def test_each_bad_pack_is_refused_by_name_and_writes_nothing(self):
        for what, text, files, output, message in self.CASES:
            with self.subTest(what):
                for name, data in files.items():
                    self.write(name, data)
                target = self.path("out.dll" if output == "--module" else "out.cfg")
                result = make_pack(self.pack(text), output, target,
                                   "--windres", ARGS.windres or "windres", "--ld", ARGS.ld or "ld")
                self.assertEqual(result.returncode, 1, result.stderr)
                self.assertIn(message, result.stderr)
                self.assertIn("test.pack:", result.stderr, "the message names the line")
                self.assertFalse(os.path.exists(target))
                self.assertNotIn("Traceback", result.stderr)

    def test_a_pack_without_its_name_is_refused(self):
        pack = self.write("test.pack", "Character: A\nImageFile: bird.bmp\n")
        result = make_pack(pack, "--cfg", "-")
        self.assertEqual(result.returncode, 1)
        self.assertIn("no \"Pack:\" line", result.stderr)


def main():
    global ARGS
    parser = argparse.ArgumentParser()
    parser.add_argument("--source-dir", required=True)
    parser.add_argument("--windres")
    parser.add_argument("--ld")
    ARGS, rest = parser.parse_known_args()
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)


if __name__ == "__main__":
    main()
