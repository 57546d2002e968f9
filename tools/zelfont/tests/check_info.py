#!/usr/bin/python3
"""Checks what `zelfont info` says a save will not keep, against fontTools.

usage: check_info.py ZELFONT FONT

The "dropped:" line must name, in this order, every table of the file other
than the ten kept ones (by tag, in directory order), the glyph instructions
with the number of glyphs that carry them (when any do), and every character
map subtable of a format other than 0 and 4 as "cmap P/E format F (N
mappings)", N counted by fontTools. The message shown while loading must
list the same parts, one line each, under its heading.

Exits with 77 (skipped) when the font is not installed.
"""
import os
import struct
import subprocess
import sys

from fontTools.ttLib import TTFont

KEPT = {"OS/2", "cmap", "glyf", "head", "hhea", "hmtx", "loca", "maxp", "name", "post"}


def fail(font, text):
    raise AssertionError(f"{os.path.basename(font)}: {text}")


def directory_tags(path):
    with open(path, "rb") as f:
        data = f.read()
    count = struct.unpack(">H", data[4:6])[0]
    return [data[12 + 16 * i:16 + 16 * i].decode("latin-1") for i in range(count)]


def instructed_glyphs(font):
    glyf = font["glyf"]
    count = 0
    for name in font.getGlyphOrder():
        glyph = glyf[name]
        if hasattr(glyph, "program") and len(glyph.program.getBytecode()) > 0:
            count += 1
    return count


def mapping_count(subtable):
    if subtable.format == 14:
        return sum(len(sequences) for sequences in subtable.uvsDict.values())
    return sum(1 for glyph in subtable.cmap.values() if glyph != ".notdef")


def expected_parts(path):
    font = TTFont(path)
    tables = [tag for tag in directory_tags(path) if tag not in KEPT]
    instructed = instructed_glyphs(font)
    subtables = [t for t in font["cmap"].tables if t.format not in (0, 4)]
    info = list(tables)
    message = [f"The '{tag}' table" for tag in tables]
    if instructed:
        info.append(f"instructions ({instructed} glyphs)")
        message.append(f"The instructions (hinting) of {instructed} glyph{'s' if instructed != 1 else ''}")
    for t in subtables:
        n = mapping_count(t)
        info.append(f"cmap {t.platformID}/{t.platEncID} format {t.format} ({n} mappings)")
        message.append(
            f"The character map ('cmap' subtable) for platform {t.platformID}, encoding {t.platEncID} "
            f"(format {t.format}, {n} mapping{'s' if n != 1 else ''})"
        )
    return info, message


def main():
    zelfont, path = sys.argv[1:3]
    if not os.path.exists(path):
        print(f"skipped: {path} is not installed (see scripts/setup)")
        return 77
    run = subprocess.run([zelfont, "info", path], capture_output=True, text=True)
    if run.returncode != 0:
        fail(path, f"zelfont info failed: {run.stderr.strip()}")
    info, message = expected_parts(path)

    dropped = [line for line in run.stdout.splitlines() if line.startswith("dropped:")]
    want = "dropped:" + "".join(" " + part for part in info)
    if dropped != [want]:
        fail(path, f"expected\n  {want!r}\ngot\n  {dropped!r}")

    heading = f"These parts of {path} are not kept when the font is saved:"
    lines = run.stderr.splitlines()
    if heading not in lines:
        fail(path, f"no heading {heading!r} in the message:\n{run.stderr}")
    start = lines.index(heading) + 1
    if lines[start:start + len(message)] != message:
        fail(path, f"the message lists\n{lines[start:]}\ninstead of\n{message}")
    print(want)
    return 0


if __name__ == "__main__":
    sys.exit(main())
