#!/usr/bin/env python3
"""Writes the seed corpus of fuzz_png_reader: one small PNG of each colour type, with
and without transparency, interlaced, and with ancillary chunks. Standard library only.
Usage: tests/fuzz/make_png_seeds.py [DIRECTORY]"""
import os
import struct
import sys
import zlib


def chunk(kind, data=b""):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def png(width, height, depth, colour, rows, extra=(), interlace=0):
    header = struct.pack(">IIBBBBB", width, height, depth, colour, 0, 0, interlace)
    raw = b"".join(b"\x00" + row for row in rows)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + b"".join(extra) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND"))


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__),
                                                               "corpus", "fuzz_png_reader")
    os.makedirs(out, exist_ok=True)
    seeds = {
        "rgba8.png": png(4, 3, 8, 6, [b"".join(bytes([x * 60, y * 80, 128, x * 85]) for x in range(4))
                                      for y in range(3)]),
        "rgb8.png": png(3, 2, 8, 2, [b"\xff\x00\x00\x00\xff\x00\x00\x00\xff"] * 2),
        "rgb8_trns.png": png(3, 2, 8, 2, [b"\xff\x00\xff\x00\xff\x00\xff\x00\xff"] * 2,
                             extra=[chunk(b"tRNS", b"\x00\xff\x00\x00\x00\xff")]),
        "grey16.png": png(2, 2, 16, 0, [b"\x00\x00\xff\xff", b"\x80\x00\x12\x34"]),
        "greyalpha8.png": png(2, 2, 8, 4, [b"\x00\x00\xff\x80", b"\x40\xff\xc0\x00"]),
        "indexed2_trns.png": png(5, 2, 2, 3, [b"\x1b\x00", b"\xe4\x40"],
                                 extra=[chunk(b"PLTE", b"\x00\x00\x00\xff\x00\xff\xff\xff\xff\x10\x20\x30"),
                                        chunk(b"tRNS", b"\x00\x80")]),
        # Adam7 passes of a 3 x 3 picture: rows of 1, 1, 2, 1, 1 and 3 pixels.
        "rgba16_interlaced.png": png(3, 3, 16, 6, [b"\x12\x34\x56\x78" * 2 * n for n in (1, 1, 2, 1, 1, 3)],
                                     interlace=1),
        "text_chunks.png": png(1, 1, 8, 0, [b"\x7f"],
                               extra=[chunk(b"tEXt", b"Comment\x00seed"), chunk(b"gAMA", b"\x00\x00\xb1\x8f")]),
        # A well-formed file whose one image data chunk is empty: 57 bytes, nothing to decode.
        "empty_idat.png": (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 198, 8, 1, 0, 0, 0, 0)) +
                           chunk(b"IDAT") + chunk(b"IEND")),
    }
    for name, data in seeds.items():
        with open(os.path.join(out, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
