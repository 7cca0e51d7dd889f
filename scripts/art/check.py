#!/usr/bin/env python3
"""Checks that a program's pictures are what its drawing script makes:

    python3 check.py ART_FOLDER

runs ART_FOLDER/draw.py into an empty folder and compares, byte for byte, each picture it makes
with the one committed in ART_FOLDER. A picture that differs, that the script no longer makes, or
that it makes but is not committed fails the check, so the pictures can always be made again.
"""
import os
import subprocess
import sys
import tempfile

PICTURES = (".bmp", ".ico")


def pictures(folder):
    return sorted(name for name in os.listdir(folder) if name.lower().endswith(PICTURES))


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: check.py ART_FOLDER")
    art = os.path.abspath(sys.argv[1])
    with tempfile.TemporaryDirectory() as made:
        subprocess.run([sys.executable, os.path.join(art, "draw.py"), made], check=True)
        committed, drawn = pictures(art), pictures(made)
        problems = [f"{name}: committed, but draw.py no longer makes it" for name in committed if name not in drawn]
        problems += [f"{name}: draw.py makes it, but it is not committed" for name in drawn if name not in committed]
        for name in committed:
            if name in drawn:
                with open(os.path.join(art, name), "rb") as a, open(os.path.join(made, name), "rb") as b:
                    if a.read() != b.read():
                        problems.append(f"{name}: differs from what draw.py makes")
    for line in problems:
        print(line)
    print(f"{len(committed)} pictures checked, {len(problems)} problems")
    sys.exit(1 if problems else 0)


if __name__ == "__main__":
    main()
