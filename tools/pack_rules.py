#!/usr/bin/env python3
"""The rules a character pack must meet, from resources/pack_rules.tsv.

    tools/pack_rules.py TABLE --output HEADER

writes them as C++ constants (namespace pack_rules: kMaxFrames, kFramesKey...) for the
program; tools/make-pack imports this file and reads the same table with load().
"""
import argparse
import os
import pathlib
import re
import sys

TABLE = os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, "resources",
                     "pack_rules.tsv")
NAME = re.compile(r"^[A-Z][A-Za-z0-9]*$")
TEXT = re.compile(r"^[A-Za-z]+:$")


def load(path=TABLE):
    """{name: int, tuple of ints or str}; SystemExit for a malformed table."""
    rules = {}
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f.read().splitlines(), 1):
            if not line.strip() or line.startswith("#"):
                continue
            name, tab, value = line.partition("\t")
            if not tab or not NAME.match(name) or name in rules:
                raise SystemExit("%s:%d: expected a new name, a tab and a value" % (path, number))
            if re.fullmatch(r"\d+", value):
                rules[name] = int(value)
            elif re.fullmatch(r"\d+(,\d+)+", value):
                rules[name] = tuple(int(part) for part in value.split(","))
            elif TEXT.match(value):
                rules[name] = value
            else:
                raise SystemExit("%s:%d: a value is a number, a list of numbers or a key name with "
                                 "its colon" % (path, number))
    return rules


def header(path, rules):
    lines = ["#pragma once",
             "// Written by tools/pack_rules.py from %s; edit that table, not this file." %
             os.path.basename(path),
             "#include <cstddef>", "#include <cstdint>", "", "namespace pack_rules {", ""]
    for name, value in rules.items():
        if isinstance(value, int):
            lines.append("inline constexpr std::int32_t k%s = %d;" % (name, value))
        elif isinstance(value, tuple):
            lines.append("inline constexpr std::int32_t k%s[] = {%s};" % (name, ", ".join(map(str, value))))
        else:
            lines.append('inline constexpr char k%s[] = "%s";' % (name, value))
    lines += ["", "// Whether a list of the table holds value.",
              "template <std::size_t N>",
              "constexpr bool Holds(const std::int32_t (&list)[N], std::uint32_t value) {",
              "    for (const std::int32_t entry : list) {",
              "        if (static_cast<std::uint32_t>(entry) == value) return true;",
              "    }",
              "    return false;",
              "}", "", "}  // namespace pack_rules", ""]
    return "\n".join(lines)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("table")
    parser.add_argument("--output", required=True, type=pathlib.Path)
    arguments = parser.parse_args()
    text = header(arguments.table, load(arguments.table))
    # An unchanged header keeps its time, so nothing that includes it rebuilds.
    output = arguments.output
    if not output.exists() or output.read_text(encoding="utf-8") != text:
        output.parent.mkdir(parents=True, exist_ok=True)
        output.write_text(text, encoding="utf-8", newline="\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
