#!/usr/bin/env python3
"""Fails when a source file includes a header of a layer it may not use.

    tools/check_layers.py --layer NAME [--allows LAYER,LAYER...] [--stamp FILE] SOURCE...

Every project include names its layer as its first folder ("common/report.h"). A file
may include its own layer and the layers its library links; anything else is an
include against the direction of the layers and stops the build. The build runs this
for every library before compiling it; the stamp file records a clean pass.
"""
import argparse
import pathlib
import re
import sys

PROJECT_INCLUDE = re.compile(r'^\s*#\s*include\s*"([A-Za-z0-9_]+)/[^"]*"')


def violations(path, allowed):
    found = []
    text = pathlib.Path(path).read_text(encoding="utf-8", errors="replace")
    for number, line in enumerate(text.splitlines(), 1):
        match = PROJECT_INCLUDE.match(line)
        if match and match.group(1) not in allowed:
            found.append(f"{path}:{number}: {line.strip()}")
    return found


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--layer", required=True)
    parser.add_argument("--allows", default="", help="comma-separated layers")
    parser.add_argument("--stamp")
    parser.add_argument("sources", nargs="+")
    arguments = parser.parse_args()

    allowed = {arguments.layer, *filter(None, arguments.allows.split(","))}
    found = [v for source in arguments.sources for v in violations(source, allowed)]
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
