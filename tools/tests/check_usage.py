#!/usr/bin/python3
"""Runs a command-line tool with no command and with unknown ones: each time it
must exit with status 2 and print its usage on standard error, naming every
command it has and none it must not have. Asked for help (--help, -h), it
prints the same usage on standard output and exits with status 0.
Arguments: TOOL has=CMD,CMD... lacks=CMD,CMD..."""
import os
import subprocess
import sys

tool, wanted = sys.argv[1], dict(a.split("=", 1) for a in sys.argv[2:])
name = os.path.basename(tool)
has = [c for c in wanted.get("has", "").split(",") if c]
lacks = [c for c in wanted.get("lacks", "").split(",") if c]
failed = False
for args in ([], ["nonsense"], ["--helpme"], ["--help"], ["-h"]) + tuple([c] for c in lacks):
    run = subprocess.run([tool] + args, capture_output=True, text=True)
    asked = args in (["--help"], ["-h"])
    status, usage = (0, run.stdout) if asked else (2, run.stderr)
    problems = []
    if run.returncode != status:
        problems.append(f"exit status {run.returncode}, expected {status}")
    if f"usage: {name} COMMAND" not in usage:
        problems.append("no usage line")
    if asked and "unknown command" in run.stdout + run.stderr:
        problems.append("help taken for an unknown command")
    problems += [f"usage lacks '{c}'" for c in has if f"  {name} {c} " not in usage]
    problems += [f"usage names '{c}'" for c in lacks if f"  {name} {c} " in usage]
    for p in problems:
        print(f"FAIL: {name} {' '.join(args)}: {p}")
        failed = True
sys.exit(1 if failed else 0)
