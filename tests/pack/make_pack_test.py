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


# A figure that stands on two legs of different length, in a 20 x 20 picture: its body
# rows 3 to 14, columns 3 to 16; one leg columns 5 to 7 down to row 17, the other 12 to
# 14 down to row 18. 16 rows high, so its lowest tenth is 2 rows: 17 and 18, where the
# legs span columns 5 to 14.
FIGURE_SIZE = 20
FIGURE_BASE = "5,17+15,19"
FIGURE_BOX = "3,3+17,19"  # as the program's outline holds it


def in_figure(x, y):
    return ((3 <= x < 17 and 3 <= y < 15) or (5 <= x < 8 and 15 <= y < 18) or
            (12 <= x < 15 and 15 <= y < 19))


def figure_bmp(bits=24, top_down=False, header=40, masks=None, width=FIGURE_SIZE, height=FIGURE_SIZE,
               figure=in_figure):
    """The figure in black on white (its top-left pixel) as a bitmap file."""
    stride = (width * bits + 31) // 32 * 4
    rows = []
    for y in range(height):
        row = bytearray(stride)
        for x in range(width):
            background = not figure(x, y)
            if bits <= 8:
                # Index 1 is white, 0 black.
                if background:
                    row[x * bits // 8] |= 1 << (8 - bits - x * bits % 8)
            elif bits == 16:
                value = (masks[0] | masks[1] | masks[2]) if masks else 0x7FFF
                row[2 * x:2 * x + 2] = struct.pack("<H", value if background else 0)
            else:
                step = bits // 8
                row[step * x:step * x + 3] = b"\xff\xff\xff" if background else b"\x00\x00\x00"
        rows.append(bytes(row))
    pixels = b"".join(rows if top_down else reversed(rows))
    palette = b""
    if bits <= 8:
        palette = b"\x00\x00\x00\x00\xff\xff\xff\x00" + bytes(4 * ((1 << bits) - 2))
    field_masks = b""
    compression = 0
    if masks:
        compression = 3
        field_masks = struct.pack("<III", *masks)
    if header == 12:
        info = struct.pack("<IHHHH", 12, width, height, 1, bits)
        palette = b"".join(palette[i:i + 3] for i in range(0, len(palette), 4))
    else:
        info = struct.pack("<IiiHHIIiiII", header, width, -height if top_down else height, 1, bits,
                           compression, 0, 0, 0, 0, 0) + bytes(header - 40)
    offset = 14 + len(info) + len(field_masks) + len(palette)
    return (struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset) + info + field_masks +
            palette + pixels)


def filtered(rows, step):
    """PNG rows each with a filter byte, the filters taken in turn (0 to 4)."""
    out, previous = bytearray(), bytes(len(rows[0]) if rows else 0)
    for number, row in enumerate(rows):
        kind = number % 5
        line = bytearray()
        for i, value in enumerate(row):
            left = row[i - step] if i >= step else 0
            up, corner = previous[i], previous[i - step] if i >= step else 0
            guess = left + up - corner
            paeth = min((abs(guess - left), 0, left), (abs(guess - up), 1, up),
                        (abs(guess - corner), 2, corner))[2]
            predictor = (0, left, up, (left + up) // 2, paeth)[kind]
            line.append((value - predictor) & 0xFF)
        out += bytes([kind]) + line
        previous = row
    return bytes(out)


def figure_png(colour, depth, interlace=False, transparency=False):
    """The figure as a PNG of that colour type and depth: opaque and dark on a clear (alpha
    types, or a transparency chunk) or white background."""
    size, top = FIGURE_SIZE, (1 << depth) - 1
    channels = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}[colour]

    def samples(x, y):
        figure = in_figure(x, y)
        if colour == 3:
            return [1 if figure else 0]
        value = 0 if figure else top
        alpha = [top if figure else 0] if colour in (4, 6) else []
        return [value] * (1 if colour in (0, 4) else 3) + alpha

    def encode(xs, ys):
        rows = []
        for y in ys:
            bits, row = [], bytearray()
            for x in xs:
                for sample in samples(x, y):
                    if depth == 16:
                        row += struct.pack(">H", sample)
                    else:
                        bits.append(sample)
            if depth < 16:
                packed, at = bytearray((len(bits) * depth + 7) // 8), 0
                for sample in bits:
                    packed[at // 8] |= sample << (8 - depth - at % 8)
                    at += depth
                row = packed
            rows.append(bytes(row))
        return filtered(rows, max(1, channels * depth // 8)) if rows and xs else b""

    if interlace:
        data = b"".join(encode(range(x0, size, dx), range(y0, size, dy)) for x0, y0, dx, dy in (
            (0, 0, 8, 8), (4, 0, 8, 8), (0, 4, 4, 8), (2, 0, 4, 4), (0, 2, 2, 4), (1, 0, 2, 2), (0, 1, 1, 2)))
    else:
        data = encode(range(size), range(size))
    chunks = [png_chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, depth, colour, 0, 0, int(interlace)))]
    if colour == 3:
        chunks.append(png_chunk(b"PLTE", b"\xff\xff\xff\x20\x30\x40"))
    if transparency:
        chunks.append(png_chunk(b"tRNS", b"\x00" if colour == 3 else struct.pack(">H", top) * (3 if colour == 2 else 1)))
    chunks += [png_chunk(b"IDAT", zlib.compress(data)), png_chunk(b"IEND", b"")]
    return b"\x89PNG\r\n\x1a\n" + b"".join(chunks)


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
        os.makedirs(os.path.dirname(self.path(name)), exist_ok=True)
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
            3: "Masked/IDB_CHARACTER2/IDB_CHARACTER2MASK//5,3+6,4",
        })

    def test_a_modules_strips_are_bitmap_resources_its_description_names(self):
        self.write("hop.bmp", bmp_file(12, 4))
        module = self.path("actor.dll")
        result = make_pack(self.pack("Character: A\nImageFile: bird.bmp\nHopFile: hop.bmp\n"
                                     "HopFrames: 2\nHopTime: 300\n"),
                           "--module", module, "--windres", ARGS.windres, "--ld", ARGS.ld)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(module_strings(module)[2],
                         "A/IDB_CHARACTER1///5,3+6,4////HopFile:IDB_CHARACTER1HOP/HopFrames:2/HopTime:300")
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
            "ペル\r\n\tImageFile:bird.png\r\n\tBaseSize:0,72+80,80\r\n\tFrames:8\r\n\tFrameTime:125\r\n\r\n"
            "ソラ\r\n\tImageFile:art\\sora.bmp\r\n\tBaseSize:5,3+6,4\r\n").encode("cp932"))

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
            "# Test birds\r\nHibou \u00e0 lunettes\r\n\tImageFile:bird.bmp\r\n\tBaseSize:5,3+6,4\r\n\r\n"
            "\u0141ukasz \U0001F989\r\n\tImageFile:bird.bmp\r\n\tBaseSize:5,3+6,4\r\n").encode("utf-8"))

        # Added to a UTF-8 file, CP932 names are UTF-8 too, without a second mark.
        result = make_pack(self.pack("Character: \u30da\u30eb\nImageFile: bird.bmp\n"), "--cfg", cfg,
                           "--append")
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertIn("UTF-8", result.stderr)
        with open(cfg, "rb") as f:
            appended = f.read()
        self.assertEqual(appended, written + "# Test birds\r\n\u30da\u30eb\r\n\tImageFile:bird.bmp\r\n"
                         "\tBaseSize:5,3+6,4\r\n".encode("utf-8"))

    def test_cp932_names_stay_cp932_and_it_says_so(self):
        cfg = self.path("ledgewatch.cfg")
        result = make_pack(self.pack("Character: \u30da\u30eb\nImageFile: bird.bmp\n"), "--cfg", cfg)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertIn("CP932, which every version", result.stderr)
        with open(cfg, "rb") as f:
            self.assertEqual(f.read(), "# Test birds\r\n\u30da\u30eb\r\n\tImageFile:bird.bmp\r\n"
                             "\tBaseSize:5,3+6,4\r\n".encode("cp932"))

    def test_names_beyond_cp932_are_not_added_to_a_cp932_file(self):
        cfg = self.write("ledgewatch.cfg", "Old\r\n\tImageFile:old.bmp\r\n".encode("cp932"))
        result = make_pack(self.pack("Character: Caf\u00e9\nImageFile: bird.bmp\n"), "--cfg", cfg,
                           "--append")
        self.assertEqual(result.returncode, 1)
        self.assertIn("save it as UTF-8 with its mark first", result.stderr)
        with open(cfg, "rb") as f:
            self.assertEqual(f.read(), b"Old\r\n\tImageFile:old.bmp\r\n")

    def test_the_pictures_are_copied_beside_the_definition_file_or_named(self):
        os.makedirs(self.path("art"))
        shutil.copyfile(self.path("bird.bmp"), self.path(os.path.join("art", "hop.bmp")))
        pack = self.pack("Character: A\nImageFile: bird.bmp\nMaskFile: bird_mask.bmp\n"
                         "HopFile: art/hop.bmp\nCharacter: B\nImageFile: bird.bmp\n")
        program = self.path("program")
        os.makedirs(program)
        cfg = os.path.join(program, "ledgewatch.cfg")
        result = make_pack(pack, "--cfg", cfg)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertIn("copied beside %s: bird.bmp, bird_mask.bmp, art/hop.bmp" % cfg, result.stderr)
        for name in ("bird.bmp", "bird_mask.bmp", os.path.join("art", "hop.bmp")):
            with open(self.path(name), "rb") as a, open(os.path.join(program, name), "rb") as b:
                self.assertEqual(a.read(), b.read(), name)
        # Again: what is there already stays; a picture changed since is copied again.
        self.write("bird_mask.bmp", bmp_file(6, 4))
        result = make_pack(pack, "--cfg", cfg)
        self.assertIn("copied beside %s: bird_mask.bmp\n" % cfg, result.stderr)
        self.assertIn("already beside %s as they are: bird.bmp, art/hop.bmp" % cfg, result.stderr)
        # Beside the pack itself nothing is to be copied, and nothing is said of it.
        result = make_pack(pack, "--cfg", self.path("ledgewatch.cfg"))
        self.assertNotIn("copied", result.stderr)
        self.assertNotIn("already", result.stderr)
        elsewhere = self.path("elsewhere")
        os.makedirs(elsewhere)
        for arguments in (("--cfg", "-"), ("--cfg", os.path.join(elsewhere, "ledgewatch.cfg"), "--no-copy")):
            with self.subTest(arguments):
                result = make_pack(pack, *arguments)
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertIn("the pictures are not copied; put them beside the program under these "
                              "paths: bird.bmp, bird_mask.bmp, art/hop.bmp", result.stderr)
        self.assertEqual(os.listdir(elsewhere), ["ledgewatch.cfg"])

    def test_a_given_base_stays_and_a_picture_without_figure_gets_none(self):
        self.write("clear.bmp", figure_bmp(24, figure=lambda x, y: False))
        result = make_pack(self.pack("Character: Given\nImageFile: bird.bmp\nBaseSize: 1,2+3,4\n"
                                     "Character: Clear\nImageFile: clear.bmp\n"), "--cfg", "-")
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertIn("Given\n\tImageFile:bird.bmp\n\tBaseSize:1,2+3,4\n", result.stdout)
        self.assertIn("Clear\n\tImageFile:clear.bmp\n\n", result.stdout + "\n")
        self.assertIn("Clear: the picture holds no figure; no BaseSize is written", result.stderr)
        self.assertNotIn("from the figure's lowest rows", result.stderr)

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
        ("slash in an English name", "Character: A\nEnglishName: A/B\nImageFile: bird.bmp\n", {}, "--cfg",
         "EnglishName 'A/B' holds \"/\""),
        ("empty Japanese name", "Character: A\nJapaneseName:\nImageFile: bird.bmp\n", {}, "--cfg",
         "JapaneseName is empty"),
        ("Japanese name too long", "Character: A\nJapaneseName: " + "\u00e9" * 130 + "\nImageFile: bird.bmp\n",
         {}, "--cfg", "JapaneseName is longer than 260 bytes"),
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
        ("missing lines file", "Character: A\nImageFile: bird.bmp\nLinesFile: none.lines\n", {}, "--cfg",
         "none.lines: no such file"),
        ("lines file not UTF-8", "Character: A\nImageFile: bird.bmp\nLinesFile: a.lines\n",
         {"a.lines": b"[Start]\n\x82\xa0\xff\n"}, "--cfg", "not UTF-8 text"),
        ("lines file too large", "Character: A\nImageFile: bird.bmp\nLinesFile: a.lines\n",
         {"a.lines": b"[Start]\nHello\n" + b"#" * 65536}, "--cfg", "is larger than 65536 bytes"),
        ("lines file saying nothing", "Character: A\nImageFile: bird.bmp\nLinesFile: a.lines\n",
         {"a.lines": b"# only a comment\n[Elsewhere]\nHello\n"}, "--cfg", "says nothing"),
        ("lines file out of the folder", "Character: A\nImageFile: bird.bmp\nLinesFile: ../a.lines\n", {},
         "--cfg", "\"..\""),
        ("a module's lines file in a folder", "Character: A\nImageFile: bird.bmp\nLinesFile: sub/a.lines\n",
         {"sub/a.lines": b"[Start]\nHello\n"}, "--module", "a plain file name beside the module"),
    ]

    def test_lines_files_are_checked_written_and_copied(self):
        self.write("a.lines", "ChatterMinutes: 0\n[Start]\nen: Hello\nja: やあ\n\n[Elsewhere]\nHm\n"
                              "[Click]\n" + "x" * 161 + "\n")
        cfg = self.path("program/ledgewatch.cfg")
        os.makedirs(os.path.dirname(cfg))
        result = make_pack(self.pack("Character: A\nImageFile: bird.bmp\nLinesFile: a.lines\n"), "--cfg", cfg)
        self.assertEqual(result.returncode, 0, result.stderr)
        with open(cfg, "rb") as f:
            self.assertIn(b"\tLinesFile:a.lines\r\n", f.read())
        self.assertTrue(os.path.isfile(self.path("program/a.lines")), "copied beside the definition file")
        self.assertIn("ChatterMinutes '0'", result.stderr)
        self.assertIn("[Elsewhere] is no moment", result.stderr)
        self.assertIn("the program shows its first 160", result.stderr)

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


def pack_characters(text, first_line=1):
    """[(name, {key: value}, line number)] of a pack text, read plainly (no checks)."""
    characters = []
    for number, line in enumerate(text.splitlines(), first_line):
        key, _, value = line.strip().partition(":")
        if key == "Character":
            characters.append((value.strip(), {}, number))
        elif key and characters:
            characters[-1][1][key] = value.strip()
    return characters


WRITTEN_BASE = re.compile(r"^make-pack: .*:(\d+): .*: BaseSize:(\S+) from the figure's lowest rows$", re.M)


def written_characters(text, notes, first_line=2):
    """[(name, {key: value})] of a pack text after the "Pack:" line, with the BaseSize
    make-pack says it wrote (notes: its messages) for a character that gave none."""
    written = {int(number): value for number, value in WRITTEN_BASE.findall(notes)}
    characters = []
    for name, values, number in pack_characters(text, first_line):
        if number in written:
            values = dict(values, BaseSize=written[number])
        characters.append((name, values))
    return characters


def plain_cfg(text):
    """The definition file a pack describes, written without make-pack's checks."""
    lines = []
    for name, values, _ in pack_characters(text):
        lines.append(name)
        lines += ["\t%s:%s" % (key, value) for key, value in values.items()]
    return "\r\n".join(lines + [""]).encode("cp932", errors="replace")


def plain_rc(text):
    """The module's resource script a pack describes, written without make-pack's checks."""
    strings, bitmaps = [], []
    for number, (name, values, _) in enumerate(pack_characters(text), 1):
        image = "IDB_CHARACTER%d" % number
        bitmaps.append('%s BITMAP "%s"' % (image, values["ImageFile"]))
        mask = ""
        if "MaskFile" in values:
            mask = image + "MASK"
            bitmaps.append('%s BITMAP "%s"' % (mask, values["MaskFile"]))
        fields = [name, image, mask] + [values.get(key, "") for key in
                                        ("TransColor", "BaseSize", "ViewSize", "DefCorner")]
        keyed = ["%s:%s" % (key, values[key]) for key in ("JapaneseName", "EnglishName", "Frames", "FrameTime")
                 if key in values]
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
    return {"name": name, "japanese": values.get("JapaneseName", "-"),
            "english": values.get("EnglishName", "-"), "loaded": "1", "frames": values.get("Frames", "1"),
            "frame_time": values.get("FrameTime", "125"), "colour": values.get("TransColor", "-"),
            "base": values.get("BaseSize", "-"), "view": values.get("ViewSize", "-"),
            "corner": values.get("DefCorner", "0"), "actions": actions or "-",
            "hop_time": values.get("HopTime", "400"), "sleep_minutes": values.get("SleepMinutes", "5"),
            "box": None}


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
        ("names in each language", "Character: ペル\nEnglishName: Pel (blinking)\nJapaneseName: ペルちゃん\n"
         "ImageFile: bird.bmp\n", {}, "both"),
        ("an English name alone", W + "bird.bmp\nEnglishName: Sora\n", {}, "both"),
        ("an English name of 260 bytes", W + "bird.bmp\nEnglishName: " + "e" * 260 + "\n", {}, "cfg"),
        ("an English name of 261 bytes", W + "bird.bmp\nEnglishName: " + "e" * 261 + "\n", {}, "cfg"),
        ("a Japanese name of 261 bytes", W + "bird.bmp\nJapaneseName: N" + "ア" * 130 + "\n", {}, "cfg"),
        ("a slash in an English name", W + "bird.bmp\nEnglishName: A/B\n", {}, "both"),
        ("an empty English name", W + "bird.bmp\nEnglishName:\n", {}, "cfg"),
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
        fields = ("source", "name", "japanese", "english", "loaded", "frames", "frame_time", "colour", "base",
                  "view", "corner", "actions", "hop_time", "sleep_minutes", "box")
        lines = [dict(zip(fields, line.decode("cp932").split("\t")))
                 for line in result.stdout.splitlines()]
        return [line for line in lines if line.pop("source") != "builtin"]

    @staticmethod
    def loaded_as_written(lines, text, made):
        """Whether the program's lines are the characters as the pack writes them, with the
        BaseSize make-pack wrote for each it gave none; the boxes apart, which
        the_written_base_rests_on_the_figures_lowest_rows judges."""
        expected = [as_written(name, values) for name, values in written_characters(text, made.stderr)]
        return [dict(line, box=None) for line in lines] == [dict(line, box=None) for line in expected]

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
            if not picture.endswith((".png", ".bmp", ".lines")):
                continue
            with open(source("samples/" + picture), "rb") as f:
                files[picture] = f.read()
        for pack, kinds in samples:
            with open(source(pack), encoding="utf-8") as f:
                text = "".join(line for line in f if not line.strip().startswith("Pack:"))
            for output in self.outputs(kinds):
                with self.subTest(pack, output=output):
                    made, lines = self.verdicts(text, files, output)
                    self.assertEqual(made.returncode, 0, made.stderr)
                    self.assertTrue(self.loaded_as_written(lines, text, made), lines)

    # (what, pack text after the image, pictures, the BaseSize make-pack writes, the box of
    # the program's outline): the figure of each kind of picture the program reads.
    FIGURES = [("a %d-bit bitmap" % bits, "", {"f.bmp": figure_bmp(bits)}, FIGURE_BASE, FIGURE_BOX)
               for bits in (1, 4, 8, 16, 24, 32)] + [
        ("16 bits with bit masks", "", {"f.bmp": figure_bmp(16, masks=(0xF800, 0x7E0, 0x1F))}, FIGURE_BASE,
         FIGURE_BOX),
        ("32 bits with bit masks", "", {"f.bmp": figure_bmp(32, masks=(0xFF0000, 0xFF00, 0xFF))}, FIGURE_BASE,
         FIGURE_BOX),
        ("an OS/2 bitmap", "", {"f.bmp": figure_bmp(24, header=12)}, FIGURE_BASE, FIGURE_BOX),
        ("a version 5 bitmap", "", {"f.bmp": figure_bmp(8, header=124)}, FIGURE_BASE, FIGURE_BOX),
        ("a top-down bitmap", "", {"f.bmp": figure_bmp(24, top_down=True)}, FIGURE_BASE, FIGURE_BOX),
    ] + [("a PNG of colour type %d at %d bits%s%s" % (colour, depth, " with transparency" * trns,
                                                     ", interlaced" * interlace),
          "", {"f.png": figure_png(colour, depth, interlace, trns)}, FIGURE_BASE, FIGURE_BOX)
         for colour, depth, trns, interlace in (
             (0, 1, False, False), (0, 2, False, False), (0, 4, False, False), (0, 8, False, False),
             (0, 16, False, True), (0, 8, True, False), (4, 8, False, False), (4, 16, False, False),
             (2, 8, False, False), (2, 16, True, False), (3, 1, False, False), (3, 2, False, True),
             (3, 4, False, False), (3, 8, True, False), (6, 8, False, False), (6, 16, False, False),
             (6, 8, False, True))] + [
        # Every frame laid over the first: the second's left leg is the lowest.
        ("frames", "Frames: 2\n", {"f.bmp": figure_bmp(24, width=40, figure=lambda x, y: in_figure(x % 20, y) or (
            x >= 20 and 25 <= x < 28 and 15 <= y < 20))}, "5,18+15,20", "3,3+17,20"),
        ("the figure of its mask", "MaskFile: m.bmp\n", {"f.bmp": bmp_file(20, 20), "m.bmp": figure_bmp(24)},
         FIGURE_BASE, FIGURE_BOX),
        ("a transparent colour beside a corner of the figure", "TransColor: 255,255,255\n",
         {"f.bmp": figure_bmp(24, figure=lambda x, y: in_figure(x, y) or x == y == 0)}, FIGURE_BASE,
         "0,0+17,19"),
        # No row above a row without figure: a speck under the feet is all that rests.
        ("a speck under the feet", "", {"f.bmp": figure_bmp(24, height=22, figure=lambda x, y: in_figure(x, y) or (
            y == 20 and 8 <= x < 10))}, "8,20+10,21", "3,3+17,21"),
    ]

    def test_the_written_base_rests_on_the_figures_lowest_rows(self):
        for what, keys, files, base, box in self.FIGURES:
            with self.subTest(what):
                image = next(name for name in files if name.startswith("f."))
                text = "Character: A\nImageFile: %s\n%s" % (image, keys)
                made, lines = self.verdicts(text, files, "cfg")
                self.assertEqual(made.returncode, 0, made.stderr)
                self.assertIn("A: BaseSize:%s from the figure's lowest rows" % base, made.stderr)
                self.assertEqual([(line["base"], line["box"]) for line in lines], [(base, box)])

    def test_make_pack_takes_exactly_what_the_program_loads_as_written(self):
        runs = [(what, text, files, output) for what, text, files, kinds in self.CASES
                for output in self.outputs(kinds)]
        # Each case in its own folder, all at once: they only start programs.
        with concurrent.futures.ThreadPoolExecutor(max_workers=os.cpu_count() or 2) as pool:
            results = list(pool.map(lambda run: self.verdicts(run[1], run[2], run[3]), runs))
        for (what, text, _, output), (made, lines) in zip(runs, results):
            with self.subTest(what, output=output):
                self.assertNotIn("Traceback", made.stderr)
                if made.returncode == 0:
                    self.assertTrue(self.loaded_as_written(lines, text, made), "make-pack takes what "
                                    "the program does not load as written: %s" % lines)
                else:
                    self.assertFalse(self.loaded_as_written(lines, text, made), "make-pack refuses "
                                     "what the program loads as written: " + made.stderr)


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
