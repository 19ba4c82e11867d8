#!/usr/bin/env python3
"""Writes a file's bytes as a C++ array, for a library that carries them inside itself:

    tools/embed_bytes.py IN OUT.cpp NAMESPACE NAME

OUT.cpp defines `const unsigned char NAME[]` and `const std::size_t NAMESize` in
NAMESPACE; the library declares them in a header of its own. A plain initializer list,
so that every compiler takes it.
"""
import pathlib
import sys

BYTES_PER_LINE = 16


def source(data: bytes, origin: str, namespace: str, name: str) -> str:
    lines = [
        f"// Written by tools/embed_bytes.py from {origin}; do not edit.",
        "#include <cstddef>",
        "",
        f"namespace {namespace} {{",
        "",
        f"extern const unsigned char {name}[];",
        f"extern const std::size_t {name}Size;",
        "",
        f"const unsigned char {name}[] = {{",
    ]
    for start in range(0, len(data), BYTES_PER_LINE):
        chunk = data[start:start + BYTES_PER_LINE]
        lines.append("    " + ", ".join(f"0x{byte:02X}" for byte in chunk) + ",")
    if not data:
        lines.append("    0,")
    lines += [
        "};",
        f"const std::size_t {name}Size = {len(data)};",
        "",
        f"}}  // namespace {namespace}",
        "",
    ]
    return "\n".join(lines)


def main():
    in_path, out_path, namespace, name = sys.argv[1:5]
    data = pathlib.Path(in_path).read_bytes()
    text = source(data, pathlib.Path(in_path).name, namespace, name)
    out = pathlib.Path(out_path)
    out.parent.mkdir(parents=True, exist_ok=True)
    if not out.exists() or out.read_text(encoding="utf-8") != text:
        out.write_text(text, encoding="utf-8")


if __name__ == "__main__":
    main()
