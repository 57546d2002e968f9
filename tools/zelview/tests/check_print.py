#!/usr/bin/python3
"""Prints a real font with `zelview print` and judges the PDF with poppler and
fontTools: the page count it reports is the one the PDF has and the one the
cells per page give for the font's glyph count, the title names what was
printed, page 1 starts with the header line and the glyphs' names in the
font's order, a run with --selected prints exactly those glyphs, and the
first glyph's ink lies where a glyph of that size belongs in its cell (a
glyph drawn for the wrong resolution fills its whole cell instead).
--selected takes glyph IDs counted from 0, as fontTools counts them. The
usage names the sizes that fit a page: the largest prints, sizes outside
them and glyph IDs the font lacks are refused (naming the ID) without
leaving a file. Nothing is said about what a save would keep: zelview
saves no font."""
import os
import re
import subprocess
import sys
import tempfile

from pngread import PngError, read_png

DPI = 600
MARGIN = 10 / 25.4 * DPI  # 10 mm
SIZE = 24


def fail(msg):
    print(f"FAIL: {msg}")
    sys.exit(1)


def run(args):
    r = subprocess.run(args, capture_output=True, text=True)
    if r.returncode != 0:
        fail(f"{' '.join(args)} failed ({r.returncode}): {r.stderr.strip()}")
    return r.stdout


def pdf_info(path):
    info = {}
    for line in run(["pdfinfo", path]).splitlines():
        key, _, value = line.partition(":")
        info[key.strip()] = value.strip()
    return info


def page_words(path, page):
    text = run(["pdftotext", "-f", str(page), "-l", str(page), "-layout", path, "-"])
    lines = [l for l in text.splitlines() if l.strip()]
    return lines[0].strip(), " ".join(lines[1:]).split()


def print_pdf(zelview, font_path, out, extra=(), size=SIZE, verbose=True):
    r = subprocess.run([zelview, "print", font_path, out, str(size), *extra] + (["--verbose"] if verbose else []),
                       capture_output=True, text=True)
    if r.returncode != 0:
        fail(f"zelview print {size} {' '.join(extra)} failed ({r.returncode}): {r.stderr.strip()}")
    if "not kept when the font is saved" in r.stderr:
        fail(f"zelview print talks of saving: {r.stderr.strip()[:200]!r}")
    said = r.stdout.strip()
    if not verbose:
        # A run that succeeds prints nothing unless asked.
        if r.stdout != "":
            fail(f"zelview print printed {said!r} on success")
        return None
    m = re.fullmatch(r"(\d+) glyphs? on (\d+) pages? \((\d+) across, (\d+) down\) written to (.*)", said)
    if not m or m.group(5) != out:
        fail(f"zelview said {said!r}")
    counts = [int(m.group(i)) for i in range(1, 5)]
    # One glyph, one page: no plural.
    for n, one, many in ((counts[0], "glyph", "glyphs"), (counts[1], "page", "pages")):
        if f"{n} {one if n == 1 else many} " not in said + " ":
            fail(f"zelview said {said!r}")
    return counts


def largest_size(zelview):
    """The largest size the usage says fits a page."""
    r = subprocess.run([zelview, "print"], capture_output=True, text=True)
    m = re.search(r"SIZE in points, 18 to (\d+) ", r.stderr)
    if r.returncode != 2 or not m:
        fail(f"the usage names no sizes that fit: {r.stderr!r}")
    return int(m.group(1))


def round_half_even(v):
    return round(v)  # Python rounds halves to even


def main():
    zelview, font_path = sys.argv[1:3]
    from fontTools.ttLib import TTFont

    font = TTFont(font_path)
    order = font.getGlyphOrder()
    upem = font["head"].unitsPerEm
    font_path = os.path.abspath(font_path)
    with tempfile.TemporaryDirectory() as tmp:
        # Every glyph.
        out = os.path.join(tmp, "all.pdf")
        glyphs, pages, across, down = print_pdf(zelview, font_path, out)
        if glyphs != len(order):
            fail(f"printed {glyphs} glyphs, the font has {len(order)}")
        if pages != (glyphs + across * down - 1) // (across * down):
            fail(f"{pages} pages for {glyphs} glyphs at {across} x {down} a page")
        info = pdf_info(out)
        if info.get("Pages") != str(pages):
            fail(f"the PDF has {info.get('Pages')} pages, zelview computed {pages}")
        if info.get("Title") != "All Glyphs":
            fail(f"title {info.get('Title')!r}")
        header, names = page_words(out, 1)
        # pdftotext gives runs of blanks as one.
        expected = " ".join(f"{font_path},  {glyphs} glyphs,   pointsize:{SIZE},  page 1/{pages}".split())
        if " ".join(header.split()) != expected:
            fail(f"page 1 header {header!r}, expected {expected!r}")
        # The first row's names after the four the program names its own way.
        if names[3:across] != order[3:across]:
            fail(f"first row names {names[3:across]}, expected {order[3:across]}")
        header, _ = page_words(out, pages)
        if not header.endswith(f"page {pages}/{pages}"):
            fail(f"last page header {header!r}")

        # Only some glyphs, by glyph ID, the first of them a glyph with contours.
        chosen = [36, 37, 38, 199]
        out = os.path.join(tmp, "selected.pdf")
        glyphs, pages, across, down = print_pdf(zelview, font_path, out, ["--selected", ",".join(map(str, chosen))])
        info = pdf_info(out)
        if (glyphs, pages, info.get("Pages"), info.get("Title")) != (4, 1, "1", "Selected Glyphs"):
            fail(f"selected run: {glyphs} glyphs, {pages} pages, PDF {info.get('Pages')} pages, "
                 f"title {info.get('Title')!r}")
        _, names = page_words(out, 1)
        if names != [order[g] for g in chosen]:
            fail(f"selected run printed {names}")
        # The same without --verbose: the same PDF, and nothing said.
        print_pdf(zelview, font_path, out, ["--selected", ",".join(map(str, chosen))], verbose=False)
        if pdf_info(out).get("Pages") != "1":
            fail("the quiet selected run wrote no one-page PDF")

        # The first glyph's ink against its bounding box from fontTools, at
        # the cell size in dots drawn for 96 dpi: cell c, glyph origin
        # (x + Round(0.1c), name line + Round(0.5c) + Round(2c) div 2).
        c = DPI * SIZE / 72 * 5 / 7
        pitch = round_half_even(2 * c)
        name_height = abs(round_half_even((min(round_half_even(SIZE * 0.2) + 1, 16)) * DPI / 72 * 1.2))
        header_height = 2 * abs(round_half_even(12 * DPI / 72 * 1.2))
        zoom = c * 96 / (upem * 72)
        glyph = font["glyf"][order[chosen[0]]]
        origin_x = 1 + round_half_even(0.1 * c)
        baseline = header_height + name_height + round_half_even(0.5 * c) + pitch // 2
        want = (origin_x + glyph.xMin * zoom, baseline - glyph.yMax * zoom,
                origin_x + glyph.xMax * zoom, baseline - glyph.yMin * zoom)
        # A crop from a little inside the margin; the page's origin is found
        # from the first cell's left frame line and the top of its name box.
        left = top = int(MARGIN) - 10
        square_top = header_height + name_height
        run(["pdftoppm", "-r", str(DPI), "-f", "1", "-l", "1", "-x", str(left), "-y", str(top), "-W", str(pitch + 40),
             "-H", str(square_top + pitch + 40), "-png", out, os.path.join(tmp, "cell")])
        png = [f for f in os.listdir(tmp) if f.startswith("cell")][0]
        try:
            width, height, channels, rows = read_png(os.path.join(tmp, png))
        except PngError as e:
            fail(str(e))
        rows = [row[::channels] for row in rows]  # the first channel is grey enough
        middle = 10 + square_top + pitch // 2
        ox = next((x for x in range(0, 30) if rows[middle][x] < 128), None)
        oy = next((y for y in range(10 + header_height - 20, 10 + header_height + 20) if rows[y][10 + pitch // 2] < 128),
                  None)
        if ox is None or oy is None:
            fail("the first cell's frame is missing")
        oy -= header_height - 1  # the name box's top line lies one dot above the header's height
        ink = [(x - ox, y - oy) for y in range(oy + square_top + 3, oy + square_top + pitch - 3)
               for x in range(ox + 3, ox + pitch - 3) if rows[y][x] < 128]
        if not ink:
            fail("no ink in the first glyph's cell")
        got = (min(x for x, _ in ink), min(y for _, y in ink), max(x for x, _ in ink) + 1, max(y for _, y in ink) + 1)
        if any(abs(g - w) > 3 for g, w in zip(got, want)):
            fail(f"the first glyph's ink covers {got}, a glyph of size {SIZE} covers {tuple(round(v) for v in want)}")
        # The largest size the usage names prints one glyph a page; glyph
        # ID 0 is the first glyph.
        largest = largest_size(zelview)
        out = os.path.join(tmp, "largest.pdf")
        if print_pdf(zelview, font_path, out, ["--selected", "0"], size=largest)[:2] != [1, 1]:
            fail(f"size {largest} does not print glyph 0 on one page")
        # Refused: sizes that do not fit, text that is no glyph ID (usage,
        # status 2), glyph IDs the font lacks (status 1, the ID named); no
        # file is left.
        n = len(order)
        for args, status, said in ((["0"], 2, ""), (["-5"], 2, ""), (["nan"], 2, ""), (["3000"], 2, ""),
                                   (["abc"], 2, ""), (["2048"], 2, f"from 18 to {largest}"),
                                   ([str(largest + 1)], 2, f"from 18 to {largest}"),
                                   (["24", "--selected", "1,x"], 2, ""),
                                   (["24", "--selected", str(n)], 1,
                                    f"--selected {n}: the font has no glyph {n} (it has {n}, glyph IDs 0 to {n - 1})"),
                                   (["24", "--selected", "0,99999"], 1, "the font has no glyph 99999"),
                                   (["24", "--selected", "-1"], 1, "the font has no glyph -1")):
            out = os.path.join(tmp, "refused.pdf")
            r = subprocess.run([zelview, "print", font_path, out, *args], capture_output=True, text=True)
            if r.returncode != status or os.path.exists(out) or said not in r.stderr:
                fail(f"zelview print {' '.join(args)}: status {r.returncode} (expected {status}), "
                     f"file left: {os.path.exists(out)}, said {r.stderr.strip()[:300]!r}")
    print("PASS")


main()
