#!/usr/bin/python3
"""Fails when the program named in argv[1] loads any Qt library (as ldd
resolves it, so indirect dependencies count too)."""
import subprocess
import sys

run = subprocess.run(["ldd", sys.argv[1]], capture_output=True, text=True)
if run.returncode != 0:
    print(f"FAIL: ldd failed: {run.stderr.strip()}")
    sys.exit(1)
qt = [line.strip() for line in run.stdout.splitlines() if "libQt" in line]
for line in qt:
    print(f"FAIL: links {line}")
sys.exit(1 if qt else 0)
