#!/usr/bin/python3
"""Saves fonts through symbolic links with `zelfont roundtrip` and checks what
became of the links and the files they lead to.

usage: check_link.py ZELFONT FONT

A save to a name that is a link of the user's own (absolute or relative, a
chain of them, or one that leads nowhere yet) writes the file the links lead
to, keeps its mode and leaves every link as it was. When run as root, a link
owned by another user is not followed: the save fails, says why, and changes
nothing.
"""
import filecmp
import os
import shutil
import stat
import subprocess
import sys
import tempfile

from fontjudge import tables

ZELFONT = sys.argv[1]
FONT = sys.argv[2]
OTHER_USER = 65534


def fail(text):
    raise AssertionError(text)


def roundtrip(out):
    return subprocess.run([ZELFONT, "roundtrip", FONT, out], capture_output=True, text=True)


def links_in(folder):
    return {n: os.readlink(os.path.join(folder, n))
            for n in sorted(os.listdir(folder)) if os.path.islink(os.path.join(folder, n))}


def check_own_links(top):
    # The plain save of the font, to compare the saves through links with.
    plain = os.path.join(top, "plain.ttf")
    r = roundtrip(plain)
    if r.returncode != 0:
        fail(f"plain save failed: {r.stderr}")
    cases = [
        ("absolute link", [("link.ttf", os.path.join(top, "real", "real.ttf"))], "real.ttf"),
        ("relative link", [("link.ttf", "../real/real.ttf")], "real.ttf"),
        ("chain of links", [("link.ttf", "middle"), ("middle", "../real/real.ttf")], "real.ttf"),
        ("link that leads nowhere", [("link.ttf", "../real/new.ttf")], "new.ttf"),
    ]
    for name, links, target in cases:
        sl, real = os.path.join(top, "sl"), os.path.join(top, "real")
        for d in (sl, real):
            shutil.rmtree(d, ignore_errors=True)
            os.mkdir(d)
        if target == "real.ttf":
            shutil.copyfile(FONT, os.path.join(real, target))
            os.chmod(os.path.join(real, target), 0o640)
        for link, to in links:
            os.symlink(to, os.path.join(sl, link))
        before = links_in(sl)
        r = roundtrip(os.path.join(sl, "link.ttf"))
        if r.returncode != 0:
            fail(f"{name}: the save failed: {r.stderr}")
        if links_in(sl) != before or sorted(os.listdir(sl)) != sorted(before):
            fail(f"{name}: the links changed: {links_in(sl)} {os.listdir(sl)}")
        if os.listdir(real) != [target]:
            fail(f"{name}: the file's folder holds {os.listdir(real)}")
        written = os.path.join(real, target)
        if tables(written) != tables(plain):
            fail(f"{name}: {target} does not hold the saved font")
        if target == "real.ttf" and stat.S_IMODE(os.stat(written).st_mode) != 0o640:
            fail(f"{name}: the mode of {target} changed to {oct(os.stat(written).st_mode)}")
        print(f"ok: {name}")


def check_foreign_link(top):
    if os.geteuid() != 0:
        print("skipped: a link owned by another user (only root can make one)")
        return
    shared, real = os.path.join(top, "shared"), os.path.join(top, "real2")
    os.mkdir(shared)
    os.mkdir(real)
    os.chmod(shared, 0o1777)
    target = os.path.join(real, "real.ttf")
    shutil.copyfile(FONT, target)
    os.symlink(target, os.path.join(shared, "planted.ttf"))
    os.lchown(os.path.join(shared, "planted.ttf"), OTHER_USER, OTHER_USER)
    r = roundtrip(os.path.join(shared, "planted.ttf"))
    if r.returncode == 0:
        fail("a link owned by another user was followed")
    if "symbolic link owned by another user" not in r.stderr:
        fail(f"the refusal does not say why: {r.stderr!r}")
    if not os.path.islink(os.path.join(shared, "planted.ttf")) or os.listdir(real) != ["real.ttf"]:
        fail("the refused save changed the link or the file's folder")
    if not filecmp.cmp(target, FONT, shallow=False):
        fail("the refused save changed the file")
    print("ok: a link owned by another user is refused")


with tempfile.TemporaryDirectory() as top:
    check_own_links(top)
    check_foreign_link(top)
