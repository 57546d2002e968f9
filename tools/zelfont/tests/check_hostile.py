#!/usr/bin/python3
"""Checks what `zelfont info` says of damaged and hostile copies of a font.

usage: check_hostile.py ZELFONT FONT

- numberOfHMetrics of 'hhea' set to 60000: the load tells the repair (on
  the "repaired:" lines and in the message), and a round trip saves a count
  no larger than the glyphs, which fontTools reads.
- A directory of 65,535 entries, most of them one unknown tag: the tag is
  named once, with its count, on the "dropped:" line and in the message.
- The font followed by zeros up to 2 GB (a sparse file): refused as too
  large, not as corrupted.
- A collection whose font has a full name with control characters: the
  names are shown with the characters as codes, never as the raw bytes.

Exits with 77 (skipped) when the font is not installed.
"""
import os
import struct
import subprocess
import sys
import tempfile

from fontTools.ttLib import TTFont
from fontTools.ttLib.ttCollection import TTCollection


def fail(text):
    raise AssertionError(text)


def run(zelfont, *args):
    return subprocess.run([zelfont, *args], capture_output=True)


def directory(data):
    count = struct.unpack(">H", data[4:6])[0]
    return [struct.unpack(">4sIII", data[12 + 16 * i:28 + 16 * i]) for i in range(count)]


def entry(data, tag):
    for i, (t, _, offset, length) in enumerate(directory(data)):
        if t == tag:
            return i, offset, length
    fail(f"no {tag!r} table")


def check_metric_count(zelfont, path, tmp):
    data = bytearray(open(path, "rb").read())
    glyphs = TTFont(path)["maxp"].numGlyphs
    _, hhea, _ = entry(data, b"hhea")
    struct.pack_into(">H", data, hhea + 34, 60000)
    copy = os.path.join(tmp, "metrics.ttf")
    open(copy, "wb").write(data)
    note = (f"The 'hhea' table counts 60000 horizontal metrics but the font has {glyphs} glyphs; "
            "the metrics of its glyphs were read and the count will be saved as they need.")
    info = run(zelfont, "info", copy)
    if info.returncode != 0:
        fail(f"info failed: {info.stderr!r}")
    if f"repaired: {note}" not in info.stdout.decode().splitlines():
        fail(f"no repair told on stdout:\n{info.stdout.decode()}")
    if note not in info.stderr.decode().splitlines():
        fail(f"no repair told in the message:\n{info.stderr.decode()}")
    saved = os.path.join(tmp, "metrics-saved.ttf")
    roundtrip = run(zelfont, "roundtrip", copy, saved)
    if roundtrip.returncode != 0:
        fail(f"roundtrip failed: {roundtrip.stderr!r}")
    count = TTFont(saved)["hhea"].numberOfHMetrics
    if not 1 <= count <= glyphs:
        fail(f"saved numberOfHMetrics {count} for {glyphs} glyphs")


def check_many_unknown_tables(zelfont, path, tmp):
    data = open(path, "rb").read()
    entries = directory(data)
    extra = 65535 - len(entries)
    shift = 16 * extra
    out = bytearray(struct.pack(">IHHHH", 0x00010000, 65535, 0, 0, 0))
    for tag, checksum, offset, length in entries:
        out += struct.pack(">4sIII", tag, checksum, offset + shift, length)
    end = 12 + 16 * len(entries)
    blob = struct.pack(">4sIII", b"zzzz", 0, end + shift, 0)
    out += blob * extra
    out += data[end:]
    copy = os.path.join(tmp, "tables.ttf")
    open(copy, "wb").write(out)
    info = run(zelfont, "info", copy)
    if info.returncode != 0:
        fail(f"info failed: {info.stderr!r}")
    stdout = info.stdout.decode()
    dropped = [line for line in stdout.splitlines() if line.startswith("dropped:")]
    if len(dropped) != 1 or dropped[0].count("zzzz") != 1 or f"zzzz ({extra} times)" not in dropped[0]:
        fail(f"the dropped line does not name 'zzzz' once with {extra}: {dropped!r}")
    lines = info.stderr.decode().splitlines()
    said = [line for line in lines if "'zzzz'" in line]
    if said != [f"The 'zzzz' table, listed {extra} times"]:
        fail(f"the message names 'zzzz' as {said[:3]!r} ({len(said)} lines)")


def check_too_large(zelfont, path, tmp):
    copy = os.path.join(tmp, "large.ttf")
    with open(copy, "wb") as f:
        f.write(open(path, "rb").read())
        f.truncate(2 << 30)
    info = run(zelfont, "info", copy)
    if info.returncode != 1 or info.stdout:
        fail(f"a 2 GB file gave exit {info.returncode} and {info.stdout!r}")
    message = info.stderr.decode()
    if not message.startswith("Font file too large: ") or "Corrupted" in message:
        fail(f"a 2 GB file is not said to be too large: {message!r}")


def check_collection_names(zelfont, path, tmp):
    font = TTFont(path)
    font["name"].setName("Bell\x07Clear\x1b[2J", 4, 3, 1, 0x409)
    font["name"].names = [n for n in font["name"].names if n.nameID != 4 or n.platformID == 3]
    collection = TTCollection()
    collection.fonts = [font]
    copy = os.path.join(tmp, "names.ttc")
    collection.save(copy)
    info = run(zelfont, "info", copy)
    message = info.stderr.decode()
    if info.returncode != 1 or "\\x07" not in message or "Bell\\x07Clear\\x1B[2J" not in message:
        fail(f"the member's name is not shown with codes: {message!r}")
    if any(ord(c) < 0x20 and c != "\n" for c in message):
        fail(f"the message holds control characters: {message!r}")


def main():
    zelfont, path = sys.argv[1:3]
    if not os.path.exists(path):
        print(f"skipped: {path} is not installed (see scripts/setup)")
        return 77
    with tempfile.TemporaryDirectory() as tmp:
        for check in (check_metric_count, check_many_unknown_tables, check_too_large, check_collection_names):
            check(zelfont, path, tmp)
            print(f"{check.__name__}: ok")
    return 0


if __name__ == "__main__":
    sys.exit(main())
