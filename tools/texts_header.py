#!/usr/bin/env python3
"""Writes one section of the program's text table as a C++ header of CP932 byte constants:

    tools/texts_header.py TABLE --section NAME --namespace NAME --output OUT.h [--english]

The table (resources/texts.tsv) is UTF-8: "[section]" lines, "#" comments, blank lines,
and one text a line as "kName<TAB>text", where \\n, \\r, \\t and \\\\ stand for their
characters. Each text becomes `inline constexpr char kName[] = "...";` after a comment
with the text as the table spells it. A text that CP932 cannot hold as written (a
character it lacks, or one it would read back as a look-alike), a malformed line or a
name given twice stops the build with the table's line.

With --english every text of the section is "kName<TAB>Japanese<TAB>English": a text
without its English stops the build. The English texts go into `namespace english`
under the same names, and `choice::kName` pairs the two for the program to pick from.
"""
import argparse
import pathlib
import re
import sys

NAME = re.compile(r"k[A-Z][A-Za-z0-9]*\Z")
SECTION = re.compile(r"\[([A-Za-z0-9_]+)\]\Z")
ESCAPES = {"n": "\n", "r": "\r", "t": "\t", "\\": "\\"}
LINE_LIMIT = 100


class TableError(Exception):
    pass


def unescape(spelled: str) -> str:
    out = []
    characters = iter(spelled)
    for character in characters:
        if character != "\\":
            out.append(character)
            continue
        escaped = next(characters, "")
        if escaped not in ESCAPES:
            raise TableError(f"unknown escape '\\{escaped}'")
        out.append(ESCAPES[escaped])
    return "".join(out)


def cp932_bytes(text: str) -> bytes:
    for character in text:
        try:
            encoded = character.encode("cp932")
        except UnicodeEncodeError:
            raise TableError(f"'{character}' (U+{ord(character):04X}) has no CP932 form") from None
        # The codec maps a few look-alikes onto one code; the program would show the other.
        shown = encoded.decode("cp932")
        if shown != character:
            raise TableError(f"'{character}' (U+{ord(character):04X}) has no CP932 form of its own;"
                             f" it would show as '{shown}' (U+{ord(shown):04X})")
    return text.encode("cp932")


def english_of(name: str, spelled: str, wanted):
    """Splits "Japanese<TAB>English"; the English text as spelled and its bytes, or Nones.
    wanted is None for a section whose header is not being written."""
    japanese, tab, english = spelled.partition("\t")
    if wanted is None:
        return japanese, None, None
    if not wanted:
        if tab:
            raise TableError(f"{name}: a second text where this section has only one")
        return japanese, None, None
    if not tab or not english.strip():
        raise TableError(f"{name}: has no English text")
    if "\t" in english:
        raise TableError(f"{name}: more than two texts")
    try:
        return japanese, english, cp932_bytes(unescape(english))
    except TableError as error:
        raise TableError(f"{name} (English): {error}") from None


def read_table(path: pathlib.Path, written=None, english=False):
    """Every entry as (section, name, spelled text, CP932 bytes, English spelled, English
    bytes), in the table's order. The English ones are None but in the section written
    with english; the other sections' English texts are not looked at."""
    entries = []
    seen = set()
    section = None
    try:
        lines = path.read_text(encoding="utf-8-sig").splitlines()
    except UnicodeDecodeError as error:
        raise SystemExit(f"{path}: not UTF-8 ({error})") from None
    for number, line in enumerate(lines, 1):
        if not line.strip() or line.startswith("#"):
            continue
        try:
            header = SECTION.match(line)
            if header:
                section = header.group(1)
                continue
            if section is None:
                raise TableError("a text before the first [section]")
            name, tab, spelled = line.partition("\t")
            if not tab or not NAME.match(name):
                raise TableError("expected kName, a tab and the text")
            if name in seen:
                raise TableError(f"{name} is given twice")
            seen.add(name)
            spelled, english, english_data = english_of(
                name, spelled, english if written in (None, section) else None)
            try:
                data = cp932_bytes(unescape(spelled))
            except TableError as error:
                raise TableError(f"{name}: {error}") from None
            entries.append((section, name, spelled, data, english, english_data))
        except TableError as error:
            raise SystemExit(f"{path}:{number}: {error}") from None
    return entries


def byte_tokens(data: bytes):
    """Each byte as it is spelled inside a C++ literal, and whether it is a hex escape."""
    for byte in data:
        character = chr(byte)
        if character == "\n":
            yield "\\n", False
        elif character == "\r":
            yield "\\r", False
        elif character == "\t":
            yield "\\t", False
        elif character in '"\\':
            yield "\\" + character, False
        elif 0x20 <= byte < 0x7F:
            yield character, False
        else:
            yield f"\\x{byte:02X}", True


def literal_lines(opening: str, data: bytes):
    """The literal after opening, cut into pieces that keep lines within LINE_LIMIT."""
    lines = []
    line = opening + '"'
    after_escape = False
    for token, is_escape in byte_tokens(data):
        if len(line) + len(token) + 3 > LINE_LIMIT:
            lines.append(line + '"')
            line = '    "'
            after_escape = False
        # A hex digit right after a hex escape would be read as part of it.
        if after_escape and token[0] in "0123456789abcdefABCDEF":
            line += '""'
        line += token
        after_escape = is_escape
    lines.append(line + '";')
    return lines


def constants(entries, spelled_at, data_at):
    out = []
    for entry in entries:
        spelled, data = entry[spelled_at], entry[data_at]
        # A comment ending in a backslash would swallow the constant below it.
        out.append(f'// "{spelled}"' if spelled.endswith("\\") else f"// {spelled}")
        out.extend(literal_lines(f"inline constexpr char {entry[1]}[] = ", data))
    return out


def choices(entries, namespace):
    out = [
        "",
        "// A text in both languages; the program shows the one it speaks.",
        "struct Choice {",
        "    const char* japanese;",
        "    const char* english;",
        "};",
        "",
        "namespace choice {",
    ]
    for entry in entries:
        name = entry[1]
        out.append(f"inline constexpr Choice {name}{{{namespace}::{name}, {namespace}::english::{name}}};")
    out.append("}  // namespace choice")
    return out


def header(table: pathlib.Path, section: str, namespace: str, entries) -> str:
    out = [
        f"// Generated by tools/texts_header.py from {table.name}, section [{section}]:",
        "// change the table, not this file.",
        "#pragma once",
        "",
        f"namespace {namespace} {{",
        "",
    ]
    out += constants(entries, 2, 3)
    if entries[0][4] is not None:
        out += ["", "namespace english {", ""]
        out += constants(entries, 4, 5)
        out += ["", "}  // namespace english"]
        out += choices(entries, namespace)
    out += ["", f"}}  // namespace {namespace}", ""]
    return "\n".join(out)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("table", type=pathlib.Path)
    parser.add_argument("--section", required=True)
    parser.add_argument("--namespace", required=True)
    parser.add_argument("--output", type=pathlib.Path, required=True)
    parser.add_argument("--english", action="store_true",
                        help="the section's texts each carry their English")
    arguments = parser.parse_args()

    entries = [e for e in read_table(arguments.table, arguments.section, arguments.english)
               if e[0] == arguments.section]
    if not entries:
        raise SystemExit(f"{arguments.table}: no texts in section [{arguments.section}]")
    text = header(arguments.table, arguments.section, arguments.namespace, entries)
    # An unchanged header keeps its time, so that a change to another section rebuilds
    # only the layers that include that one.
    output = arguments.output
    if not output.exists() or output.read_text(encoding="utf-8") != text:
        output.parent.mkdir(parents=True, exist_ok=True)
        output.write_text(text, encoding="utf-8", newline="\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
