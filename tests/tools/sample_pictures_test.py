#!/usr/bin/env python3
"""The sample pack's pictures are exactly what its drawing script writes: a change to
the script without the pictures drawn again, or a picture edited by hand, fails here.

    tests/tools/sample_pictures_test.py SOURCE_DIR
"""
import os
import subprocess
import sys
import tempfile


def main():
    source = sys.argv[1]
    samples = os.path.join(source, "samples")
    with tempfile.TemporaryDirectory() as out:
        done = subprocess.run([sys.executable, os.path.join(source, "tools", "draw_sample_pack.py"),
                               "--out", out], capture_output=True, text=True)
        if done.returncode != 0:
            sys.exit("the drawing script failed:\n" + done.stdout + done.stderr)
        drawn = sorted(os.listdir(out))
        differ = []
        for name in drawn:
            committed = os.path.join(samples, name)
            with open(os.path.join(out, name), "rb") as f:
                data = f.read()
            if not os.path.exists(committed):
                differ.append(name + ": drawn but not in samples/")
                continue
            with open(committed, "rb") as f:
                if f.read() != data:
                    differ.append(name + ": differs from what the script draws")
    if differ:
        sys.exit("\n".join(differ) + "\nrun: tools/draw_sample_pack.py")
    print("%d pictures as drawn: %s" % (len(drawn), ", ".join(drawn)))


if __name__ == "__main__":
    main()
