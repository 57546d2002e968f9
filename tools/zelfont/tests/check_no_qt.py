#!/usr/bin/python3
"""Fails when the program named in argv[1] loads any Qt library (as ldd
resolves it, so indirect dependencies count too). A statically linked
program loads no library at all; one that carries Qt's code inside it fails
too."""
import subprocess
import sys

run = subprocess.run(["ldd", sys.argv[1]], capture_output=True, text=True)
if "not a dynamic executable" in run.stdout + run.stderr:
    with open(sys.argv[1], "rb") as f:
        data = f.read()
    inside = b"QObject" in data or b"qt_version_tag" in data
    if inside:
        print("FAIL: the statically linked program carries Qt")
    sys.exit(1 if inside else 0)
if run.returncode != 0:
    print(f"FAIL: ldd failed: {run.stderr.strip()}")
    sys.exit(1)
qt = [line.strip() for line in run.stdout.splitlines() if "libQt" in line]
for line in qt:
    print(f"FAIL: links {line}")
sys.exit(1 if qt else 0)
