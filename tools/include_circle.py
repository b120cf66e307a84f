#!/usr/bin/env python3
"""Lists the include circles of one source folder.

A header and the sources that implement it are one unit (a source without a header of its own
belongs to the included header that declares the most of the functions it defines); a unit
depends on another when one of its files includes the other's header. Prints each strongly
connected component of more than one unit with its files, largest first.

  include_circle.py FOLDER [--edges] [--outside UNIT ...]
      --edges    also the includes that close each circle
      --outside  exits with 1 when one of these units (a header's name without ".h") is in a circle
"""

import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.M)
DEFINITION = re.compile(r'^[A-Za-z_][\w:<>,&*\s]*?\b(\w+)\s*\(', re.M)
DECLARATION = re.compile(r'\b(\w+)\s*\(')


def read(path):
    with open(path, encoding="utf-8", errors="replace") as f:
        return f.read()


def units(folder):
    files = sorted(f for f in os.listdir(folder) if f.endswith((".h", ".cpp")))
    headers = {f for f in files if f.endswith(".h")}
    includes = {f: [i for i in INCLUDE.findall(read(os.path.join(folder, f))) if i in headers] for f in files}
    unit_of = {f: os.path.splitext(f)[0] for f in files}
    for f in files:
        if f.endswith(".cpp") and os.path.splitext(f)[0] + ".h" not in headers:
            defined = set(DEFINITION.findall(read(os.path.join(folder, f))))
            best, score = None, 0
            for h in includes[f]:
                n = len(defined & set(DECLARATION.findall(read(os.path.join(folder, h)))))
                if n > score:
                    best, score = h, n
            if best:
                unit_of[f] = os.path.splitext(best)[0]
    edges, members = {}, {}
    for f in files:
        u = unit_of[f]
        members.setdefault(u, []).append(f)
        edges.setdefault(u, set())
        for h in includes[f]:
            v = unit_of[h]
            if v != u:
                edges[u].add((v, f, h))
    return edges, members


def components(edges):
    index, low, stack, on, out = {}, {}, [], set(), []

    def visit(u):
        index[u] = low[u] = len(index)
        stack.append(u)
        on.add(u)
        for v, _, _ in sorted(edges[u]):
            if v not in index:
                visit(v)
                low[u] = min(low[u], low[v])
            elif v in on:
                low[u] = min(low[u], index[v])
        if low[u] == index[u]:
            c = []
            while True:
                w = stack.pop()
                on.discard(w)
                c.append(w)
                if w == u:
                    break
            out.append(sorted(c))

    sys.setrecursionlimit(10000)
    for u in sorted(edges):
        if u not in index:
            visit(u)
    return out


def main(argv):
    if len(argv) < 2 or argv[1].startswith("--"):
        print(__doc__)
        return 2
    outside = set(argv[argv.index("--outside") + 1:]) if "--outside" in argv else set()
    edges, members = units(argv[1])
    circles = sorted((c for c in components(edges) if len(c) > 1), key=len, reverse=True)
    for c in circles:
        files = sorted(f for u in c for f in members[u])
        print(f"{len(c)} units, {len(files)} files: {' '.join(files)}")
        if "--edges" in argv:
            for u in c:
                for v, f, h in sorted(edges[u]):
                    if v in c:
                        print(f"  {f} -> {h}")
    if not circles:
        print("no circle")
    caught = sorted(u for c in circles for u in c if u in outside)
    for u in caught:
        print(f"{u} is in a circle: a file of the circle includes upward; pass what it needs instead")
    return 1 if caught else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
