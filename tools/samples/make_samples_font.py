#!/usr/bin/python3
"""Writes the samples font that ZEL carries inside the program: ten plain
shapes at 1204 units per em, one per glyph, for dragging into a glyph.

    /usr/bin/python3 tools/samples/make_samples_font.py [OUT.ttf]

Without OUT the font goes to zel/app/windows/core/resources/BuiltInSamples.ttf. The output
depends on nothing but this script (fixed dates), so running it again gives
the same bytes.
"""

import math
import os
import sys

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen

UNITS_PER_EM = 1204
ASCENT = 1000
DESCENT = -204
ADVANCE = 1000
# 2026-01-01 00:00:00 in seconds since 1904-01-01.
FIXED_DATE = 3850329600

CX, CY = 500, 400  # centre of every shape


def polygon(pen, points):
    """One closed contour of on-curve points, given clockwise."""
    pen.moveTo(points[0])
    for p in points[1:]:
        pen.lineTo(p)
    pen.closePath()


def regular(count, radius, start_degrees, clockwise=True):
    """Corners of a regular polygon around the centre, rounded to units."""
    step = -360.0 / count if clockwise else 360.0 / count
    out = []
    for k in range(count):
        a = math.radians(start_degrees + k * step)
        out.append((round(CX + radius * math.cos(a)), round(CY + radius * math.sin(a))))
    return out


def circle(pen, radius, clockwise=True):
    """Eight quadratic arcs: on-curve points every 45 degrees, each control
    point on the bisector at radius / cos(22.5 degrees)."""
    on = regular(8, radius, 90, clockwise)
    off = regular(8, radius / math.cos(math.radians(22.5)), 90 + (-22.5 if clockwise else 22.5), clockwise)
    pen.moveTo(on[0])
    for k in range(8):
        pen.qCurveTo(off[k], on[(k + 1) % 8])
    pen.closePath()


def square(pen):
    polygon(pen, [(100, 0), (100, 800), (900, 800), (900, 0)])


def frame(pen):
    square(pen)
    polygon(pen, [(250, 150), (750, 150), (750, 650), (250, 650)])


def triangle(pen):
    polygon(pen, [(100, 0), (500, 800), (900, 0)])


def diamond(pen):
    polygon(pen, [(500, 0), (100, 400), (500, 800), (900, 400)])


def star(pen):
    outer = regular(5, 420, 90)
    inner = regular(5, 170, 90 - 36)
    points = []
    for k in range(5):
        points += [outer[k], inner[k]]
    polygon(pen, points)


def hexagon(pen):
    polygon(pen, regular(6, 420, 90))


def cross(pen):
    polygon(pen, [(380, 0), (380, 280), (100, 280), (100, 520), (380, 520), (380, 800), (620, 800), (620, 520),
                  (900, 520), (900, 280), (620, 280), (620, 0)])


def arrow(pen):
    polygon(pen, [(100, 280), (100, 520), (520, 520), (520, 760), (900, 400), (520, 40), (520, 280)])


def disc(pen):
    circle(pen, 400)


def ring(pen):
    circle(pen, 400)
    circle(pen, 240, clockwise=False)


SHAPES = [
    ("square", square),
    ("circle", disc),
    ("triangle", triangle),
    ("diamond", diamond),
    ("star", star),
    ("ring", ring),
    ("arrow", arrow),
    ("cross", cross),
    ("hexagon", hexagon),
    ("frame", frame),
]


def build():
    names = [name for name, _ in SHAPES]
    fb = FontBuilder(UNITS_PER_EM, isTTF=True)
    fb.setupGlyphOrder(names)
    # The shapes on private-use code points, one after the other.
    fb.setupCharacterMap({0xE000 + k: name for k, name in enumerate(names)})
    glyphs = {}
    for name, draw in SHAPES:
        pen = TTGlyphPen(None)
        draw(pen)
        glyphs[name] = pen.glyph()
    fb.setupGlyf(glyphs)
    metrics = {}
    for name in names:
        metrics[name] = (ADVANCE, glyphs[name].xMin)
    fb.setupHorizontalMetrics(metrics)
    fb.setupHorizontalHeader(ascent=ASCENT, descent=DESCENT)
    fb.setupNameTable({
        "familyName": "ZEL Samples",
        "styleName": "Regular",
        "uniqueFontIdentifier": "ZEL Samples Regular 1.0",
        "fullName": "ZEL Samples",
        "version": "Version 1.000",
        "psName": "ZELSamples-Regular",
    })
    fb.setupOS2(sTypoAscender=ASCENT, sTypoDescender=DESCENT, sTypoLineGap=0, usWinAscent=ASCENT,
                usWinDescent=-DESCENT, achVendID="ZEL ")
    fb.setupPost()
    fb.setupHead(unitsPerEm=UNITS_PER_EM, created=FIXED_DATE, modified=FIXED_DATE)
    fb.font["head"].created = FIXED_DATE
    fb.font["head"].modified = FIXED_DATE
    fb.font.recalcTimestamp = False
    return fb.font


def main(argv):
    here = os.path.dirname(os.path.abspath(__file__))
    out = argv[1] if len(argv) > 1 else os.path.join(here, "..", "..", "zel", "app", "windows", "core",
                                                      "resources", "BuiltInSamples.ttf")
    build().save(out)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
