#!/usr/bin/env python3
"""Refuses an include that goes up the layers.

Inside libraries/pumpcatalog the order is its layers.txt: a file includes from its own line and
the lines above, and only the last line's target (the windows) includes gui headers. Between libraries it is the build's own: a library includes the headers of the
libraries it links (and of what they pass on), which the build describes in a link map, one line
per library target: name, source folder, then the targets it links, separated by ';'.

  layer_check.py SOURCE_ROOT [LINK_MAP]   prints every upward include and exits with 1 if any
  layer_check.py SOURCE_ROOT --count      prints how many upward includes, arrows and in headers
"""

import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]([^>"]+)[>"]', re.M)
SOURCE_EXTENSIONS = (".h", ".hpp", ".cpp", ".c", ".inl")
PUMPCATALOG = "libraries/pumpcatalog"
PREFIX = "tdr/pumpcatalog/"


def read_layers(path):
    """The layers file as a list of (target, [names]) bottom first."""
    layers = []
    with open(path) as f:
        for number, line in enumerate(f, 1):
            line = line.split("#", 1)[0].strip()
            if not line:
                continue
            target, sep, names = line.partition(":")
            if not sep or not names.split():
                raise ValueError(f"{path}:{number}: expected 'target: folder ...'")
            layers.append((target.strip(), names.split()))
    return layers


class Layers:
    def __init__(self, layers):
        self.lines = layers
        self.level = {}
        for level, (target, names) in enumerate(layers):
            if level > 0 and target != layers[level - 1][0] and target in (t for t, _ in layers[:level]):
                raise ValueError(f"the lines of {target} are not together")
            for name in names:
                if name in self.level:
                    raise ValueError(f"{name} is placed twice")
                self.level[name] = level

    def place(self, rel):
        """The name on a line that a path relative to src/ or include/tdr/pumpcatalog/ falls under."""
        parts = rel.split("/")
        if len(parts) == 1:
            stem = os.path.splitext(parts[0])[0]
            return stem if stem in self.level else None
        for n in range(len(parts) - 1, 0, -1):
            folder = "/".join(parts[:n])
            if folder in self.level:
                return folder
        return None

    def of(self, rel):
        """The line of such a path, or None."""
        return self.level.get(self.place(rel))

    def target(self, level):
        return self.lines[level][0]

    def name(self, level):
        return " ".join(self.lines[level][1])


def source_files(folder):
    for dirpath, dirnames, filenames in os.walk(folder):
        dirnames.sort()
        for name in sorted(filenames):
            if name.endswith(SOURCE_EXTENSIONS):
                yield os.path.join(dirpath, name)


def includes(path):
    with open(path, encoding="utf-8", errors="replace") as f:
        text = f.read()
    # Comments may name headers; only real directives count.
    text = re.sub(r"/\*.*?\*/", "", text, flags=re.S)
    text = re.sub(r"//[^\n]*", "", text)
    return INCLUDE.findall(text)


def pumpcatalog_upward(root, layers):
    """(file, included header, from line, to line) for every include that goes up."""
    lib = os.path.join(root, PUMPCATALOG)
    bases = [os.path.join(lib, "src"), os.path.join(lib, "include", "tdr", "pumpcatalog")]
    found = []
    unplaced = []
    for base in bases:
        for path in source_files(base):
            rel = os.path.relpath(path, base).replace(os.sep, "/")
            level = layers.of(rel)
            if level is None:
                unplaced.append(os.path.relpath(path, root))
                continue
            for inc in includes(path):
                if inc.startswith(PREFIX):
                    to = inc[len(PREFIX):]
                else:
                    local = os.path.join(os.path.dirname(path), inc)
                    in_src = os.path.join(bases[0], inc)
                    if os.path.exists(local):
                        to = os.path.relpath(local, base).replace(os.sep, "/")
                    elif os.path.exists(in_src):
                        to = os.path.relpath(in_src, bases[0]).replace(os.sep, "/")
                    else:
                        continue
                to_level = layers.of(to)
                if to_level is None:
                    unplaced.append(inc)
                elif to_level > level:
                    found.append((os.path.relpath(path, root).replace(os.sep, "/"), inc, level, to_level,
                                  (layers.place(rel), layers.place(to))))
    return found, unplaced


def read_link_map(path):
    targets = {}
    with open(path) as f:
        for line in f:
            fields = line.rstrip("\n").split(";")
            if len(fields) >= 2:
                targets[fields[0]] = (fields[1], [d for d in fields[2:] if d])
    return targets


def library_upward(root, targets, layers):
    """(file, header, why) for each include of a library header the target may not include."""
    # Who owns tdr/<name>/: the library whose include folder holds it.
    owners = {}
    for name, (folder, _) in targets.items():
        inc = os.path.join(folder, "include", "tdr")
        if os.path.isdir(inc):
            for sub in os.listdir(inc):
                owners.setdefault(sub, set()).add(name)

    def closure(name):
        seen, todo = set(), [name]
        while todo:
            for dep in targets.get(todo.pop(), ("", []))[1]:
                if dep not in seen:
                    seen.add(dep)
                    todo.append(dep)
        return seen

    lib = os.path.realpath(os.path.join(root, PUMPCATALOG))
    windows = layers.target(len(layers.lines) - 1)
    found = []
    folders = {}
    for name, (folder, _) in targets.items():
        if os.path.isdir(os.path.join(folder, "include", "tdr")):
            folders.setdefault(os.path.realpath(folder), []).append(name)
    for folder, names in sorted(folders.items()):
        for path in list(source_files(os.path.join(folder, "src"))) + list(source_files(os.path.join(folder, "include"))):
            if folder == lib:
                # The pump catalog's own targets follow its layers.
                base = os.path.join(folder, "src") if "/src/" in path else os.path.join(folder, "include", "tdr", "pumpcatalog")
                level = layers.of(os.path.relpath(path, base).replace(os.sep, "/"))
                if level is None:
                    continue
                target = layers.target(level)
            elif len(names) == 1:
                target = names[0]
            else:
                continue
            visible = closure(target) | {target}
            for inc in includes(path):
                parts = inc.split("/")
                if len(parts) < 3 or parts[0] != "tdr" or parts[1] not in owners:
                    continue
                if folder == lib and parts[1] == "pumpcatalog":
                    continue  # the layers hold these, and the targets follow the layers
                owner = owners[parts[1]]
                if parts[1] == "pumpcatalog":
                    level = layers.of("/".join(parts[2:]))
                    owner = {layers.target(level)} if level is not None else owner
                # Below the windows' own target the pump catalog is drawn and computed without
                # windows, although tdrgraph passes gui on to whatever links it.
                below_windows = folder == lib and target != windows
                rel = os.path.relpath(path, root).replace(os.sep, "/")
                if not owner & visible:
                    found.append((rel, inc, f"of {', '.join(sorted(owner))}, which {target} does not link"))
                elif below_windows and parts[1] == "gui":
                    found.append((rel, inc, f"of gui, which only {windows} may include"))
    return found


def main(argv):
    if len(argv) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    root = argv[1]
    lines = read_layers(os.path.join(root, PUMPCATALOG, "layers.txt"))
    layers = Layers(lines)
    upward, unplaced = pumpcatalog_upward(root, layers)
    if len(argv) > 2 and argv[2] == "--count":
        arrows = {u[4] for u in upward}
        in_headers = [u for u in upward if "/include/" in u[0]]
        print(f"{len(upward)} upward includes, {len(arrows)} arrows, {len(in_headers)} in public headers")
        for path, inc, *_ in upward:
            print(f"  {path} -> {inc}")
        return 0
    failed = False
    for name in sorted(set(unplaced)):
        print(f"{name}: its folder has no line in {PUMPCATALOG}/layers.txt")
        failed = True
    for path, inc, level, to_level, _ in upward:
        print(f"{path}: includes {inc}, which is above it ({layers.name(level)} -> {layers.name(to_level)})")
        failed = True
    if len(argv) > 2:
        for path, inc, why in library_upward(root, read_link_map(argv[2]), layers):
            print(f"{path}: includes {inc} {why}")
            failed = True
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
