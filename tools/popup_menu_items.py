#!/usr/bin/env python3
"""Writes the popup menu of the program's resource script as a C++ header, so that the
in-memory window system serves the very menu the program carries:

    tools/popup_menu_items.py resources/perchling.rc src/common/resource_ids.h OUT.h

Reads IDR_POPUPMENU: the title of its one popup and its items top to bottom (MENUITEM
"text", IDM_NAME and MENUITEM SEPARATOR), the ids by their names in the id header.
Texts become CP932 byte literals.
"""
import pathlib
import re
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
from cp932_literal import literal  # noqa: E402


def ids_of(header: str) -> dict:
    return {name: int(value) for name, value in re.findall(r"#define\s+(IDM_\w+)\s+(\d+)", header)}


def popup_menu(script: str, ids: dict):
    block = re.search(r"^IDR_POPUPMENU\s+MENU\s*\n(.*?)^END", script, re.S | re.M)
    if block is None:
        raise SystemExit("no IDR_POPUPMENU in the resource script")
    title = re.search(r'POPUP\s+"([^"]*)"', block.group(1))
    if title is None:
        raise SystemExit("IDR_POPUPMENU has no popup")
    items = []
    for line in block.group(1).splitlines():
        line = line.split("//", 1)[0].strip()
        if not line or line in ("BEGIN", "END") or line == title.group(0):
            continue
        if line == "MENUITEM SEPARATOR":
            items.append((0, ""))
            continue
        item = re.fullmatch(r'MENUITEM\s+"([^"]*)"\s*,\s*(\w+)', line)
        if item is None:
            raise SystemExit(f"cannot read this menu line: {line}")
        if item.group(2) not in ids:
            raise SystemExit(f"{item.group(2)} is not in the id header")
        items.append((ids[item.group(2)], item.group(1)))
    return title.group(1), items


def main():
    script_path, header_path, out_path = sys.argv[1:4]
    script = pathlib.Path(script_path).read_text(encoding="utf-8")
    ids = ids_of(pathlib.Path(header_path).read_text(encoding="utf-8"))
    title, items = popup_menu(script, ids)
    lines = [
        f"// Written by tools/popup_menu_items.py from {pathlib.Path(script_path).name}; do not edit.",
        "#pragma once",
        "",
        "namespace fake_menu_resource {",
        "",
        "struct Item {",
        "    unsigned id;  // 0 for a separator",
        "    const char* text;",
        "};",
        "",
        f"inline constexpr char kPopupTitle[] = {literal(title)};",
        "inline constexpr Item kPopupItems[] = {",
    ]
    for item_id, text in items:
        lines.append(f"    {{{item_id}, {literal(text)}}},")
    lines += ["};", "", "}  // namespace fake_menu_resource", ""]
    out = pathlib.Path(out_path)
    out.parent.mkdir(parents=True, exist_ok=True)
    text = "\n".join(lines)
    if not out.exists() or out.read_text(encoding="utf-8") != text:
        out.write_text(text, encoding="utf-8")


if __name__ == "__main__":
    main()
