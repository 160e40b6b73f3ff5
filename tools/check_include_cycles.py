#!/usr/bin/env python3
"""Fails when the folders of src/ include each other in a cycle.

    python3 tools/check_include_cycles.py [SRC_DIR]      (default: src)

A folder's files may include another folder's headers only where that folder does not, directly
or through others, include them back; the files at the top of src/ (the application, the
registration of types, the command-line tools) may include anything. Each cycle is printed with
the files that close it. There is no exemption: the stage game reaches its controller through
core/StageHost.
"""

import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([A-Za-z_]+)/', re.M)


def edges(src):
    out = {}
    for folder, _, files in os.walk(src):
        for name in files:
            if not name.endswith((".h", ".cpp")):
                continue
            path = os.path.join(folder, name)
            rel = os.path.relpath(path, src)
            if os.sep not in rel:
                continue
            own = rel.split(os.sep)[0]
            with open(path, encoding="utf-8") as f:
                for target in INCLUDE.findall(f.read()):
                    if target != own and os.path.isdir(os.path.join(src, target)):
                        out.setdefault(own, {}).setdefault(target, []).append(rel)
    return out


def cycles(graph):
    """Strongly connected groups of more than one folder (Tarjan)."""
    index, low, stack, on, found = {}, {}, [], set(), []

    def visit(v):
        index[v] = low[v] = len(index)
        stack.append(v)
        on.add(v)
        for w in graph.get(v, {}):
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            group = set()
            while True:
                w = stack.pop()
                on.discard(w)
                group.add(w)
                if w == v:
                    break
            if len(group) > 1:
                found.append(group)

    for v in sorted(set(graph) | {t for targets in graph.values() for t in targets}):
        if v not in index:
            visit(v)
    return found


def main(argv):
    src = argv[1] if len(argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "src")
    graph = edges(src)
    status = 0
    for group in cycles(graph):
        status = 1
        print("include cycle among " + ", ".join(sorted(group)) + ":")
        for a in sorted(group):
            for b in sorted(group):
                for rel in sorted(set(graph.get(a, {}).get(b, [])))[:1]:
                    print("  %s -> %s: %s" % (a, b, rel))
    if status == 0:
        print("no include cycles between the folders of src/")
    return status


if __name__ == "__main__":
    sys.exit(main(sys.argv))
