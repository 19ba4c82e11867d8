#!/usr/bin/env python3
"""Prints a text as a C++ string literal of CP932 bytes, for the program's own texts.

    tools/cp932_literal.py "マスコットの選択に失敗しました"
"""
import sys


def literal(text: str) -> str:
    out = []
    previous_was_escape = False
    for byte in text.encode("cp932"):
        char = chr(byte)
        if byte < 0x80 and char.isprintable() and char not in '"\\':
            # A hex digit right after an escape would be read as part of it.
            if previous_was_escape and char in "0123456789abcdefABCDEF":
                out.append('""')
            out.append(char)
            previous_was_escape = False
        elif char == "\n":
            out.append("\\n")
            previous_was_escape = False
        else:
            out.append("\\x%02X" % byte)
            previous_was_escape = True
    return '"' + "".join(out) + '"'


if __name__ == "__main__":
    for argument in sys.argv[1:]:
        print(f"{literal(argument)}  // {argument}")
