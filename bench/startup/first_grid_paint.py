#!/usr/bin/python3
"""How long `zel FONT` takes until the font window's grid is painted.

Starts a private Xvfb (or uses --display) and starts zel with the font, a
fresh settings, data and runtime directory and ZEL_FIRST_GRID_PAINT_LOG,
into which zel writes the monotonic clock when it has painted a grid for the
first time. The time from starting zel to that moment is the result; nothing
is clicked (a message box about the font may be open over the window). Then
one screenshot (`xwd`) must show the grid: rows of the silver title strips
of its cells. Prints each run and min, median and max.

    bench/startup/first_grid_paint.py --zel build/bin/zel [--font PATH] [--runs N]
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

import numpy

SILVER = 192
MIN_RUN = 40      # a title strip is 63 pixels wide
MIN_RUNS = 20     # so many strip rows at least: a grid, not a stray box


def silver_on_screen(display):
    """Where the whole screen is silver (from xwd: 24 or 32 bits a pixel)."""
    raw = subprocess.run(["xwd", "-display", display, "-root", "-silent"], capture_output=True, check=True).stdout
    header = numpy.frombuffer(raw[:100], dtype=">u4").astype(numpy.int64)
    header_size, width, height, bits_per_pixel, bytes_per_line, ncolors = (
        header[0], header[4], header[5], header[11], header[12], header[19])
    if bits_per_pixel not in (24, 32):
        sys.exit("xwd gave %d bits a pixel; 24 or 32 expected" % bits_per_pixel)
    start = header_size + 12 * ncolors
    lines = numpy.frombuffer(raw[start:start + height * bytes_per_line], dtype=numpy.uint8)
    step = bits_per_pixel // 8
    pixels = lines.reshape(height, bytes_per_line)[:, :width * step].reshape(height, width, step)
    return numpy.all(pixels[:, :, :3] == SILVER, axis=2)


def shows_grid(silver):
    runs = 0
    for row in silver[::3]:  # every third line is enough to find 13-line strips
        padded = numpy.concatenate(([0], row.astype(numpy.int8), [0]))
        edges = numpy.flatnonzero(numpy.diff(padded))
        lengths = edges[1::2] - edges[::2]
        runs += int(numpy.count_nonzero(lengths >= MIN_RUN))
    return runs >= MIN_RUNS


def one_run(zel, font, display, timeout):
    """Seconds to the first grid paint, or an error text."""
    home = tempfile.mkdtemp(prefix="zel-first-paint-")
    log = os.path.join(home, "first-grid-paint")
    env = dict(os.environ, DISPLAY=display, ZEL_FIRST_GRID_PAINT_LOG=log)
    for name, sub in (("XDG_CONFIG_HOME", "config"), ("XDG_DATA_HOME", "data"), ("XDG_RUNTIME_DIR", "run")):
        os.makedirs(os.path.join(home, sub), mode=0o700)
        env[name] = os.path.join(home, sub)
    env.pop("QT_QPA_PLATFORM", None)
    start = time.monotonic()
    process = subprocess.Popen([zel, font, "NoSingle"], env=env, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
    try:
        while not os.path.exists(log):
            if time.monotonic() - start > timeout:
                return "no grid painted within %.0f s" % timeout
            if process.poll() is not None:
                return "zel ended with %d before painting a grid" % process.returncode
            time.sleep(0.002)
        time.sleep(0.05)  # the file is written whole at once; let it land
        with open(log) as f:
            painted = float(f.read().split()[0])
        # What the log says must be on screen, with no click.
        deadline = time.monotonic() + timeout
        while not shows_grid(silver_on_screen(display)):
            if time.monotonic() > deadline:
                return "the grid was painted but is not on screen"
            time.sleep(0.05)
        return painted - start
    finally:
        process.terminate()
        try:
            process.wait(5)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()
        shutil.rmtree(home, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--zel", required=True)
    parser.add_argument("--font", default="/usr/share/fonts/truetype/hanazono/HanaMinA.ttf")
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--display", help="an X display to use instead of a private Xvfb")
    parser.add_argument("--timeout", type=float, default=20.0)
    args = parser.parse_args()
    xvfb = None
    display = args.display
    if display is None:
        for number in range(140, 200):
            if not os.path.exists("/tmp/.X11-unix/X%d" % number) and not os.path.exists("/tmp/.X%d-lock" % number):
                display = ":%d" % number
                break
        xvfb = subprocess.Popen(["Xvfb", display, "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        for _ in range(200):
            if subprocess.run(["xwd", "-display", display, "-root", "-silent"], capture_output=True).returncode == 0:
                break
            time.sleep(0.05)
    try:
        seconds = []
        for run in range(args.runs):
            result = one_run(args.zel, args.font, display, args.timeout)
            if isinstance(result, str):
                print("run %d: %s" % (run + 1, result))
                continue
            print("run %d: grid painted %.3f s after starting zel" % (run + 1, result))
            seconds.append(result)
        if not seconds:
            return 1
        print("first grid paint: min %.3f s, median %.3f s, max %.3f s over %d runs (%s)"
              % (min(seconds), statistics.median(seconds), max(seconds), len(seconds), args.font))
        return 0 if len(seconds) == args.runs else 1
    finally:
        if xvfb:
            xvfb.terminate()
            xvfb.wait()


if __name__ == "__main__":
    sys.exit(main())
