#!/usr/bin/python3
"""Draws glyphs of a real font with `zelview editor` and judges a few pixels of
the pictures: the fill is black inside a glyph's stem, the area beyond the
font-unit range is silver when the view is scrolled to its end, the metric
lines of point mode run over the surface's whole height (also past row 1000),
contour mode draws no metric lines, and the rulers lie around the surface."""
import os
import subprocess
import sys
import tempfile

from pngread import PngError, read_png

RULER = 18
WHITE, BLACK, SILVER = (255, 255, 255), (0, 0, 0), (192, 192, 192)


def fail(msg):
    print(f"FAIL: {msg}")
    sys.exit(1)


def read_rgb_png(path):
    """Returns (width, height, rows of (r, g, b)) of an 8-bit RGB or RGBA PNG."""
    try:
        width, height, channels, rows = read_png(path)
    except PngError as e:
        fail(str(e))
    if channels not in (3, 4):
        fail(f"{path}: expected an RGB picture, got {channels} bytes per pixel")
    return width, height, [[tuple(row[i:i + 3]) for i in range(0, len(row), channels)] for row in rows]


def draw(zelview, font, glyph, out, *options, said=None):
    verbose = ["--verbose"] if said is not None else []
    run = subprocess.run([zelview, "editor", font, glyph, out] + list(options) + verbose,
                         capture_output=True, text=True)
    if run.returncode != 0:
        fail(f"zelview editor {glyph} {' '.join(options)} failed: {run.stderr.strip()}")
    # zelview saves no font: nothing about what a save would keep.
    if "not kept when the font is saved" in run.stderr:
        fail(f"zelview editor talks of saving: {run.stderr.strip()[:200]!r}")
    if said is not None and not run.stdout.startswith(said):
        fail(f"zelview editor {glyph} said {run.stdout.strip()!r}, expected it to start {said!r}")
    # Unless asked to say what it drew, a run that succeeds prints nothing.
    if said is None and run.stdout != "":
        fail(f"zelview editor {glyph} printed {run.stdout.strip()!r} on success")
    return read_rgb_png(out)


def full_height_black_columns(rows, width, height):
    """Surface columns that are black from the first row to the last."""
    return [x for x in range(RULER, width)
            if all(rows[y][x] == BLACK for y in range(RULER, height))]


def main():
    zelview, font = sys.argv[1:3]
    with tempfile.TemporaryDirectory() as tmp:
        out = os.path.join(tmp, "editor.png")

        # 'l': a single stem; the fitted view is centred on its box, so the
        # surface's centre lies inside the stem.
        w, h, rows = draw(zelview, font, "U+006C", out, "--size", "400x300")
        if (w, h) != (RULER + 400, RULER + 300):
            fail(f"picture is {w} x {h}, expected {RULER + 400} x {RULER + 300}")
        if rows[RULER + 150][RULER + 200] != BLACK:
            fail(f"centre of 'l' is {rows[RULER + 150][RULER + 200]}, expected black")
        if rows[RULER + 150][RULER + 5] != WHITE:
            fail(f"left of 'l' is {rows[RULER + 150][RULER + 5]}, expected white")
        # The rulers: a button-face background with black ticks.
        if not any(rows[RULER - 3][x] == BLACK for x in range(RULER, w)):
            fail("the horizontal ruler has no ticks")
        if not any(rows[y][RULER - 3] == BLACK for y in range(RULER, h)):
            fail("the vertical ruler has no ticks")
        if full_height_black_columns(rows, w, h):
            fail("contour mode drew a metric line")

        # Scrolled to the right end at Zoom 20: beyond font unit 16383 lies silver.
        w, h, rows = draw(zelview, font, "U+0061", out, "--size", "500x350", "--zoom", "20", "--scroll", "100000,0")
        if rows[RULER + 175][w - 5] != SILVER:
            fail(f"right end at Zoom 20 is {rows[RULER + 175][w - 5]}, expected silver")
        if rows[RULER + 175][RULER + 20] != WHITE:
            fail(f"inside the font-unit range is {rows[RULER + 175][RULER + 20]}, expected white")
        # At Zoom 1 the whole range is 33 pixels: silver all around it.
        w, h, rows = draw(zelview, font, "U+0061", out, "--size", "300x200", "--zoom", "1")
        for x, y in ((RULER + 2, RULER + 2), (w - 2, h - 2), (RULER + 150, RULER + 2)):
            if rows[y][x] != SILVER:
                fail(f"pixel {x},{y} at Zoom 1 is {rows[y][x]}, expected silver")

        # GLYPH is the glyph ID as fontTools counts it; the output names the
        # glyph by ID and name, as U+006C does.
        from fontTools.ttLib import TTFont
        order = TTFont(font).getGlyphOrder()
        l_id = order.index("l")
        draw(zelview, font, str(l_id), out, "--size", "300x200", said=f"glyph {l_id} (l) at zoom ")
        draw(zelview, font, "U+006C", out, "--size", "300x200", said=f"glyph {l_id} (l) at zoom ")
        # An ID the font lacks is named: status 1, no picture.
        for glyph in (str(len(order)), "-1"):
            if os.path.exists(out):
                os.remove(out)
            run = subprocess.run([zelview, "editor", font, glyph, out], capture_output=True, text=True)
            want = f"the font has no glyph {glyph} (it has {len(order)}, glyph IDs 0 to {len(order) - 1})"
            if run.returncode != 1 or want not in run.stderr or os.path.exists(out):
                fail(f"zelview editor {glyph}: status {run.returncode}, said {run.stderr.strip()!r}")

        # A damaged copy: what the load repaired is told, glyph named by ID
        # and name, and still nothing about saving. Glyph 5's outline is
        # made to lie past the end of 'glyf'.
        from fontTools.ttLib import TTFont as Reader
        reader = Reader(font).reader
        loca = reader.tables["loca"]
        long_offsets = Reader(font)["head"].indexToLocFormat == 1
        data = bytearray(open(font, "rb").read())
        entry = loca.offset + (4 if long_offsets else 2) * 6
        data[entry:entry + (4 if long_offsets else 2)] = b"\xff" * (4 if long_offsets else 2)
        damaged = os.path.join(tmp, "damaged.ttf")
        with open(damaged, "wb") as f:
            f.write(data)
        run = subprocess.run([zelview, "editor", damaged, str(l_id), out], capture_output=True, text=True)
        told = f"Glyph 5 ({order[5]}): its "
        if run.returncode != 0 or "were damaged and have been repaired" not in run.stderr or told not in run.stderr \
                or "not kept when the font is saved" in run.stderr:
            fail(f"zelview editor on a damaged font said {run.stderr.strip()[:400]!r}")

        # Point mode on a surface taller than 1000 rows: the metric lines run
        # from the top row to the bottom one.
        w, h, rows = draw(zelview, font, "U+006C", out, "--size", "300x1100", "--zoom", "100", "--mode", "points")
        if not full_height_black_columns(rows, w, h):
            fail("point mode has no metric line over the surface's whole height")
    print("zelview editor pictures of", os.path.basename(font), "look right")


if __name__ == "__main__":
    main()
