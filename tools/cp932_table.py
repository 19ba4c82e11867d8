#!/usr/bin/env python3
"""Writes the code page 932 table of the in-memory window system as a C++ source:

    tools/cp932_table.py OUT.cpp

Every UTF-16 unit outside the surrogates that code page 932 holds, with its CP932
bytes (one byte below 0x100, else lead byte << 8 | trail byte), sorted by the unit,
so that the fake converts the program's resource texts as the system does.
"""
import pathlib
import sys

PAIRS_PER_LINE = 6


def pairs():
    for unit in range(0x10000):
        if 0xD800 <= unit <= 0xDFFF:
            continue
        try:
            encoded = chr(unit).encode("cp932")
        except UnicodeEncodeError:
            continue
        value = encoded[0] if len(encoded) == 1 else (encoded[0] << 8) | encoded[1]
        yield unit, value


def main():
    out = pathlib.Path(sys.argv[1])
    found = list(pairs())
    lines = [
        "// Written by tools/cp932_table.py; do not edit.",
        "#include <cstddef>",
        "",
        '#include "platform/fake/code_page.h"',
        "",
        "namespace fake {",
        "",
        "const Cp932Pair kCp932Pairs[] = {",
    ]
    for start in range(0, len(found), PAIRS_PER_LINE):
        chunk = found[start:start + PAIRS_PER_LINE]
        lines.append("    " + " ".join(f"{{0x{u:04X}, 0x{c:04X}}}," for u, c in chunk))
    lines += [
        "};",
        f"const std::size_t kCp932PairCount = {len(found)};",
        "",
        "}  // namespace fake",
        "",
    ]
    text = "\n".join(lines)
    out.parent.mkdir(parents=True, exist_ok=True)
    if not out.exists() or out.read_text(encoding="utf-8") != text:
        out.write_text(text, encoding="utf-8")


if __name__ == "__main__":
    main()
