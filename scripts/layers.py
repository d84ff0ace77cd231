#!/usr/bin/env python3
"""Checks that no source file includes a header of a layer above its own.

The layers and what each may include are the table under "### Layers" in README.md, the one home
of the rule: a row names its layer, its folders (each with the folders below it, unless a deeper
folder has a row of its own) and the layers it may include ("*": every layer). A file may include
headers of its own layer and of the layers its row names. A quoted include is resolved to the
header of that name nearest to the including file. Exit 1 with one line per offending include.
"""
import os
import re
import sys

root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..")
root = os.path.abspath(root)
skipped = {".git", "node_modules"}


def read_table():
    text = open(os.path.join(root, "README.md"), encoding="utf-8").read()
    section = re.search(r"^### Layers\n(.*?)(?=^#)", text, re.S | re.M)
    if not section:
        sys.exit("layers: README.md has no \"### Layers\" section")
    folders, allowed = {}, {}
    for line in section.group(1).splitlines():
        cells = [c.strip() for c in line.strip().strip("|").split("|")]
        if len(cells) < 3 or not cells[0] or cells[0] in ("Layer",) or set(cells[0]) <= {"-"}:
            continue
        layer = cells[0]
        for folder in re.findall(r"`([^`]+)/`", cells[1]):
            folders[folder] = layer
        allowed[layer] = {name.strip() for name in cells[2].split(",") if name.strip() not in ("", "—")}
    for layer, names in allowed.items():
        unknown = names - set(allowed) - {"*"}
        if unknown:
            sys.exit(f"layers: the row of {layer} names unknown layers: {', '.join(sorted(unknown))}")
    return folders, allowed


def layer_of(folder, folders):
    while True:
        if folder in folders:
            return folders[folder]
        if "/" not in folder:
            return None
        folder = folder.rsplit("/", 1)[0]


def main():
    folders, allowed = read_table()
    sources = []
    for here, dirs, files in os.walk(root):
        rel = os.path.relpath(here, root)
        dirs[:] = [d for d in dirs if d not in skipped and not d.startswith("build")]
        if rel == ".":
            continue
        sources += [os.path.join(rel, f) for f in files if f.endswith((".cpp", ".h"))]
    by_name = {}
    for path in sources:
        by_name.setdefault(os.path.basename(path), []).append(path)

    problems = []
    for path in sorted(sources):
        folder = os.path.dirname(path)
        own = layer_of(folder, folders)
        if own is None:
            problems.append(f"{path}: its folder has no layer in README.md's table")
            continue
        if "*" in allowed[own]:
            continue
        text = open(os.path.join(root, path), encoding="utf-8", errors="replace").read()
        for number, line in enumerate(text.splitlines(), 1):
            m = re.match(r'\s*#\s*include\s+"([^"]+)"', line)
            if not m:
                continue
            name = m.group(1)
            candidates = [c for c in by_name.get(os.path.basename(name), [])
                          if c.endswith(name) or c == name]
            if not candidates:
                continue  # generated, or a system header in quotes
            nearest = max(candidates, key=lambda c: len(os.path.commonpath([c, path])))
            theirs = layer_of(os.path.dirname(nearest), folders)
            if theirs is not None and theirs != own and theirs not in allowed[own]:
                problems.append(f"{path}:{number}: {own} includes {nearest} of {theirs}")
    for p in problems:
        print(p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
