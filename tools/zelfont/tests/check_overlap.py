#!/usr/bin/python3
"""A glyph whose first flag says its contours may overlap (0x40) keeps the
flag through a plain save and through an edit of its outline; the other
glyphs gain none.

usage: check_overlap.py ZELFONT FONT
"""
import os
import subprocess
import sys
import tempfile

from fontTools.ttLib import TTFont

OVERLAP_SIMPLE = 0x40


def fail(text):
    print(f"FAIL: {text}")
    sys.exit(1)


def overlapping(path):
    """The names of the simple glyphs whose first flag carries 0x40."""
    font = TTFont(path)
    glyf = font["glyf"]
    names = set()
    for name in font.getGlyphOrder():
        glyph = glyf[name]
        if glyph.numberOfContours > 0 and glyph.flags[0] & OVERLAP_SIMPLE:
            names.add(name)
    return names


def main():
    zelfont, source = sys.argv[1:3]
    with tempfile.TemporaryDirectory() as tmp:
        font = TTFont(source)
        for name in ("O", "Q"):
            font["glyf"][name].flags[0] |= OVERLAP_SIMPLE
        marked = os.path.join(tmp, "overlap.ttf")
        font.save(marked)
        if overlapping(marked) != {"O", "Q"}:
            fail("fontTools did not write the flag")
        order = font.getGlyphOrder()
        runs = {
            "a plain save": ["roundtrip", marked],
            "a move of O's contours": ["outline", marked, None, str(order.index("O")), "select-contours:1", "move:5:0"],
        }
        for label, args in runs.items():
            out = os.path.join(tmp, "out.ttf")
            args = [out if a is None else a for a in args] if None in args else args + [out]
            r = subprocess.run([zelfont] + args, capture_output=True, text=True)
            if r.returncode != 0:
                fail(f"{label}: status {r.returncode}: {r.stderr.strip()}")
            got = overlapping(out)
            if got != {"O", "Q"}:
                fail(f"{label}: the overlap flag is on {sorted(got)}, expected O and Q")
            print(f"ok: {label}")


main()
