#!/usr/bin/env python3
"""Makes a delay-load import library for one system library (mingw-w64).

  delay_import_lib.py NM DLLTOOL IMPORT_LIB DLL_NAME OUTPUT

The functions are those of the toolchain's ordinary import library IMPORT_LIB; calls
through OUTPUT load DLL_NAME at the first call instead of at start-up, so by then the
program has narrowed where libraries are looked for.
"""
import os
import subprocess
import sys


def exported_names(nm, import_lib):
    listing = subprocess.run([nm, "--defined-only", import_lib], check=True,
                             capture_output=True, text=True).stdout
    names = set()
    for line in listing.splitlines():
        fields = line.split()
        if len(fields) == 3 and fields[2].startswith("__imp_"):
            names.add(fields[2][len("__imp_"):])
    return sorted(names)


def main(argv):
    if len(argv) != 6:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    nm, dlltool, import_lib, dll_name, output = argv[1:]
    names = exported_names(nm, import_lib)
    if not names:
        print("%s: no functions found" % import_lib, file=sys.stderr)
        return 1
    definition = output + ".def"
    with open(definition, "w") as f:
        f.write("LIBRARY %s\nEXPORTS\n" % dll_name)
        for name in names:
            f.write("  %s\n" % name)
    if os.path.exists(output):
        os.remove(output)
    subprocess.run([dlltool, "--input-def", definition, "--dllname", dll_name,
                    "--output-delaylib", output], check=True)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
