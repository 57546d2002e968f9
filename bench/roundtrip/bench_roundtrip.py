#!/usr/bin/python3
"""Whole-process round trips: `zelfont roundtrip IN OUT` against the floor,
`cp IN OUT`, and against two peers: fontTools loading the same ten tables
with every glyph expanded and saving them (bench/fontio/fonttools_load_save.py)
and FontForge's scripting engine opening and generating the font. Each runs
in a process of its own, all started in turn RUNS times per font, outputs in
/dev/shm. Prints per font its size, zelfont's and cp's wall times
(min-median-max), zelfont / cp (min-median-max of the runs' ratios, of wall
and of processor time), how many
times slower the peers are than zelfont (medians), and the peak memory (max
RSS) of zelfont, also over the font's size. A peer that is not installed is
left out ("-"). Exits with 77 when GNU time is missing."""
import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import time

TIME = "/usr/bin/time"  # GNU time (package time)
FONTFORGE = "/usr/bin/fontforge"  # package fontforge-nox
FONTIO = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "fontio")
FONTS = [
    "/usr/share/fonts/truetype/freefont/FreeMonoOblique.ttf",  # fonts-freefont-ttf, a small font
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",  # fonts-dejavu-core
    "/usr/share/fonts/truetype/freefont/FreeSerif.ttf",  # fonts-freefont-ttf
    "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf",  # fonts-ipafont-gothic
    "/usr/share/fonts/truetype/hanazono/HanaMinA.ttf",  # fonts-hanazono
]


def run_once(argv, err):
    """Runs argv to its end; returns its wall time and its processor time
    (user and system) in seconds. On a busy machine the wall time counts
    the waits for a processor too; the processor time does not."""
    err.seek(0)
    err.truncate()
    start = time.perf_counter()
    proc = subprocess.Popen(argv, stdout=subprocess.DEVNULL, stderr=err)
    _, status, usage = os.wait4(proc.pid, 0)
    seconds = time.perf_counter() - start
    proc.returncode = os.waitstatus_to_exitcode(status)
    if proc.returncode != 0:
        err.seek(0)
        sys.exit(f"bench_roundtrip: {' '.join(argv)} failed ({proc.returncode}): {err.read().strip()}")
    return seconds, usage.ru_utime + usage.ru_stime


def peak_memory(argv, peak_file):
    """Runs argv once under GNU time; returns its peak memory (max RSS) in
    KiB. The child's own max RSS would include this Python process it was
    forked from; GNU time's child is forked from GNU time, which is small.
    Timed runs do not go through it, as starting it costs time of its own."""
    subprocess.run([TIME, "-f", "%M", "-o", peak_file] + argv, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, check=True)
    with open(peak_file) as f:
        return int(f.read().split()[-1])


def spread(values, scale=1.0, digits=1):
    """min-median-max of values times scale."""
    return "-".join(f"{v * scale:.{digits}f}" for v in (min(values), statistics.median(values), max(values)))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--zelfont", required=True, help="the zelfont program")
    parser.add_argument("--runs", type=int, default=5, help="runs of each per font (default 5)")
    parser.add_argument("fonts", nargs="*",
                        help="fonts (default: FreeMonoOblique, DejaVuSans, FreeSerif, ipag, HanaMinA)")
    args = parser.parse_args()
    if args.runs < 1:
        parser.error("--runs must be at least 1")
    if not os.access(TIME, os.X_OK):
        print(f"bench_roundtrip: {TIME} is missing (scripts/setup installs the package time)")
        return 77
    have_fonttools = subprocess.run([sys.executable, "-c", "import fontTools.ttLib"],
                                    capture_output=True).returncode == 0
    have_fontforge = os.access(FONTFORGE, os.X_OK)
    if not have_fonttools:
        print("bench_roundtrip: fontTools is missing (scripts/setup installs python3-fonttools); left out")
    if not have_fontforge:
        print(f"bench_roundtrip: {FONTFORGE} is missing (scripts/setup installs fontforge-nox); left out")

    fonts = args.fonts or FONTS
    missing = [f for f in fonts if not os.path.exists(f)]
    for f in missing:
        print(f"bench_roundtrip: {f} is missing (scripts/setup installs it); skipped")
    fonts = [f for f in fonts if f not in missing]
    if not fonts:
        return 1

    print(f"{'font':<16}{'KiB':>7}{'cp ms':>17}{'zelfont ms':>19}{'zelfont/cp':>17}{'cpu zel/cp':>17}"
          f"{'fontTools/zel':>15}{'FontForge/zel':>15}{'zel MiB':>9}{'zel/size':>10}")
    # The outputs go to memory where the system has it, so that the time a
    # disk takes to flush zelfont's safe save (which waits for the data to
    # reach the disk; the others do not) is not counted against it.
    shm = "/dev/shm" if os.path.isdir("/dev/shm") and os.access("/dev/shm", os.W_OK) else None
    with tempfile.TemporaryDirectory(dir=shm) as tmp, tempfile.TemporaryFile("w+") as err:
        out = os.path.join(tmp, "out.ttf")
        peak_file = os.path.join(tmp, "peak")
        for font in fonts:
            commands = {
                "cp": ["cp", font, out],
                "zelfont": [args.zelfont, "roundtrip", font, out],
            }
            if have_fonttools:
                commands["fontTools"] = [
                    sys.executable, "-c",
                    "import sys; sys.path.insert(0, sys.argv[1]); import fonttools_load_save as f; "
                    "f.load_save(sys.argv[2], sys.argv[3])", FONTIO, font, out]
            if have_fontforge:
                commands["FontForge"] = [
                    FONTFORGE, "-quiet", "-lang=py", "-c",
                    "import fontforge, sys; fontforge.open(sys.argv[1]).generate(sys.argv[2])", font, out]
            times = {key: [] for key in commands}
            cpu = {key: [] for key in commands}
            for _ in range(args.runs):
                for key, argv in commands.items():
                    wall, used = run_once(argv, err)
                    times[key].append(wall)
                    cpu[key].append(used)
            peak = peak_memory(commands["zelfont"], peak_file)
            size = os.path.getsize(font)
            zel = statistics.median(times["zelfont"])
            ratios = [z / c for z, c in zip(times["zelfont"], times["cp"])]
            # Processor times are counted in clock ticks: a run of cp may show none.
            cpu_ratios = [z / max(c, 0.001) for z, c in zip(cpu["zelfont"], cpu["cp"])]

            def peer(key):
                return f"{statistics.median(times[key]) / zel:.0f}x" if key in times else "-"

            name = os.path.splitext(os.path.basename(font))[0]
            print(f"{name:<16}{size / 1024:>7.0f}{spread(times['cp'], 1e3):>17}{spread(times['zelfont'], 1e3):>19}"
                  f"{spread(ratios, digits=2):>17}{spread(cpu_ratios, digits=2):>17}"
                  f"{peer('fontTools'):>15}{peer('FontForge'):>15}"
                  f"{peak / 1024:>9.1f}{peak * 1024 / size:>10.2f}", flush=True)
    print(f"wall times of {args.runs} runs each (min-median-max), all started in turn; zelfont/cp: the runs' "
          "ratios; cpu zel/cp: the same for processor time (user and system); peers: their median wall time "
          "over zelfont's; zel MiB: zelfont's peak memory (max RSS), zel/size: the same over the font's size"
          + (f"; outputs written to {shm}" if shm else ""))
    return 0


if __name__ == "__main__":
    sys.exit(main())
