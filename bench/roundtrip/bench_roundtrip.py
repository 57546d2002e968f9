#!/usr/bin/python3
"""Whole-process round trips: `zelfont roundtrip IN OUT` against fontTools
loading the same ten tables with every glyph expanded and saving them
(bench/fontio/fonttools_load_save.py), each in a process of its own, started
alternately RUNS times per font. Prints per font its file size, the median
wall time of each, their ratio and the peak memory (max RSS) of each.
Exits with 77 when fontTools is missing."""
import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import time

TIME = "/usr/bin/time"  # GNU time (package time)
FONTIO = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "fontio")
FONTS = [
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",  # fonts-dejavu-core
    "/usr/share/fonts/truetype/freefont/FreeSerif.ttf",  # fonts-freefont-ttf
    "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf",  # fonts-ipafont-gothic
    "/usr/share/fonts/truetype/hanazono/HanaMinA.ttf",  # fonts-hanazono
]


def run_once(argv, err):
    """Runs argv to its end; returns its wall time in seconds."""
    err.seek(0)
    err.truncate()
    start = time.perf_counter()
    proc = subprocess.Popen(argv, stdout=subprocess.DEVNULL, stderr=err)
    _, status, _ = os.wait4(proc.pid, 0)
    seconds = time.perf_counter() - start
    proc.returncode = os.waitstatus_to_exitcode(status)
    if proc.returncode != 0:
        err.seek(0)
        sys.exit(f"bench_roundtrip: {' '.join(argv)} failed ({proc.returncode}): {err.read().strip()}")
    return seconds


def peak_memory(argv, peak_file):
    """Runs argv once under GNU time; returns its peak memory (max RSS) in
    KiB. The child's own max RSS would include this Python process it was
    forked from; GNU time's child is forked from GNU time, which is small.
    Timed runs do not go through it, as starting it costs time of its own."""
    subprocess.run([TIME, "-f", "%M", "-o", peak_file] + argv, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, check=True)
    with open(peak_file) as f:
        return int(f.read().split()[-1])


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--zelfont", required=True, help="the zelfont program")
    parser.add_argument("--runs", type=int, default=5, help="runs of each per font (default 5)")
    parser.add_argument("fonts", nargs="*", help="fonts (default: DejaVuSans, FreeSerif, ipag, HanaMinA)")
    args = parser.parse_args()
    if args.runs < 1:
        parser.error("--runs must be at least 1")
    if not os.access(TIME, os.X_OK):
        print(f"bench_roundtrip: {TIME} is missing (scripts/setup installs the package time)")
        return 77
    probe = subprocess.run([sys.executable, "-c", "import fontTools.ttLib"], capture_output=True)
    if probe.returncode != 0:
        print("bench_roundtrip: fontTools is missing (scripts/setup installs python3-fonttools)")
        return 77

    fonts = args.fonts or FONTS
    missing = [f for f in fonts if not os.path.exists(f)]
    for f in missing:
        print(f"bench_roundtrip: {f} is missing (scripts/setup installs it); skipped")
    fonts = [f for f in fonts if f not in missing]
    if not fonts:
        return 1

    print(f"{'font':<16}{'size KiB':>10}{'zelfont ms':>12}{'fontTools ms':>14}{'ratio':>8}"
          f"{'zelfont MiB':>13}{'fontTools MiB':>15}{'zelfont/size':>14}")
    # The outputs go to memory where the system has it, so that the time a
    # disk takes to flush zelfont's safe save (which waits for the data to
    # reach the disk; fontTools does not) is not counted against either.
    shm = "/dev/shm" if os.path.isdir("/dev/shm") and os.access("/dev/shm", os.W_OK) else None
    with tempfile.TemporaryDirectory(dir=shm) as tmp, tempfile.TemporaryFile("w+") as err:
        out = os.path.join(tmp, "out.ttf")
        peak_file = os.path.join(tmp, "peak")
        for font in fonts:
            ours = [args.zelfont, "roundtrip", font, out]
            theirs = [sys.executable, "-c",
                      "import sys; sys.path.insert(0, sys.argv[1]); import fonttools_load_save as f; "
                      "f.load_save(sys.argv[2], sys.argv[3])", FONTIO, font, out]
            times = {"ours": [], "theirs": []}
            for _ in range(args.runs):
                for key, argv in (("ours", ours), ("theirs", theirs)):
                    times[key].append(run_once(argv, err))
            peaks = {"ours": peak_memory(ours, peak_file), "theirs": peak_memory(theirs, peak_file)}
            ours_ms = statistics.median(times["ours"]) * 1e3
            theirs_ms = statistics.median(times["theirs"]) * 1e3
            name = os.path.splitext(os.path.basename(font))[0]
            print(f"{name:<16}{os.path.getsize(font) / 1024:>10.0f}{ours_ms:>12.1f}{theirs_ms:>14.1f}"
                  f"{theirs_ms / ours_ms:>8.1f}{peaks['ours'] / 1024:>13.1f}{peaks['theirs'] / 1024:>15.1f}"
                  f"{peaks['ours'] * 1024 / os.path.getsize(font):>14.2f}",
                  flush=True)
    print(f"median wall time of {args.runs} runs each, alternating; ratio = fontTools / zelfont; "
          "memory = peak max RSS; zelfont/size = zelfont's peak memory over the font's size"
          + (f"; outputs written to {shm}" if shm else ""))
    return 0


if __name__ == "__main__":
    sys.exit(main())
