#!/usr/bin/python3
"""Prints the best time in seconds of fontTools loading a font with the ten
tables the editor keeps fully decompiled (every glyph expanded) and saving
those ten tables again."""
import io
import sys
import time

from fontTools.ttLib import TTFont

KEPT = ["OS/2", "cmap", "glyf", "head", "hhea", "hmtx", "loca", "maxp", "name", "post"]


def load_save(path, out=None):
    """Loads the ten tables of path with every glyph expanded and saves them
    to out (a file name or file object; by default a buffer in memory)."""
    font = TTFont(path, lazy=False)
    for tag in list(font.keys()):
        if tag not in KEPT and tag != "GlyphOrder":
            del font[tag]
    for tag in KEPT:
        font[tag]
    glyf = font["glyf"]
    for name in font.getGlyphOrder():
        glyf[name].expand(glyf)
    font.save(io.BytesIO() if out is None else out)


def once(path):
    start = time.perf_counter()
    load_save(path)
    return time.perf_counter() - start


if __name__ == "__main__":
    path, runs = sys.argv[1], int(sys.argv[2]) if len(sys.argv) > 2 else 3
    print(min(once(path) for _ in range(runs)))
