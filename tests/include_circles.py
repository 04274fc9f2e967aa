#!/usr/bin/env python3
"""Fails when the sources include each other in a circle.

A unit is a header with its source file (memo.h and memo.cpp): unit A uses unit B when a file
of A includes a file of B. Two circles are looked for: among units, anywhere in the tree, and
among folders, where a folder uses another when one of its units does. Each circle found is
printed with the includes that close it.

Usage: include_circles.py SOURCE_DIR
"""

import os
import re
import sys
from collections import defaultdict

SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc")
SKIPPED_DIRS = {".git", "build", "build-asan", "build-win64"}
# Include folders of the build, besides the file's own folder: the root, and tests/ for the
# test support code.
INCLUDE_ROOTS = ("", "tests")
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.MULTILINE)


def sources(root):
    for folder, dirs, files in os.walk(root):
        dirs[:] = sorted(d for d in dirs if d not in SKIPPED_DIRS and not d.startswith("build"))
        for name in sorted(files):
            if name.endswith(SOURCE_SUFFIXES):
                yield os.path.relpath(os.path.join(folder, name), root)


def resolve(root, source, included):
    for base in (os.path.dirname(source),) + INCLUDE_ROOTS:
        candidate = os.path.normpath(os.path.join(base, included))
        if os.path.isfile(os.path.join(root, candidate)):
            return candidate
    return None  # a system or toolkit header


def unit(path):
    return os.path.splitext(path)[0]


def circles(graph):
    """The strongly connected parts of more than one node (Tarjan), each sorted."""
    index, low, stack, on_stack, found = {}, {}, [], set(), []

    def visit(node):
        index[node] = low[node] = len(index)
        stack.append(node)
        on_stack.add(node)
        for next_node in sorted(graph[node]):
            if next_node not in index:
                visit(next_node)
                low[node] = min(low[node], low[next_node])
            elif next_node in on_stack:
                low[node] = min(low[node], index[next_node])
        if low[node] == index[node]:
            part = []
            while True:
                member = stack.pop()
                on_stack.discard(member)
                part.append(member)
                if member == node:
                    break
            if len(part) > 1:
                found.append(sorted(part))

    sys.setrecursionlimit(10000)
    for node in sorted(graph):
        if node not in index:
            visit(node)
    return found


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    root = sys.argv[1]
    includes = []  # (including file, included file)
    for source in sources(root):
        with open(os.path.join(root, source), encoding="utf-8", errors="replace") as f:
            for included in INCLUDE.findall(f.read()):
                target = resolve(root, source, included)
                if target:
                    includes.append((source, target))

    units, folders = defaultdict(set), defaultdict(set)
    for source, target in includes:
        if unit(source) != unit(target):
            units[unit(source)].add(unit(target))
            units[unit(target)]
        if os.path.dirname(source) != os.path.dirname(target):
            folders[os.path.dirname(source)].add(os.path.dirname(target))
            folders[os.path.dirname(target)]

    failed = False
    for kind, graph, key in (("units", units, unit), ("folders", folders, os.path.dirname)):
        for part in circles(graph):
            failed = True
            print(f"a circle of {kind}: {', '.join(part)}")
            for source, target in includes:
                if key(source) in part and key(target) in part and key(source) != key(target):
                    print(f"  {source} includes {target}")
    if not failed:
        print(f"no circle among {len(units)} units and {len(folders)} folders")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
