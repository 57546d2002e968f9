#!/usr/bin/python3
"""Draws a real font with `zelview grid` and judges the picture: its size must
be the grid of one 64 x 77 cell per glyph (32 columns), every cell must carry
its black bottom and right frame lines, and a glyph with contours (per
fontTools) must leave ink inside its cell while an empty glyph leaves none."""
import os
import subprocess
import sys
import tempfile

from pngread import PngError, read_png

CELL_W, CELL_H, COLUMNS = 64, 77, 32


def fail(msg):
    print(f"FAIL: {msg}")
    sys.exit(1)


def read_gray_png(path):
    """Returns (width, height, rows) of an 8-bit greyscale PNG."""
    try:
        width, height, channels, rows = read_png(path)
    except PngError as e:
        fail(str(e))
    if channels != 1:
        fail(f"{path}: expected a greyscale picture, got {channels} bytes per pixel")
    return width, height, rows


def main():
    zelview, font_path = sys.argv[1:3]
    from fontTools.ttLib import TTFont

    font = TTFont(font_path)
    order = font.getGlyphOrder()
    glyf = font["glyf"]
    count = len(order)
    with tempfile.TemporaryDirectory() as tmp:
        out = os.path.join(tmp, "grid.png")
        run = subprocess.run([zelview, "grid", font_path, out], capture_output=True, text=True)
        if run.returncode != 0:
            fail(f"zelview grid failed: {run.stderr.strip()}")
        if "not kept when the font is saved" in run.stderr:
            fail(f"zelview grid talks of saving: {run.stderr.strip()[:200]!r}")
        columns = min(count, COLUMNS)
        rows_n = (count + columns - 1) // columns
        # Success is silent; the picture's size tells the columns and rows.
        if run.stdout != "":
            fail(f"zelview grid printed {run.stdout.strip()!r} on success")
        width, height, rows = read_gray_png(out)
    if (width, height) != (columns * CELL_W, rows_n * CELL_H):
        fail(f"picture is {width} x {height}, expected {columns * CELL_W} x {rows_n * CELL_H}")
    for i, name in enumerate(order):
        left, top = (i % columns) * CELL_W, (i // columns) * CELL_H
        bottom, right = rows[top + CELL_H - 1], left + CELL_W - 1
        if any(bottom[left + x] != 0 for x in range(CELL_W)) or any(
                rows[top + y][right] != 0 for y in range(CELL_H)):
            fail(f"cell {i} ({name}) lacks its frame lines")
        ink = sum(1 for y in range(CELL_H - 1) for x in range(CELL_W - 1) if rows[top + y][left + x] < 128)
        has_outline = glyf[name].numberOfContours != 0
        if has_outline and ink == 0:
            fail(f"glyph {i} ({name}) has contours but its cell is blank")
        if not has_outline and ink != 0:
            fail(f"glyph {i} ({name}) is empty but its cell has {ink} dark pixels")
    print(f"{count} cells checked")


main()
