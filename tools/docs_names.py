#!/usr/bin/env python3
"""Refuses documentation that names what the tree does not have.

Reads README.md and every docs/*.md of SOURCE_ROOT. Each VORTANO_* name they mention must occur in
a script or build file (tools/, cmake/, any CMakeLists.txt) or a source file; each tools/ path they
mention must exist.

  docs_names.py SOURCE_ROOT   prints every unknown name with the page that mentions it and exits
                              with 1 if there is any
"""

import os
import re
import sys

VARIABLE = re.compile(r'\bVORTANO_[A-Z0-9]+(?:_[A-Z0-9]+)*')
# A path ends before the punctuation of the sentence around it.
TOOLS_PATH = re.compile(r'(?<![\w/.-])tools/[\w.-]+(?:/[\w.-]+)*')
SOURCE_EXTENSIONS = (".sh", ".py", ".cmake", ".cpp", ".h", ".c", ".rc", ".conf")


def pages(root):
    found = [os.path.join(root, "README.md")]
    docs = os.path.join(root, "docs")
    if os.path.isdir(docs):
        found += sorted(os.path.join(docs, f) for f in os.listdir(docs) if f.endswith(".md"))
    return [p for p in found if os.path.isfile(p)]


def is_source(path):
    name = os.path.basename(path)
    if name == "CMakeLists.txt" or name.endswith(SOURCE_EXTENSIONS):
        return True
    # The scripts under tools/ have no extension (gtest-run, i386-namespace, lld/collect2).
    return os.sep + "tools" + os.sep in os.sep + path


def tree_text(root):
    texts = []
    for folder, subfolders, files in os.walk(root):
        # Build folders hold generated copies of the names: those named build*, and any other
        # that CMake configured.
        if "CMakeCache.txt" in files:
            subfolders[:] = []
            continue
        subfolders[:] = [d for d in subfolders if d != ".git" and not d.startswith("build")]
        for f in files:
            path = os.path.join(folder, f)
            if is_source(os.path.relpath(path, root)):
                with open(path, encoding="utf-8", errors="replace") as text:
                    texts.append(text.read())
    return "\n".join(texts)


def unknown_names(root):
    known = set(VARIABLE.findall(tree_text(root)))
    problems = []
    for page in pages(root):
        with open(page, encoding="utf-8") as f:
            text = f.read()
        where = os.path.relpath(page, root)
        for name in sorted(set(VARIABLE.findall(text)) - known):
            problems.append(f"{where}: {name} occurs nowhere in the scripts, build files or sources")
        for path in sorted(set(TOOLS_PATH.findall(text))):
            # "tools/x.sh." at the end of a sentence names tools/x.sh.
            path = path.rstrip(".")
            if not os.path.exists(os.path.join(root, path)):
                problems.append(f"{where}: {path} does not exist")
    return problems


def main(argv):
    if len(argv) != 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    problems = unknown_names(argv[1])
    for p in problems:
        print(p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
