#!/usr/bin/env python3
"""Lists, from gcovr's JSON report (scripts/coverage), each line of the sources that no
test ran and each line with a branch no test took, with the line's own text:

    src/app/program.cpp:120: never run:        if (!platform::ReadWindowRect(...)) {
    src/app/program.cpp:131: 1 of 2 branches:  if (size == 0) return false;

File by file, then a count per file, most first.
"""
import json
import pathlib
import sys


def gaps(entry):
    """(line number, what no test ran) for each line of one file's report."""
    for line in entry["lines"]:
        if line.get("gcovr/noncode"):
            continue
        if line["count"] == 0:
            yield line["line_number"], "never run"
            continue
        branches = line.get("branches", [])
        taken = sum(1 for branch in branches if branch["count"] > 0)
        if taken < len(branches):
            yield line["line_number"], f"{taken} of {len(branches)} branches"


def main():
    report = json.loads(pathlib.Path(sys.argv[1]).read_text())
    counts = []
    for entry in sorted(report["files"], key=lambda e: e["file"]):
        path = entry["file"]
        try:
            source = pathlib.Path(path).read_text(errors="replace").splitlines()
        except OSError:
            source = []
        found = 0
        for number, what in gaps(entry):
            text = source[number - 1].strip() if number <= len(source) else ""
            print(f"{path}:{number}: {what + ':':<20} {text}")
            found += 1
        if found:
            counts.append((found, path))
    print()
    for found, path in sorted(counts, reverse=True):
        print(f"{found:5}  {path}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
