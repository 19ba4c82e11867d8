#!/usr/bin/env python3
"""Fails when a source file includes a header of a layer it may not use.

    tools/check_layers.py --layer NAME [--allows LAYER,LAYER...] [--root DIR] [--stamp FILE] SOURCE...

Every project header lies in the folder of its layer under the include root (src/ unless
--root says otherwise; "common/report.h"). Each include is resolved as the compiler finds
it: a quoted one next to the including file first, then from the root, so a relative
include ("../app/program.h") is judged by the folder it reaches. A file may include its
own layer and the layers its library links; anything else is an include against the
direction of the layers and stops the build, as does an include that climbs out of the
root. An include found nowhere is judged by its first folder (headers the build writes,
"common/texts.h"), or, with no folder or a leading "./" or "../", as next to the file.
The build runs this for every library before compiling it; the stamp file records a
clean pass.
"""
import argparse
import os
import pathlib
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^">]+)[">]')
DEFAULT_ROOT = pathlib.Path(__file__).resolve().parent.parent / "src"


def resolved(source, name, quoted, root):
    """The include's path, normalised; None for a header that is not the project's."""
    beside = pathlib.Path(os.path.normpath(source.parent / name))
    from_root = pathlib.Path(os.path.normpath(root / name))
    if quoted and beside.is_file():
        return beside
    if from_root.is_file():
        return from_root
    if not quoted:
        # A system or library header, unless it names a folder of the root.
        return from_root if (root / pathlib.PurePosixPath(name).parts[0]).is_dir() else None
    first = pathlib.PurePosixPath(name).parts[0]
    return beside if "/" not in name or first in (".", "..") else from_root


def layer_of(path, root):
    """The include's first folder under the root, or None outside it."""
    try:
        parts = path.relative_to(root).parts
    except ValueError:
        return None
    return parts[0] if len(parts) > 1 else None


def violations(path, allowed, root):
    found = []
    source = pathlib.Path(os.path.abspath(path))
    text = source.read_text(encoding="utf-8", errors="replace")
    for number, line in enumerate(text.splitlines(), 1):
        match = INCLUDE.match(line)
        if not match:
            continue
        target = resolved(source, match.group(2), match.group(1) == '"', root)
        if target is None:
            continue
        layer = layer_of(target, root)
        if layer not in allowed:
            where = f"layer {layer}" if layer else "outside the layers"
            found.append(f"{path}:{number}: {line.strip()}  ({where})")
    return found


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--layer", required=True)
    parser.add_argument("--allows", default="", help="comma-separated layers")
    parser.add_argument("--root", type=pathlib.Path, default=DEFAULT_ROOT,
                        help="the include root that holds one folder per layer")
    parser.add_argument("--stamp")
    parser.add_argument("sources", nargs="+")
    arguments = parser.parse_args()

    root = pathlib.Path(os.path.abspath(arguments.root))
    allowed = {arguments.layer, *filter(None, arguments.allows.split(","))}
    found = [v for source in arguments.sources for v in violations(source, allowed, root)]
    if found:
        print(f"layer '{arguments.layer}' may include only: {', '.join(sorted(allowed))}",
              file=sys.stderr)
        for violation in found:
            print(f"  {violation}", file=sys.stderr)
        return 1
    if arguments.stamp:
        pathlib.Path(arguments.stamp).write_text("ok\n", encoding="utf-8")
    return 0


if __name__ == "__main__":
    sys.exit(main())
