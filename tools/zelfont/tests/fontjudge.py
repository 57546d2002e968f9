"""What the zelfont test scripts ask of a saved font: ots-sanitize accepts it
without a warning, and its tables compared byte for byte."""
import os
import subprocess

from fontTools.ttLib import TTFont


def ots_problem(path):
    """What ots-sanitize says against the font at path, or None when it
    accepts it without a warning."""
    ots = subprocess.run(["ots-sanitize", path, os.devnull], capture_output=True, text=True)
    text = (ots.stdout + ots.stderr).strip()
    if ots.returncode != 0 or "WARNING" in text.upper() or "ERROR" in text.upper():
        return text
    return None


def tables(path, outlines_edited=False):
    """Every table's bytes, with the date stamps and checksum of 'head'
    masked. With outlines_edited, the font's box in 'head' is masked too and
    'glyf', 'loca' and 'maxp' are left out: they follow an edited glyph."""
    font = TTFont(path)
    result = {}
    for tag in font.reader.keys():
        data = bytearray(font.reader[tag])
        if tag == "head":
            data[8:12] = b"\0" * 4
            data[28:36] = b"\0" * 8
            if outlines_edited:
                data[36:44] = b"\0" * 8
        result[tag] = bytes(data)
    if outlines_edited:
        del result["glyf"], result["loca"], result["maxp"]
    return result
