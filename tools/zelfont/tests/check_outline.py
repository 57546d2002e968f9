#!/usr/bin/python3
"""Runs the glyph editor's outline operations on a real font through
`zelfont outline` and judges the saved fonts with ots-sanitize and fontTools.

usage: check_outline.py ZELFONT FONT

Each scenario edits one glyph. Its output must pass ots-sanitize without a
warning; read with fontTools, the edited glyph must have the outline the
operations call for (coordinates rounded half to even, as Python's round
does), a box that fits its points, and every other glyph and table must be
as in a plain save. Followed by undo, every table must equal a plain save
(apart from the date stamps and checksum in 'head'); followed by undo and
redo, the operations' output. Refused and unreadable operations must end
with a message and a non-zero status, and write nothing.
"""
import math
import os
import subprocess
import sys
import tempfile

from fontTools.ttLib import TTFont

from fontjudge import ots_problem, tables

ZELFONT = sys.argv[1]
FONT = sys.argv[2]


def fail(text):
    raise AssertionError(text)


def run(out, glyph, ops, status=0):
    r = subprocess.run([ZELFONT, "outline", FONT, out, str(glyph)] + ops, capture_output=True, text=True)
    if r.returncode != status:
        fail(f"zelfont outline {glyph} {' '.join(ops)}: status {r.returncode}, expected {status}: {r.stderr}")
    if status != 0:
        return r
    problem = ots_problem(out)
    if problem is not None:
        fail(f"{' '.join(ops)}: ots-sanitize: {problem}")
    return r


def glyph_bytes(font):
    """The stored description of every glyph."""
    data = font.reader["glyf"]
    loca = font["loca"]
    return [data[loca[i]:loca[i + 1]] for i in range(len(loca) - 1)]


def users_of(font, name):
    """The composites that show glyph name, at any depth."""
    glyf = font["glyf"]
    users, grew = set(), True
    while grew:
        grew = False
        for n in font.getGlyphOrder():
            g = glyf[n]
            if n not in users and g.isComposite() and any(c.glyphName in users | {name} for c in g.components):
                users.add(n)
                grew = True
    return users


def check_followers(plain, font, name, label):
    """Only the edited glyph and the composites that show it change: the
    composites' boxes follow their outlines, the bearings of all of them
    follow their boxes, and 'hhea' sums up the metrics as they are."""
    order = plain.getGlyphOrder()
    followers = users_of(plain, name) | {name}
    before, after = glyph_bytes(plain), glyph_bytes(font)
    glyf = font["glyf"]
    for gid, glyph_name in enumerate(order):
        if glyph_name not in followers:
            if before[gid] != after[gid]:
                fail(f"{label}: another glyph changed too ({glyph_name})")
            if font["hmtx"][glyph_name] != plain["hmtx"][glyph_name]:
                fail(f"{label}: the metrics of {glyph_name} changed")
            continue
        g = glyf[glyph_name]
        stored = (g.xMin, g.yMin, g.xMax, g.yMax)
        if glyph_name != name:
            if before[gid][:2] + before[gid][10:] != after[gid][:2] + after[gid][10:]:
                fail(f"{label}: composite {glyph_name} changed more than its box")
            g.recalcBounds(glyf)
            if stored != (g.xMin, g.yMin, g.xMax, g.yMax):
                fail(f"{label}: composite {glyph_name} has the box {stored}, its outline {(g.xMin, g.yMin, g.xMax, g.yMax)}")
        if font["hmtx"][glyph_name] != (plain["hmtx"][glyph_name][0], stored[0]):
            fail(f"{label}: {glyph_name} has the metrics {font['hmtx'][glyph_name]}, its xMin is {stored[0]}")
    hhea = font["hhea"]
    fields = ("advanceWidthMax", "minLeftSideBearing", "minRightSideBearing", "xMaxExtent")
    saved = [getattr(hhea, f) for f in fields]
    hhea.recalc(font)
    if saved != [getattr(hhea, f) for f in fields]:
        fail(f"{label}: 'hhea' holds {saved}, the metrics give {[getattr(hhea, f) for f in fields]}")


def contours(font, name):
    """The glyph as a list of contours of (x, y, on-curve) points."""
    glyph = font["glyf"][name]
    if glyph.numberOfContours <= 0:
        return []
    coords, ends, flags = glyph.getCoordinates(font["glyf"])
    result, start = [], 0
    for end in ends:
        result.append([(coords[i][0], coords[i][1], flags[i] & 1) for i in range(start, end + 1)])
        start = end + 1
    return result


def transform(f):
    """Applies f(x, y) -> (x, y) to every point of the listed contours (1-based)."""
    def apply(cs, which):
        return [[(*map(round, f(x, y)), on) for x, y, on in c] if k + 1 in which else c for k, c in enumerate(cs)]
    return apply


def rotated(degrees, cx, cy):
    a = math.radians(degrees)

    def f(x, y):
        dx, dy = x - cx, y - cy
        return math.cos(a) * dx + math.sin(a) * dy + cx, math.cos(a) * dy - math.sin(a) * dx + cy
    return f


def points_moved(numbers, dx, dy):
    def apply(cs, _):
        flat = [p for c in cs for p in c]
        for n in numbers:
            x, y, on = flat[n - 1]
            flat[n - 1] = (x + dx, y + dy, on)
        return regroup(flat, cs)
    return apply


def flags_set(numbers, on):
    def apply(cs, _):
        flat = [p for c in cs for p in c]
        for n in numbers:
            flat[n - 1] = flat[n - 1][:2] + (on,)
        return regroup(flat, cs)
    return apply


def regroup(flat, like):
    result, start = [], 0
    for c in like:
        result.append(flat[start:start + len(c)])
        start += len(c)
    return result


def midpoints_after(numbers):
    def apply(cs, _):
        result = [list(c) for c in cs]
        first = 1
        for k, c in enumerate(cs):
            extra = []
            for i in range(len(c)):
                if first + i in numbers:
                    a, b = c[i], c[(i + 1) % len(c)]
                    extra.append((i, (round((a[0] + b[0]) / 2), round((a[1] + b[1]) / 2), a[2])))
            for i, p in reversed(extra):
                result[k].insert(i + 1, p)
            first += len(c)
        return result
    return apply


def points_deleted(numbers):
    def apply(cs, _):
        result, first = [], 1
        for c in cs:
            kept = [p for i, p in enumerate(c) if first + i not in numbers]
            if kept:
                result.append(kept)
            first += len(c)
        return result
    return apply


def contours_deleted(cs, which):
    return [c for k, c in enumerate(cs) if k + 1 not in which]


def reversed_contours(cs, which):
    return [list(reversed(c)) if k + 1 in which else c for k, c in enumerate(cs)]


def appended(extra):
    return lambda cs, _: cs + extra


def copied(cs, which):
    return cs + [cs[k - 1] for k in sorted(which)]


def moved_to_end(cs, which):
    return contours_deleted(cs, which) + [cs[k - 1] for k in sorted(which)]


SQUARE = [[(288, 32, 1), (1248, 32, 1), (1248, 1248, 1), (288, 1248, 1)]]  # in a 2048-unit em

# glyph name, operations, the selected contours the expectations act on, the
# outline expected, and the one expected after undo when it is not the plain one.
SCENARIOS = [
    ("O", ["select-contours:1", "move:10:20"], {1}, transform(lambda x, y: (x + 10, y + 20))),
    ("O", ["select-contours:1", "move:10:20", "repeat"], {1}, transform(lambda x, y: (x + 20, y + 40))),
    ("O", ["select-contours:2", "stretch:2:0.5:100:0"], {2}, transform(lambda x, y: ((x - 100) * 2 + 100, y * 0.5))),
    ("B", ["select-contours:1,2", "rotate:90"], {1, 2}, transform(rotated(90, 0, 0))),
    ("B", ["select-contours:3", "rotate:33:500:700"], {3}, transform(rotated(33, 500, 700))),
    ("a", ["select-contours:1", "skew:0.5:0"], {1}, transform(lambda x, y: (x + y * 0.5, y))),
    ("a", ["select-contours:2", "skew:0:0.25:100:0"], {2}, transform(lambda x, y: (x, y + (x - 100) * 0.25))),
    ("e", ["select-points:1,2,22", "move-points:5:-7"], set(), points_moved([1, 2, 22], 5, -7)),
    ("O", ["select-contours:1", "direction"], {1}, reversed_contours),
    ("i", ["select-points:1,3", "off-curve"], set(), flags_set([1, 3], 0)),
    ("O", ["select-points:1,12,20", "insert-points"], set(), midpoints_after({1, 12, 20})),
    ("O", ["select-points:1,2,13", "delete-points"], set(), points_deleted({1, 2, 13})),
    ("i", ["select-points:1,2,3,4", "delete-points"], set(), points_deleted({1, 2, 3, 4})),
    ("B", ["select-contours:3", "delete-contours"], {3}, contours_deleted),
    # Undo appends deleted contours after all others.
    ("B", ["select-contours:2", "delete-contours"], {2}, contours_deleted, moved_to_end),
    ("i", ["new-contour"], set(), appended(SQUARE)),
    ("i", ["select-contours:1", "copy", "paste"], {1}, copied),
    ("B", ["select-contours:2", "cut", "paste"], {2}, moved_to_end, moved_to_end),
]

REFUSED = [
    ("O", ["select-contours:1", "move:40000:0"], "Moving the contours is refused"),
    ("O", ["select-contours:2", "stretch:0:1"], "a scale factor of 0 cannot be undone"),
    ("O", ["select-points:1", "move-points:-40000:0"], "Moving the points is refused"),
    ("O", ["select-contours:1", "move:20000:0", "repeat"], "Moving the contours is refused"),
    ("O", ["undo"], "there is nothing to undo"),
    ("O", ["select-contours:3"], "the glyph has 2 contours"),
    ("O", ["select-contours:99999"], "the glyph has 2 contours"),
    ("O", ["select-points:1,70000"], "the glyph has "),
]

# Every operation that works on the selection, with nothing selected for it:
# a contour operation while only points are selected, a point operation
# while only contours are.
NOTHING_SELECTED = [
    ("move:10:20", "Moving the contours is refused: no contour is selected."),
    ("stretch:2:2", "Stretching the contours is refused: no contour is selected."),
    ("rotate:90", "Rotating the contours is refused: no contour is selected."),
    ("skew:0.5:0", "Skewing the contours is refused: no contour is selected."),
    ("direction", "Changing the direction is refused: no contour is selected."),
    ("delete-contours", "Deleting the contours is refused: no contour is selected."),
    ("cut", "Cutting the contours is refused: no contour is selected."),
    ("copy", "Copying the contours is refused: no contour is selected."),
    ("move-points:10:20", "Moving the points is refused: no point is selected."),
    ("on-curve", "Setting the points on or off the curve is refused: no point is selected."),
    ("off-curve", "Setting the points on or off the curve is refused: no point is selected."),
    ("insert-points", "Adding points is refused: no point is selected."),
    ("delete-points", "Deleting the points is refused: no point is selected."),
]
for op, message in NOTHING_SELECTED:
    REFUSED.append(("O", [op], message))
    other = "select-contours:1" if "point" in message else "select-points:1"
    REFUSED.append(("O", [other, op], message))

UNREADABLE = [["move:1"], ["rotate:1:2"], ["select-points:0"], ["flip"]]


def main():
    with tempfile.TemporaryDirectory() as tmp:
        plain_path = os.path.join(tmp, "plain.ttf")
        run(plain_path, 0, [])  # GLYPH is the glyph ID: .notdef
        plain = TTFont(plain_path)
        plain_tables = tables(plain_path)
        order = plain.getGlyphOrder()
        for name, ops, which, expect, *after_undo in SCENARIOS:
            label = f"{name}: {' '.join(ops)}"
            glyph = plain.getGlyphID(name)
            out = os.path.join(tmp, "op.ttf")
            captions = run(out, glyph, ops).stdout
            if not captions.startswith("Undo "):
                fail(f"{label}: captions {captions!r}")
            font = TTFont(out)
            want = expect(contours(plain, name), which)
            got = contours(font, name)
            if got != want:
                fail(f"{label}: outline\n  {got}\nexpected\n  {want}")
            g = font["glyf"][name]
            xs = [p[0] for c in got for p in c]
            ys = [p[1] for c in got for p in c]
            if (g.xMin, g.yMin, g.xMax, g.yMax) != (min(xs), min(ys), max(xs), max(ys)):
                fail(f"{label}: box {(g.xMin, g.yMin, g.xMax, g.yMax)} does not fit the points")
            check_followers(plain, font, name, label)
            saved_tables, plain_saved = tables(out, outlines_edited=True), tables(plain_path, outlines_edited=True)
            for tag in ("hmtx", "hhea"):
                del saved_tables[tag], plain_saved[tag]
            if saved_tables != plain_saved:
                fail(f"{label}: a table other than the outlines and metrics changed")
            changed = tables(out)

            steps = ops.count("repeat") + sum(op in ("direction", "off-curve", "insert-points", "delete-points",
                                                     "delete-contours", "new-contour", "cut", "paste")
                                              or op.startswith(("move", "stretch", "rotate", "skew"))
                                              for op in ops if op != "repeat")
            undone = os.path.join(tmp, "undo.ttf")
            captions = run(undone, glyph, ops + ["undo"] * steps).stdout
            if not captions.startswith("Can't Undo"):
                fail(f"{label} undo: captions {captions!r}")
            if after_undo:
                got = contours(TTFont(undone), name)
                if got != after_undo[0](contours(plain, name), which):
                    fail(f"{label} undo: outline {got}")
            elif tables(undone) != plain_tables:
                fail(f"{label} undo: differs from a plain save")
            redone = os.path.join(tmp, "redo.ttf")
            run(redone, glyph, ops + ["undo"] * steps + ["redo"] * steps)
            if tables(redone) != changed:
                fail(f"{label} redo: differs from the operations' save")
            print(f"ok: {label}")

        for name, ops, message in REFUSED:
            out = os.path.join(tmp, "refused.ttf")
            r = run(out, plain.getGlyphID(name), ops, status=1)
            if message not in r.stderr:
                fail(f"{' '.join(ops)}: message {r.stderr!r}, expected {message!r}")
            if os.path.exists(out):
                fail(f"{' '.join(ops)}: wrote {out}")
            print(f"ok: refused {' '.join(ops)}")
        for ops in UNREADABLE:
            r = run(os.path.join(tmp, "bad.ttf"), plain.getGlyphID("O"), ops, status=2)
            if "cannot read the operation" not in r.stderr:
                fail(f"{' '.join(ops)}: message {r.stderr!r}")
        # GLYPH is the glyph ID as fontTools counts it; a composite is named
        # by ID and name, and an ID the font lacks is said to be no glyph.
        composite = next(n for n in order if plain["glyf"][n].isComposite())
        r = run(os.path.join(tmp, "bad.ttf"), plain.getGlyphID(composite), [], status=1)
        if f"glyph {plain.getGlyphID(composite)} ({composite}) of {FONT} is not a simple glyph" not in r.stderr:
            fail(f"composite glyph: message {r.stderr!r}")
        n = len(order)
        for glyph in (n, 99999, -1):
            r = run(os.path.join(tmp, "bad.ttf"), glyph, ["select-contours:1", "move:1:1"], status=1)
            if f"the font has no glyph {glyph} (it has {n}, glyph IDs 0 to {n - 1})" not in r.stderr:
                fail(f"glyph {glyph}: message {r.stderr!r}")
        r = run(os.path.join(tmp, "bad.ttf"), "O", [], status=2)
        if "'O' is not a glyph ID" not in r.stderr:
            fail(f"glyph O: message {r.stderr!r}")
        print("ok: refusals and unreadable operations")


if __name__ == "__main__":
    main()
