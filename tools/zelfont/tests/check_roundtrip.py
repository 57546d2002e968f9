#!/usr/bin/python3
"""Round-trips fonts through zelfont and judges the output with outside tools.

usage: check_roundtrip.py ZELFONT FONT...

For each font: `zelfont roundtrip` must succeed; ots-sanitize must accept the
output without a warning; fontTools must read it with every table checksum
right and the whole-file checksum adjustment right; and the output must keep
every glyph's outline and components, every mapping of the kept format-0 and
format-4 character maps, every name record, every glyph name and the
horizontal metrics.
"""
import os
import struct
import subprocess
import sys
import tempfile

from fontTools.ttLib import TTFont

# Component flags that must survive (instructions and the argument and scale
# encodings are the writer's own choice).
KEPT_COMPONENT_FLAGS = 0x0002 | 0x0004 | 0x0010 | 0x0200 | 0x0400 | 0x0800 | 0x1000


def fail(font, text):
    raise AssertionError(f"{os.path.basename(font)}: {text}")


def check_checksums(path):
    data = open(path, "rb").read()
    num_tables = struct.unpack(">H", data[4:6])[0]
    padded = data + b"\0" * (-len(data) % 4)
    total = sum(struct.unpack(f">{len(padded) // 4}I", padded)) & 0xFFFFFFFF
    if total != 0xB1B0AFBA:
        fail(path, f"whole-file checksum is {total:08X}, not B1B0AFBA")
    for i in range(num_tables):
        tag, checksum, offset, length = struct.unpack(">4sIII", data[12 + 16 * i: 28 + 16 * i])
        if offset % 4:
            fail(path, f"table {tag} at unaligned offset {offset}")
        table = bytearray(data[offset: offset + length])
        if tag == b"head":
            table[8:12] = b"\0\0\0\0"
        table += b"\0" * (-len(table) % 4)
        s = sum(struct.unpack(f">{len(table) // 4}I", table)) & 0xFFFFFFFF
        if s != checksum:
            fail(path, f"checksum of {tag} is {checksum:08X}, should be {s:08X}")


def glyph_signature(font, name):
    """A glyph's outline or components, with components named by glyph ID."""
    glyf = font["glyf"]
    g = glyf[name]
    if g.isComposite():
        comps = []
        for c in g.components:
            t = getattr(c, "transform", None)
            comps.append((font.getGlyphID(c.glyphName), getattr(c, "x", None), getattr(c, "y", None),
                          getattr(c, "firstPt", None), getattr(c, "secondPt", None),
                          c.flags & KEPT_COMPONENT_FLAGS,
                          tuple(tuple(round(v * 16384) for v in row) for row in t) if t else None))
        return ("composite", tuple(comps))
    if g.numberOfContours == 0:
        return ("empty",)
    coords, ends, flags = g.getCoordinates(glyf)
    return ("simple", tuple(coords), tuple(ends), tuple(f & 1 for f in flags))


def check_font(zelfont, src, out):
    run = subprocess.run([zelfont, "roundtrip", src, out], capture_output=True, text=True)
    if run.returncode != 0:
        fail(src, f"zelfont failed: {run.stderr.strip()}")
    ots = subprocess.run(["ots-sanitize", out, os.devnull], capture_output=True, text=True)
    text = (ots.stdout + ots.stderr).strip()
    if ots.returncode != 0 or "WARNING" in text.upper() or "ERROR" in text.upper():
        fail(src, f"ots-sanitize: {text}")
    check_checksums(out)

    a = TTFont(src, lazy=False)
    b = TTFont(out, lazy=False, checkChecksums=2)
    order = a.getGlyphOrder()
    out_order = b.getGlyphOrder()
    if len(out_order) != len(order):
        fail(src, f"{len(out_order)} glyphs instead of {len(order)}")
    # A 'post' table of format 3 stores no names: fontTools then makes them
    # up from the character maps, which a save may not all keep.
    if a["post"].formatType != 3 and out_order != order:
        fail(src, "glyph names differ")
    for name, out_name in zip(order, out_order):
        if glyph_signature(a, name) != glyph_signature(b, out_name):
            fail(src, f"glyph {name} differs")
    if [a["hmtx"][n] for n in order] != [b["hmtx"][n] for n in out_order]:
        fail(src, "horizontal metrics differ")

    kept = [t for t in a["cmap"].tables if t.format in (0, 4)]
    for t in kept:
        u = b["cmap"].getcmap(t.platformID, t.platEncID)
        if u is None:
            fail(src, f"cmap subtable {t.platformID},{t.platEncID} is missing")
        want = {k: a.getGlyphID(v) for k, v in t.cmap.items()}
        got = {k: b.getGlyphID(v) for k, v in u.cmap.items()}
        if got != want:
            missing = {k: v for k, v in want.items() if got.get(k) != v}
            fail(src, f"cmap {t.platformID},{t.platEncID} differs, e.g. {list(missing.items())[:5]}")

    def names(font):
        return sorted((n.platformID, n.platEncID, n.langID, n.nameID, n.string) for n in font["name"].names)
    if names(a) != names(b):
        fail(src, "name records differ")
    if a["post"].formatType != b["post"].formatType and not (a["post"].formatType not in (1, 2, 3)):
        fail(src, f"post format changed from {a['post'].formatType} to {b['post'].formatType}")


def main():
    zelfont, fonts = sys.argv[1], sys.argv[2:]
    if not fonts:
        print("no fonts given", file=sys.stderr)
        return 2
    failures = 0
    with tempfile.TemporaryDirectory() as tmp:
        for i, src in enumerate(fonts):
            out = os.path.join(tmp, f"{i}.ttf")
            try:
                check_font(zelfont, src, out)
                print(f"ok   {src}")
            except AssertionError as e:
                failures += 1
                print(f"FAIL {e}")
    print(f"{len(fonts) - failures} passed, {failures} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
