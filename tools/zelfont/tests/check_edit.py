#!/usr/bin/python3
"""Runs glyph operations on a real font through `zelfont edit` and judges the
saved fonts with ots-sanitize and fontTools.

usage: check_edit.py ZELFONT FONT

Every scenario is run three times: the operations alone, then followed by
undo, then by undo and redo. Each output must pass ots-sanitize without a
warning. The operations' output must have the glyph order, names, metrics,
outlines, component references and character mappings the operations call
for; after undo every table must equal a plain save (apart from the date
stamp and checksum in 'head'); after redo it must equal the operations'
output again.
"""
import os
import re
import subprocess
import sys
import tempfile

from fontTools.ttLib import TTFont

from fontjudge import ots_problem, tables

ZELFONT = sys.argv[1]
FONT = sys.argv[2]
NEW = "new"


def fail(text):
    raise AssertionError(text)


def run_edit(out, ops):
    r = subprocess.run([ZELFONT, "edit", FONT, out] + ops, capture_output=True, text=True)
    if r.returncode != 0:
        fail(f"zelfont edit {' '.join(ops)} failed: {r.stderr}")
    problem = ots_problem(out)
    if problem is not None:
        fail(f"{' '.join(ops)}: ots-sanitize: {problem}")
    return r.stdout


def base_name(name):
    return re.sub(r"#\d+$", "", name)


def glyph_record(font, gid):
    """Outline (or components as glyph IDs), metrics and name of one glyph."""
    order = font.getGlyphOrder()
    name = order[gid]
    glyph = font["glyf"][name]
    if glyph.isComposite():
        shape = ("composite", [(font.getGlyphID(c.glyphName), c.x, c.y) for c in glyph.components])
    elif glyph.numberOfContours > 0:
        coords = glyph.getCoordinates(font["glyf"])
        shape = ("simple", list(coords[0]), list(coords[1]), list(coords[2]))
    else:
        shape = ("empty",)
    return {"name": base_name(name), "metrics": font["hmtx"][name], "shape": shape}


def cmap_of(font):
    return {(t.platformID, t.platEncID): {code: font.getGlyphID(name) for code, name in t.cmap.items()}
            for t in font["cmap"].tables}


def expected_records(plain, origins):
    """origins: per new glyph ID, ("keep", old), ("clear", old), ("paste", old, source) or NEW."""
    new_id = {}
    for i, o in enumerate(origins):
        if o != NEW and o[0] == "keep":
            new_id[o[1]] = i
        elif o != NEW:
            new_id[o[1]] = i
    pasted_ids = {o[1] for o in origins if o != NEW and o[0] == "paste"}
    records = []
    for o in origins:
        if o == NEW:
            records.append({"name": None, "metrics": (0, 0), "shape": ("empty",)})  # a name of its own
            continue
        r = dict(glyph_record(plain, o[1]))
        uses_pasted = r["shape"][0] == "composite" and any(c in pasted_ids for c, _, _ in r["shape"][1])
        if o[0] == "clear":
            # A glyph without an outline bears nothing.
            r["shape"] = ("empty",)
            r["metrics"] = (r["metrics"][0], 0)
        elif o[0] == "paste":
            r["shape"] = glyph_record(plain, o[2])["shape"]
            if r["shape"][0] == "simple":
                # The bearing follows the pasted outline.
                r["metrics"] = (r["metrics"][0], min(x for x, _ in r["shape"][1]))
            elif r["shape"][0] == "empty":
                r["metrics"] = (r["metrics"][0], 0)
        if r["shape"][0] == "composite":
            r["shape"] = ("composite", [(new_id.get(c, -1), x, y) for c, x, y in r["shape"][1]])
            if o[0] == "paste" or uses_pasted:
                # The bearing follows the box of the components, which a
                # paste may have changed: checked against the saved box.
                r["metrics"] = (r["metrics"][0], None)
        records.append(r)
    cmap = {}
    for key, mapping in cmap_of(plain).items():
        cmap[key] = {code: new_id[g] for code, g in mapping.items() if g in new_id}
    return records, cmap


def check_changed(path, plain, origins, label):
    font = TTFont(path)
    records, cmap = expected_records(plain, origins)
    if len(font.getGlyphOrder()) != len(records):
        fail(f"{label}: {len(font.getGlyphOrder())} glyphs, expected {len(records)}")
    if font["maxp"].numGlyphs != len(records):
        fail(f"{label}: maxp numGlyphs {font['maxp'].numGlyphs}, expected {len(records)}")
    order = font.getGlyphOrder()
    for gid, want in enumerate(records):
        got = glyph_record(font, gid)
        if want["name"] is None:
            # A new glyph: fontTools would give a repeated name a "#n" suffix.
            if got["name"] in (".notdef", "") or order[gid] != got["name"]:
                fail(f"{label}: new glyph ID {gid} is named {order[gid]!r}")
            want = dict(want, name=got["name"])
        if want["metrics"][1] is None:
            want = dict(want, metrics=(want["metrics"][0], font["glyf"][order[gid]].xMin))
        if got != want:
            fail(f"{label}: glyph ID {gid} is {got}, expected {want}")
    if cmap_of(font) != cmap:
        fail(f"{label}: character mappings differ")


# Expected glyph origins, from the plain font's glyph count n.
def deleted(ids):
    return lambda n: [("keep", i) for i in range(n) if i not in ids]


def inserted(positions, count):
    """positions: glyph IDs before the insert, ascending."""
    def origins(n):
        result = [("keep", i) for i in range(n)]
        for k, p in enumerate(positions):
            at = p + k * count
            result[at:at] = [NEW] * count
        return result
    return origins


def cleared(ids):
    return lambda n: [("clear", i) if i in ids else ("keep", i) for i in range(n)]


def pasted(pairs):
    """pairs: target glyph ID -> source glyph ID."""
    return lambda n: [("paste", i, pairs[i]) if i in pairs else ("keep", i) for i in range(n)]


def repeated(positions, count, times):
    def origins(n):
        result = inserted(positions, count)(n)
        for _ in range(times):
            moved = [("keep", i) for i in range(len(result))]
            for k, p in enumerate(positions):
                at = p + k * count
                moved[at:at] = [NEW] * count
            result = [NEW if m == NEW else result[m[1]] for m in moved]
        return result
    return origins


# select: takes glyph IDs counted from 0, as fontTools numbers them; the
# glyphs chosen for delete and clear are simple glyphs that no composite uses.
SCENARIOS = [
    (["select:5,6,7", "delete"], deleted({5, 6, 7})),
    (["select:5,323,3001", "delete"], deleted({5, 323, 3001})),
    (["select:5,126,1", "clear"], cleared({5, 1})),  # a composite is not cleared
    (["insert:top:3"], inserted([0], 3)),
    (["insert:end:2"], None),
    (["select:1,39,699,5999", "insert:before:4"], inserted([1, 39, 699, 5999], 4)),
    (["select:0,37,6252", "insert:after:1"], inserted([1, 38, 6253], 1)),
    (["select:99", "insert:after:2", "repeat", "repeat"], repeated([100], 2, 2)),
    (["select:37,38", "copy", "select:199,999", "paste"], pasted({199: 37, 999: 38})),
    # A composite pasted within its font keeps its components: "Aacute" over "B".
    (["select:131", "copy", "select:37", "paste"], pasted({37: 131})),
]

# Operations that are refused or cannot be done: each exits non-zero, says
# why on stderr and writes no output file. Glyph 36 ("A") is a component of
# glyph 130 ("Agrave") and glyph 131 ("Aacute"); messages name glyphs by
# glyph ID and name, as fontTools does.
REFUSED = [
    (["select:36", "delete"], "Glyph 36 (A) is used in composite glyph 130 (Agrave) and cannot be deleted."),
    (["select:36", "clear"], "Glyph 36 (A) is used in composite glyph 130 (Agrave) and cannot be cleared."),
    (["insert:top:70000"], "The number of glyphs to insert must lie between 1 and 65535."),
    (["insert:top:0"], "The number of glyphs to insert must lie between 1 and 65535."),
    (["insert:before:2"], "no glyph is selected"),
    (["delete"], "no glyph is selected"),
    (["copy"], "no glyph is selected"),
    (["paste"], "nothing was copied"),
    (["select:131", "copy", "select:36", "paste"], "glyph 36 (A) would be built from itself"),
    # A paste that would leave a component without an outline: an empty
    # glyph ("space"), or a composite that arrives without its components
    # (the glyph IDs moved since the copy; "A" is glyph 37 after it).
    (["select:3", "copy", "select:36", "paste"],
     "Glyph 36 (A) is used in composite glyph 130 (Agrave) and cannot be left empty by a paste."),
    (["select:131", "copy", "insert:top:1", "select:37", "paste"],
     "Glyph 37 (A) is used in composite glyph 131 (Agrave) and cannot be left empty by a paste."),
    (["undo"], "there is nothing to undo"),
    (["select:1", "clear", "redo"], "there is nothing to redo"),
    (["select:x"], "cannot read the operation"),
    # A number that names no glyph says so (the font has IDs 0 to 6252).
    (["select:70000"], "the font has no glyph 70000 (it has 6253, glyph IDs 0 to 6252)"),
    (["select:9999"], "the font has no glyph 9999 (it has 6253, glyph IDs 0 to 6252)"),
    (["select:6253"], "the font has no glyph 6253"),
    (["select:-1"], "the font has no glyph -1"),
]

# Such numbers are no usage error: the status is 1; an operation that
# cannot be read is one (status 2).
STATUS = {"select:x": 2}


def check_refusals(tmp):
    out = os.path.join(tmp, "refused.ttf")
    for ops, why in REFUSED:
        label = " ".join(ops)
        if os.path.exists(out):
            os.remove(out)
        r = subprocess.run([ZELFONT, "edit", FONT, out] + ops, capture_output=True, text=True)
        if r.returncode != STATUS.get(label, 1):
            fail(f"{label}: exit status {r.returncode} for a refused operation")
        if why not in r.stderr:
            fail(f"{label}: stderr does not say {why!r}: {r.stderr[-300:]!r}")
        if os.path.exists(out):
            fail(f"{label}: wrote {out} although refused")
        print(f"ok: refused: {label}")
    # A save that fails is a failure of the command.
    missing = os.path.join(tmp, "no-such-folder", "out.ttf")
    for command in (["roundtrip", FONT, missing], ["edit", FONT, missing, "select:5", "clear"]):
        r = subprocess.run([ZELFONT] + command, capture_output=True, text=True)
        if r.returncode == 0 or "Could not save file" not in r.stderr:
            fail(f"zelfont {command[0]} into a missing folder: status {r.returncode}, {r.stderr[-200:]!r}")
        print(f"ok: failed save: {command[0]}")
    # OUT naming a folder, with or without a trailing slash, is said to be
    # a folder; the folder stays as it was.
    folder = os.path.join(tmp, "folder")
    os.mkdir(folder)
    for name in (folder, folder + "/"):
        r = subprocess.run([ZELFONT, "roundtrip", FONT, name], capture_output=True, text=True)
        if r.returncode != 1 or not r.stderr.rstrip().endswith("Is a directory") or os.listdir(folder):
            fail(f"zelfont roundtrip into {name}: status {r.returncode}, {r.stderr[-200:]!r}")
        print(f"ok: failed save into a folder: {name}")
    # A paste after the glyph numbers moved is one from another font: the
    # composite arrives without components, and stderr says so. (No
    # composite uses glyph 5.)
    moved = os.path.join(tmp, "moved.ttf")
    r = subprocess.run([ZELFONT, "edit", FONT, moved, "select:131", "copy", "insert:end:1", "select:5", "paste"],
                       capture_output=True, text=True)
    if r.returncode != 0 or "arrived without its components" not in r.stderr:
        fail(f"paste after an insert: status {r.returncode}, {r.stderr[-300:]!r}")
    print("ok: paste after an insert")


def main():
    with tempfile.TemporaryDirectory() as tmp:
        plain_path = os.path.join(tmp, "plain.ttf")
        run_edit(plain_path, [])
        plain = TTFont(plain_path)
        n = len(plain.getGlyphOrder())
        plain_tables = tables(plain_path)
        check_refusals(tmp)
        for ops, origins in SCENARIOS:
            label = " ".join(ops)
            if origins is None:  # after the last glyph
                origins = inserted([n], 2)
            for g in {int(x) for op in ops if op.startswith("select:") for x in op[7:].split(",")}:
                if g >= n:
                    fail(f"{label}: the font has only {n} glyphs")
            out = os.path.join(tmp, "op.ttf")
            captions = run_edit(out, ops)
            if not captions.startswith("Undo "):
                fail(f"{label}: captions {captions!r}")
            check_changed(out, plain, origins(n), label)
            changed_tables = tables(out)

            undone = os.path.join(tmp, "undo.ttf")
            captions = run_edit(undone, ops + ["undo"] * ops.count("repeat") + ["undo"])
            if not captions.startswith("Can't Undo"):
                fail(f"{label} undo: captions {captions!r}")
            if tables(undone) != plain_tables:
                fail(f"{label} undo: differs from a plain save")

            redone = os.path.join(tmp, "redo.ttf")
            steps = ops.count("repeat") + 1
            run_edit(redone, ops + ["undo"] * steps + ["redo"] * steps)
            if tables(redone) != changed_tables:
                fail(f"{label} redo: differs from the operation's save")
            print(f"ok: {label}")


if __name__ == "__main__":
    main()
