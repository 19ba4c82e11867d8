#!/usr/bin/env python3
"""Checks tools/make-pack: the module it links holds resources and nothing that could
run, with the descriptions the program reads; the definition-file text is the CP932 the
program reads; a bad pack is refused by name and writes nothing; the committed sample
definition file is what make-pack writes from the sample pack; and every verdict is the
program's own: what make-pack writes, the program's readers (pack_check) load as written,
and what it refuses, they drop, fail to load or read as something else.

    make_pack_test.py --source-dir DIR [--pack-check PROGRAM] [--windres TOOL --ld TOOL]

Without the resource compiler and linker the module checks are skipped; without
pack_check, the agreement with the program.
"""
import argparse
import concurrent.futures
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest
import zlib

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


def bmp_file(width, height, bits=24, compression=0, header=40, masks=b""):
    """A complete bitmap file: white at the top-left corner (its transparent colour), the
    rest black, so that every frame has an outline."""
    stride = (width * bits + 31) // 32 * 4
    rows = bytearray(stride * height)
    corner = {1: b"\x80", 2: b"\x40", 4: b"\x10", 8: b"\x01", 16: b"\xff\x7f", 24: b"\xff" * 3,
              32: b"\xff" * 4}[bits]
    last = stride * (height - 1)  # bottom-up: the top row comes last
    rows[last:last + len(corner)] = corner
    palette = b""
    if bits <= 8:
        palette = (b"\x00\x00\x00\x00\xff\xff\xff\x00" + bytes(4 * ((1 << bits) - 2)))
    if header == 12:
        info = struct.pack("<IHHHH", 12, width, height, 1, bits)
        palette = b"".join(palette[i:i + 3] for i in range(0, len(palette), 4))
    else:
        info = struct.pack("<IiiHHIIiiII", header, width, height, 1, bits, compression, 0, 0, 0, 0, 0)
        info += bytes(header - 40)
    offset = 14 + len(info) + len(masks) + len(palette)
    return (struct.pack("<2sIHHI", b"BM", offset + len(rows), 0, 0, offset) + info + masks + palette +
            bytes(rows))


def png_chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)


def png_file(width, height, image_data=None):
    """An 8-bit RGBA picture, opaque but for its clear top-left pixel."""
    rows = b"".join(b"\x00" + (bytes(4) + b"\x10\x20\x30\xff" * (width - 1) if y == 0 else
                              b"\x10\x20\x30\xff" * width) for y in range(height))
    data = zlib.compress(rows) if image_data is None else image_data
    return (b"\x89PNG\r\n\x1a\n" + png_chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)) +
            png_chunk(b"IDAT", data) + png_chunk(b"IEND", b""))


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

    def test_a_modules_strips_are_bitmap_resources_its_description_names(self):
        self.write("hop.bmp", bmp_file(12, 4))
        module = self.path("actor.dll")
        result = make_pack(self.pack("Character: A\nImageFile: bird.bmp\nHopFile: hop.bmp\n"
                                     "HopFrames: 2\nHopTime: 300\n"),
                           "--module", module, "--windres", ARGS.windres, "--ld", ARGS.ld)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(module_strings(module)[2],
                         "A/IDB_CHARACTER1///////HopFile:IDB_CHARACTER1HOP/HopFrames:2/HopTime:300")
        listing = subprocess.run([ARGS.windres, "-i", module, "-O", "rc"], capture_output=True,
                                 text=True, check=True).stdout
        self.assertIn('"IDB_CHARACTER1HOP" 2 /* RT_BITMAP */', listing)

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
        self.write("bird.png", png_file(640, 80))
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
         "--cfg", "the name is longer than 260 bytes"),
        ("path out of the folder", "Character: A\nImageFile: ../bird.bmp\n", {}, "--cfg", "\"..\""),
        ("unknown key", "Character: A\nImageFlie: bird.bmp\n", {}, "--cfg", "unknown key 'ImageFlie'"),
        ("PNG in a module", "Character: A\nImageFile: bird.png\n",
         {"bird.png": png_file(8, 8)},
         "--module", "a module holds BMP pictures only"),
        ("missing strip", "Character: A\nImageFile: bird.bmp\nHopFile: none.bmp\n", {}, "--cfg",
         "none.bmp: no such file"),
        ("strip of another frame size", "Character: A\nImageFile: bird.bmp\nHopFile: hop.bmp\n"
         "HopFrames: 2\n", {"hop.bmp": bmp_file(10, 4)}, "--cfg",
         "2 frames of the picture's 6 x 4 are 12 x 4"),
        ("strip of another height", "Character: A\nImageFile: bird.bmp\nClickFile: click.bmp\n",
         {"click.bmp": bmp_file(6, 5)}, "--cfg", "is 6 x 5"),
        ("strip with alpha beside a keyed picture", "Character: A\nImageFile: bird.bmp\n"
         "SleepFile: sleep.png\n", {"sleep.png": png_file(6, 4)}, "--cfg", "a strip is of the picture's kind"),
        ("hop too slow", "Character: A\nImageFile: bird.bmp\nHopTime: 501\n", {}, "--cfg",
         "HopTime '501': expected a whole number from 1 to 500"),
        ("strip frames beyond the limit", "Character: A\nImageFile: bird.bmp\nDragFrames: 65\n", {},
         "--cfg", "DragFrames '65'"),
        ("no sleep", "Character: A\nImageFile: bird.bmp\nSleepMinutes: 0\n", {}, "--cfg",
         "SleepMinutes '0'"),
        ("PNG strip in a module", "Character: A\nImageFile: bird.png\nMoveFile: move.png\n",
         {"bird.png": png_file(8, 8), "move.png": png_file(8, 8)}, "--module", "a module holds BMP"),
        ("strips beyond the bound on pixels", "Character: A\nImageFile: f.bmp\nFrames: 64\n"
         "HopFile: h.bmp\nHopFrames: 64\nMoveFile: m.bmp\n",
         {"f.bmp": bmp_file(4096, 2048, bits=1), "h.bmp": bmp_file(4096, 2048, bits=1),
          "m.bmp": bmp_file(64, 2048, bits=1)}, "--cfg",
         "with the picture and the strips before it, 16908288 pixels; a character's "
         "pictures hold at most 16777216 together"),
    ]

    def test_action_keys_are_written_with_their_strips(self):
        self.write("hop.bmp", bmp_file(12, 4))
        text = ("Character: A\nImageFile: bird.bmp\nhopfile: strips/hop.bmp\nHopFrames: 2\n"
                "HopTime: 300\nSleepMinutes: 2\nClickFrames: 3\n")
        os.makedirs(self.path("strips"))
        shutil.copyfile(self.path("hop.bmp"), self.path("strips/hop.bmp"))
        result = make_pack(self.pack(text), "--cfg", "-")
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertIn("\tHopFile:strips\\hop.bmp\n\tHopFrames:2\n", result.stdout)
        self.assertIn("\tHopTime:300\n\tSleepMinutes:2\n", result.stdout)
        self.assertIn("ClickFrames has no effect without ClickFile", result.stderr)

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


def pack_characters(text):
    """[(name, {key: value})] of a pack text, read plainly (no checks)."""
    characters = []
    for line in text.splitlines():
        key, _, value = line.strip().partition(":")
        if key == "Character":
            characters.append((value.strip(), {}))
        elif key and characters:
            characters[-1][1][key] = value.strip()
    return characters


def plain_cfg(text):
    """The definition file a pack describes, written without make-pack's checks."""
    lines = []
    for name, values in pack_characters(text):
        lines.append(name)
        lines += ["\t%s:%s" % (key, value) for key, value in values.items()]
    return "\r\n".join(lines + [""]).encode("cp932", errors="replace")


def plain_rc(text):
    """The module's resource script a pack describes, written without make-pack's checks."""
    strings, bitmaps = [], []
    for number, (name, values) in enumerate(pack_characters(text), 1):
        image = "IDB_CHARACTER%d" % number
        bitmaps.append('%s BITMAP "%s"' % (image, values["ImageFile"]))
        mask = ""
        if "MaskFile" in values:
            mask = image + "MASK"
            bitmaps.append('%s BITMAP "%s"' % (mask, values["MaskFile"]))
        fields = [name, image, mask] + [values.get(key, "") for key in
                                        ("TransColor", "BaseSize", "ViewSize", "DefCorner")]
        keyed = ["%s:%s" % (key, values[key]) for key in ("Frames", "FrameTime") if key in values]
        for key in ACTION_KEYS:
            if key not in values:
                continue
            value = values[key]
            if key.endswith("File"):
                value = image + key[:-4].upper()
                bitmaps.append('%s BITMAP "%s"' % (value, values[key]))
            keyed.append("%s:%s" % (key, value))
        strings.append("/".join(fields + ([""] + keyed if keyed else [])))
    listing = ",".join(str(n + 2) for n in range(len(strings)))
    table = ['    1 "%s"' % listing] + ['    %d "%s"' % (n + 2, t) for n, t in enumerate(strings)]
    return "\n".join(["#pragma code_page(65001)", "STRINGTABLE", "BEGIN"] + table + ["END"] + bitmaps + [""])


ACTIONS = ("Hop", "Move", "Drag", "Click", "Sleep")
ACTION_KEYS = tuple(action + key for action in ACTIONS for key in ("File", "Frames", "FrameTime")) + (
    "HopTime", "SleepMinutes")


def as_written(name, values):
    """What pack_check prints for a character the program loads as its pack says."""
    actions = ",".join("%s=%s@%s" % (action, values.get(action + "Frames", "1"),
                                     values.get(action + "FrameTime", "125"))
                       for action in ACTIONS if action + "File" in values)
    return {"name": name, "loaded": "1", "frames": values.get("Frames", "1"),
            "frame_time": values.get("FrameTime", "125"), "colour": values.get("TransColor", "-"),
            "base": values.get("BaseSize", "-"), "view": values.get("ViewSize", "-"),
            "corner": values.get("DefCorner", "0"), "actions": actions or "-",
            "hop_time": values.get("HopTime", "400"), "sleep_minutes": values.get("SleepMinutes", "5")}


class ProgramAgrees(PackFolder):
    """Each verdict of make-pack against the program's own readers: a pack it takes, the
    program loads as written, every character; a pack it refuses, the program drops,
    fails to load or reads otherwise than written."""
    W = "Character: A\nImageFile: "
    PNG_BAD_CHECKSUM = png_file(4, 4)[:-13] + b"\x00" + png_file(4, 4)[-12:]
    # (what, pack text, files; for the definition file, a module, or both)
    CASES = [
        ("a plain bitmap", W + "bird.bmp\nTransColor: 255,0,255\nBaseSize: 9,69+69,76\n"
         "ViewSize: 5,3+75,74\nDefCorner: 2\n", {}, "both"),
        ("64 frames", W + "f.bmp\nFrames: 64\n", {"f.bmp": bmp_file(128, 4)}, "both"),
        ("65 frames", W + "f.bmp\nFrames: 65\n", {"f.bmp": bmp_file(130, 4)}, "both"),
        ("0 frames", W + "f.bmp\nFrames: 0\n", {"f.bmp": bmp_file(8, 4)}, "both"),
        ("frames that do not split", W + "f.bmp\nFrames: 3\n", {"f.bmp": bmp_file(8, 4)}, "both"),
        ("frame keys", W + "f.bmp\nFrames: 2\nFrameTime: 100000\n", {"f.bmp": bmp_file(8, 4)}, "both"),
        ("frames too fast", W + "f.bmp\nFrameTime: 10\n", {"f.bmp": bmp_file(8, 4)}, "both"),
        ("a 1-bit bitmap", W + "b.bmp\n", {"b.bmp": bmp_file(9, 3, bits=1)}, "both"),
        ("a 2-bit bitmap", W + "b.bmp\n", {"b.bmp": bmp_file(9, 3, bits=2)}, "both"),
        ("a 16-bit bitmap", W + "b.bmp\n", {"b.bmp": bmp_file(5, 3, bits=16)}, "both"),
        ("an OS/2 bitmap", W + "b.bmp\n", {"b.bmp": bmp_file(5, 3, header=12)}, "both"),
        ("a version 5 bitmap", W + "b.bmp\n", {"b.bmp": bmp_file(5, 3, header=124)}, "both"),
        ("bit masks at 32 bits", W + "b.bmp\n", {"b.bmp": bmp_file(
            5, 3, bits=32, compression=3, masks=struct.pack("<III", 0xFF0000, 0xFF00, 0xFF))}, "both"),
        ("bit masks at 24 bits", W + "b.bmp\n", {"b.bmp": bmp_file(
            5, 3, compression=3, masks=struct.pack("<III", 0xFF0000, 0xFF00, 0xFF))}, "both"),
        ("alpha bit masks", W + "b.bmp\n", {"b.bmp": bmp_file(
            5, 3, bits=32, compression=6, masks=struct.pack("<IIII", 0xFF0000, 0xFF00, 0xFF, 0))}, "both"),
        ("a run-length bitmap", W + "b.bmp\n", {"b.bmp": bmp_file(8, 3, bits=8, compression=1)}, "both"),
        ("a bitmap cut short", W + "b.bmp\n", {"b.bmp": bmp_file(8, 8)[:-40]}, "both"),
        ("a PNG", W + "p.png\n", {"p.png": png_file(6, 5)}, "cfg"),
        ("a PNG in a module", W + "p.png\n", {"p.png": png_file(6, 5)}, "module"),
        ("a PNG's wrong checksum", W + "p.png\n", {"p.png": PNG_BAD_CHECKSUM}, "cfg"),
        ("a PNG without image data", W + "p.png\n", {"p.png": png_file(198, 8, image_data=b"")}, "cfg"),
        ("a PNG's image data too short", W + "p.png\n", {"p.png": png_file(6, 5, image_data=zlib.compress(
            bytes(4 * 25)))}, "cfg"),
        ("a PNG with transparency", W + "p.png\nMaskFile: none.bmp\n", {"p.png": (
            b"\x89PNG\r\n\x1a\n" + png_chunk(b"IHDR", struct.pack(">IIBBBBB", 3, 2, 8, 2, 0, 0, 0)) +
            png_chunk(b"tRNS", bytes(6)) +
            png_chunk(b"IDAT", zlib.compress(b"\x00" + bytes(9) + b"\x00" + b"\x10" * 9)) +
            png_chunk(b"IEND", b""))}, "cfg"),
        ("a PNG's broken image data", W + "p.png\n", {"p.png": png_file(6, 5, image_data=b"\x78\x9c\x01")},
         "cfg"),
        ("an alpha PNG's missing mask", W + "p.png\nMaskFile: none.bmp\n", {"p.png": png_file(6, 5)}, "cfg"),
        ("a bitmap's missing mask", W + "bird.bmp\nMaskFile: none.bmp\n", {}, "both"),
        ("a mask", W + "bird.bmp\nMaskFile: bird_mask.bmp\n", {}, "both"),
        ("a name of 260 bytes", "Character: " + "ア" * 130 + "\nImageFile: bird.bmp\n", {}, "cfg"),
        ("a name of 261 bytes", "Character: N" + "ア" * 130 + "\nImageFile: bird.bmp\n", {}, "cfg"),
        ("a description of 260 bytes", "Character: " + "n" * 245 + "\nImageFile: bird.bmp\n", {},
         "module"),
        ("a description of 259 bytes", "Character: " + "n" * 244 + "\nImageFile: bird.bmp\n", {},
         "module"),
        ("a name that starts with #", "Character: #1\nImageFile: bird.bmp\n", {}, "both"),
        ("a colour beyond 255", W + "bird.bmp\nTransColor: 256,0,0\n", {}, "both"),
        ("a rectangle of four commas", W + "bird.bmp\nBaseSize: 9,69,69,76\n", {}, "both"),
        ("a corner beyond 3", W + "bird.bmp\nDefCorner: 5\n", {}, "both"),
        ("a hop strip", W + "bird.bmp\nHopFile: h.bmp\nHopFrames: 2\nHopFrameTime: 60\nHopTime: 300\n",
         {"h.bmp": bmp_file(12, 4)}, "both"),
        ("every strip", W + "bird.bmp\nHopFile: s.bmp\nMoveFile: s.bmp\nDragFile: s.bmp\n"
         "ClickFile: s.bmp\nSleepFile: s.bmp\nSleepMinutes: 1440\n", {"s.bmp": bmp_file(6, 4)}, "both"),
        ("a strip of another frame size", W + "bird.bmp\nHopFile: h.bmp\nHopFrames: 2\n",
         {"h.bmp": bmp_file(10, 4)}, "both"),
        ("a strip of another height", W + "bird.bmp\nMoveFile: m.bmp\n", {"m.bmp": bmp_file(6, 5)}, "both"),
        ("a strip of 65 frames", W + "f.bmp\nDragFile: d.bmp\nDragFrames: 65\n",
         {"f.bmp": bmp_file(2, 4), "d.bmp": bmp_file(130, 4)}, "both"),
        ("a missing strip", W + "bird.bmp\nClickFile: none.bmp\n", {}, "both"),
        ("a strip with alpha beside a keyed picture", W + "bird.bmp\nSleepFile: s.png\n",
         {"s.png": png_file(6, 4)}, "cfg"),
        ("a strip with alpha beside a picture with alpha", W + "p.png\nSleepFile: s.png\nSleepFrames: 2\n",
         {"p.png": png_file(6, 5), "s.png": png_file(12, 5)}, "cfg"),
        ("a keyed strip beside a picture with alpha", W + "p.png\nHopFile: h.bmp\n",
         {"p.png": png_file(6, 5), "h.bmp": bmp_file(6, 5)}, "cfg"),
        ("a hop beyond 500 ms", W + "bird.bmp\nHopTime: 501\n", {}, "both"),
        ("sleep beyond a day", W + "bird.bmp\nSleepMinutes: 1441\n", {}, "both"),
        ("a strip frame too fast", W + "bird.bmp\nClickFile: c.bmp\nClickFrameTime: 15\n",
         {"c.bmp": bmp_file(6, 4)}, "both"),
        # Joined, 8,000 pixels wide: wider than any one picture, well within the bound.
        ("strips wider than a picture together", W + "p.png\nHopFile: h.png\nMoveFile: h.png\n",
         {"p.png": png_file(2000, 2), "h.png": png_file(2000, 2)}, "cfg"),
        # The picture and its hop hold the bound's 4096 x 4096 pixels; the move passes it.
        ("strips beyond the bound on pixels", W + "f.bmp\nFrames: 64\nHopFile: h.bmp\nHopFrames: 64\n"
         "MoveFile: m.bmp\n", {"f.bmp": bmp_file(4096, 2048, bits=1), "h.bmp": bmp_file(4096, 2048, bits=1),
                               "m.bmp": bmp_file(64, 2048, bits=1)}, "cfg"),
    ]

    def setUp(self):
        if not ARGS.pack_check:
            self.skipTest("no pack_check: the program's readers were not built")
        super().setUp()

    def program(self, pictures, make_output):
        """pack_check's lines for a fresh program folder holding the pictures of the folder
        pictures and what make_output(folder) wrote there (no lines when it wrote nothing)."""
        folder = tempfile.mkdtemp(prefix="program-", dir=pictures)
        for entry in os.listdir(pictures):
            if os.path.isfile(os.path.join(pictures, entry)) and not entry.endswith((".pack", ".cfg")):
                shutil.copyfile(os.path.join(pictures, entry), os.path.join(folder, entry))
        arguments = make_output(folder)
        if arguments is None:
            return []
        result = subprocess.run([ARGS.pack_check, folder] + arguments, cwd=folder, capture_output=True)
        if result.returncode != 0:
            raise RuntimeError("pack_check failed: %s" % result.stderr.decode(errors="replace"))
        fields = ("source", "name", "loaded", "frames", "frame_time", "colour", "base", "view", "corner",
                  "actions", "hop_time", "sleep_minutes")
        lines = [dict(zip(fields, line.decode("cp932").split("\t")))
                 for line in result.stdout.splitlines()]
        return [line for line in lines if line.pop("source") != "builtin"]

    @staticmethod
    def compiled_module(folder, script_text=None, script=None):
        """Compiles a resource script (written when text is given) as the module pack.dll."""
        if script is None:
            script = os.path.join(folder, "plain.rc")
            with open(script, "w", encoding="utf-8") as f:
                f.write(script_text)
        res = os.path.join(folder, "pack.res")
        compiled = subprocess.run([ARGS.windres, "-I", folder, "-O", "res", "-o", res, script],
                                  capture_output=True, cwd=folder)
        if compiled.returncode != 0:
            return None  # pictures the resource compiler cannot take make no module
        open(os.path.join(folder, "pack.dll"), "wb").close()
        return ["pack.dll=" + res]

    def verdicts(self, text, files, output):
        """(make-pack's verdict, the program's lines) for one pack and output kind, in a
        folder of its own holding the fixture pictures and files."""
        folder = tempfile.mkdtemp(prefix="case-", dir=self.folder)
        for name in ("bird.bmp", "bird_mask.bmp"):
            shutil.copyfile(self.path(name), os.path.join(folder, name))
        for name, data in files.items():
            with open(os.path.join(folder, name), "wb") as f:
                f.write(data)
        pack = os.path.join(folder, "test.pack")
        with open(pack, "w", encoding="utf-8") as f:
            f.write("Pack: Test birds\n" + text)
        written = os.path.join(folder, "out." + ("cfg" if output == "cfg" else "rc"))
        made = make_pack(pack, "--" + output.replace("module", "rc"), written)
        accepted = made.returncode == 0
        if output == "cfg":
            def write(program):
                with open(os.path.join(program, "ledgewatch.cfg"), "wb") as f:
                    if accepted:
                        with open(written, "rb") as cfg:
                            f.write(cfg.read())
                    else:
                        f.write(plain_cfg(text))
                return []
            return made, self.program(folder, write)
        if accepted:
            return made, self.program(folder, lambda program: self.compiled_module(program, script=written))
        return made, self.program(folder, lambda program: self.compiled_module(
            program, script_text=plain_rc(text)))

    def outputs(self, kinds):
        module = ARGS.windres and ARGS.ld
        return [output for output in ("cfg", "module")
                if kinds in (output, "both") and (output == "cfg" or module)]

    def test_the_sample_packs_load_as_written(self):
        samples = [("samples/birds.pack", "cfg"), ("samples/momo.pack", "both")]
        files = {}
        # Every picture of the pack, the action strips too, whichever the packs name.
        for picture in sorted(os.listdir(source("samples"))):
            if not picture.endswith((".png", ".bmp")):
                continue
            with open(source("samples/" + picture), "rb") as f:
                files[picture] = f.read()
        for pack, kinds in samples:
            with open(source(pack), encoding="utf-8") as f:
                text = "".join(line for line in f if not line.strip().startswith("Pack:"))
            expected = [as_written(name, values) for name, values in pack_characters(text)]
            for output in self.outputs(kinds):
                with self.subTest(pack, output=output):
                    made, lines = self.verdicts(text, files, output)
                    self.assertEqual(made.returncode, 0, made.stderr)
                    self.assertEqual(lines, expected)

    def test_make_pack_takes_exactly_what_the_program_loads_as_written(self):
        runs = [(what, text, files, output) for what, text, files, kinds in self.CASES
                for output in self.outputs(kinds)]
        # Each case in its own folder, all at once: they only start programs.
        with concurrent.futures.ThreadPoolExecutor(max_workers=os.cpu_count() or 2) as pool:
            results = list(pool.map(lambda run: self.verdicts(run[1], run[2], run[3]), runs))
        for (what, text, _, output), (made, lines) in zip(runs, results):
            expected = [as_written(name, values) for name, values in pack_characters(text)]
            with self.subTest(what, output=output):
                self.assertNotIn("Traceback", made.stderr)
                if made.returncode == 0:
                    self.assertEqual(lines, expected, "make-pack takes what the program does "
                                     "not load as written")
                else:
                    self.assertNotEqual(lines, expected, "make-pack refuses what the program "
                                        "loads as written: " + made.stderr)


def main():
    global ARGS
    parser = argparse.ArgumentParser()
    parser.add_argument("--source-dir", required=True)
    parser.add_argument("--pack-check")
    parser.add_argument("--windres")
    parser.add_argument("--ld")
    ARGS, rest = parser.parse_known_args()
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)


if __name__ == "__main__":
    main()
