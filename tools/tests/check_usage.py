#!/usr/bin/python3
"""Runs a command-line tool with no command and with unknown ones: each time it
must exit with status 2 and print its usage, naming every command it has and
none it must not have.
Arguments: TOOL has=CMD,CMD... lacks=CMD,CMD..."""
import os
import subprocess
import sys

tool, wanted = sys.argv[1], dict(a.split("=", 1) for a in sys.argv[2:])
name = os.path.basename(tool)
has = [c for c in wanted.get("has", "").split(",") if c]
lacks = [c for c in wanted.get("lacks", "").split(",") if c]
failed = False
for args in ([], ["nonsense"], ["--help"]) + tuple([c] for c in lacks):
    run = subprocess.run([tool] + args, capture_output=True, text=True)
    problems = []
    if run.returncode != 2:
        problems.append(f"exit status {run.returncode}, expected 2")
    if f"usage: {name} COMMAND" not in run.stderr:
        problems.append("no usage line")
    problems += [f"usage lacks '{c}'" for c in has if f"  {name} {c} " not in run.stderr]
    problems += [f"usage names '{c}'" for c in lacks if f"  {name} {c} " in run.stderr]
    for p in problems:
        print(f"FAIL: {name} {' '.join(args)}: {p}")
        failed = True
sys.exit(1 if failed else 0)
