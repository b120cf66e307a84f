#!/usr/bin/env python3
"""Lists the language text numbers the sources ask for and fails for any the table lacks.

    language_texts.py TABLE ROOT...          check: exit 1 and list every missing number
    language_texts.py --list ROOT...         print every number found, with where it was found

Numbers are found where a text is asked for by number:
  - calls of the language functions and of the program's own wrappers around them (a function
    that passes one of its parameters on as a text number is a wrapper too), with a literal,
    a named constant, or a choice between them (`a ? 580 : 619`) as the number;
  - tables read as text numbers (`texts[i]`, `steps[i].title`) and tables named for them
    (`*_texts`, `*_text_numbers`, `*_names`): every entry of the table;
  - the critique codes the critics raise, as text 10000 + code;
  - the commands of the toolbar layouts, as their tool-tip texts 2000 + command.
"""

import os
import re
import sys

SOURCE_SUFFIXES = (".cpp", ".h")

# Function name -> index of the argument that is a text number.
CALLS = {
    "GetStdString": 0,
    "GetEnglishString": 0,
    "LoadString": 0,
    "GetString": 0,
    "load_language_text": 0,
    "load_english_text": 0,
    "ShowMessageBox": 3,
    "ShowMessageBoxText": 2,
    "FormatLanguageText": 1,
    "FormatLanguageTextLen": 0,
    "LoadMultiString": 2,
    "AddMessage": 0,
}

# utility::language_text(language, number) next to the program's language_text(number, ...).
LANGUAGE_FIRST = re.compile(r"^\s*\*|language", re.I)

# Critique codes: text 10000 + code.
CRITIQUE_PATTERNS = [
    re.compile(r"make_shared<\s*critique\s*>\s*\(\s*(\d+)"),
    re.compile(r"\braise\s*\(\s*([^,()]+(?:\?[^,()]+)?)\s*,"),
    re.compile(r"\{\s*bit\(\d+\)\s*,\s*(\d+)\s*,"),
]
# The warning table's entry 0 (code 1) stands before the table's first used entry; no factory
# reads it. Code 0 is "no critique".
UNUSED_CRITIQUE_CODES = {0, 1}

# Tables that hold text numbers by their name: `method_texts[]`, `default_color_names[...]`.
NAMED_TABLE = re.compile(r"\b(\w*(?:_texts|_text_numbers|_names))\s*(?:\[[^\]]*\])+\s*=\s*\{")

TOOLBAR_COMMAND = re.compile(r"<idCommand>\s*(\d+)\s*</idCommand>")

CONSTANT = re.compile(r"(?:\bconst(?:expr)?\s+(?:int|unsigned|UINT|long)\s+|#define\s+)([A-Za-z_]\w*)\s*=?\s*(\d+)\b")
# `std::string text(128, ...)`: a variable, not a call.
DECLARED = re.compile(r"(?:\b(?!return\b|else\b|case\b|throw\b|co_return\b)[A-Za-z_]\w*|>|[&*])\s+$")
IDENT = re.compile(r"[A-Za-z_][\w:]*")
INT = re.compile(r"^\d+$")


def strip_comments(text):
    text = re.sub(r"/\*.*?\*/", lambda m: "\n" * m.group(0).count("\n"), text, flags=re.S)
    text = re.sub(r"//[^\n]*", "", text)
    # String literals hold no calls; their parentheses and commas would mislead the parser.
    return re.sub(r'"(?:\\.|[^"\\\n])*"', '""', text)


def split_args(text, start):
    """The arguments of the call whose '(' is at start, and the index after its ')'."""
    depth, args, current, i = 0, [], [], start
    while i < len(text):
        c = text[i]
        if c in "([{":
            depth += 1
            if depth > 1:
                current.append(c)
        elif c in ")]}":
            depth -= 1
            if depth == 0:
                args.append("".join(current).strip())
                return args, i + 1
            current.append(c)
        elif c == "," and depth == 1:
            args.append("".join(current).strip())
            current = []
        else:
            current.append(c)
        i += 1
    return args, i


def top_level_split(expr, separators):
    parts, depth, current = [], 0, []
    for c in expr:
        if c in "([{":
            depth += 1
        elif c in ")]}":
            depth -= 1
        if depth == 0 and c in separators:
            parts.append("".join(current).strip())
            current = []
        else:
            current.append(c)
    parts.append("".join(current).strip())
    return parts


class Source:
    def __init__(self, path):
        self.path = path
        with open(path, encoding="utf-8", errors="replace") as f:
            self.raw = f.read()
        self.text = strip_comments(self.raw)

    def line_of(self, index):
        return self.text.count("\n", 0, index) + 1


class Scanner:
    def __init__(self, roots):
        self.sources, self.toolbars = [], []
        for root in roots:
            for folder, dirs, files in os.walk(root):
                dirs[:] = sorted(d for d in dirs if d not in ("tests", "bench", "build", ".git"))
                for name in sorted(files):
                    path = os.path.join(folder, name)
                    if name.endswith(SOURCE_SUFFIXES):
                        self.sources.append(Source(path))
                    elif name.startswith("toolbar_") and name.endswith(".xml"):
                        self.toolbars.append(path)
        self.constants = {}
        for s in self.sources:
            for m in CONSTANT.finditer(s.text):
                self.constants.setdefault(m.group(1), int(m.group(2)))
        self.calls = dict(CALLS)
        # Wrappers: (name, defining file) -> (argument index, files that may call it).
        self.wrappers = {}
        self.found = {}
        self.current = None

    def add(self, number, where):
        if number > 0:
            self.found.setdefault(number, where)

    def values(self, expr, depth=0):
        """Numbers an argument expression can take; None when it is not made of constants."""
        expr = expr.strip()
        while expr.startswith("(") and expr.endswith(")") and split_args(expr, 0)[1] == len(expr):
            expr = expr[1:-1].strip()
        expr = re.sub(r"^static_cast<\s*\w+\s*>\s*", "", expr)
        if "?" in expr:
            parts = top_level_split(expr, "?")
            if len(parts) >= 2:
                rest = "?".join(parts[1:])
                branches = top_level_split(rest, ":") if rest.count("?") == 0 else None
                if branches is None:
                    # a ? b : c ? d : e
                    head, _, tail = rest.partition(":")
                    branches = [head, tail]
                result = []
                for b in branches:
                    v = self.values(b, depth)
                    if v is None:
                        return None
                    result += v
                return result
        if INT.match(expr):
            return [int(expr)]
        name = expr.split("::")[-1]
        if name in self.constants and re.fullmatch(r"[\w:]+", expr):
            return [self.constants[name]]
        # A local chosen once: `const int number = parallel ? a : b;`
        if self.current is not None and re.fullmatch(r"\w+", expr) and depth < 3:
            source, at = self.current
            found = list(re.finditer(r"\b(?:int|UINT|unsigned)\s+" + expr + r"\s*=\s*([^;]+);",
                                     source.text[max(0, at - 3000):at]))
            if found:
                return self.values(found[-1].group(1), depth + 1)
        return None

    def table_values(self, source, expr):
        """Entries of a table indexed in the argument: `name[i]` or `name[i].field`."""
        m = re.fullmatch(r"([A-Za-z_]\w*)\s*\[[^\]]*\]\s*(?:\.\s*(\w+))?", expr.strip())
        if not m:
            return None
        name, field = m.group(1), m.group(2)
        if field is None:
            d = re.search(r"\b" + name + r"\s*(?:\[[^\]]*\])+\s*=\s*\{", source.text)
            if not d:
                return None
            args, _ = split_args(source.text, d.end() - 1)
            return [v for a in args for v in (self.values(a) or [])]
        # The position of the field in its structure, then every initializer of that shape.
        for s in self.sources:
            for st in re.finditer(r"struct\s+(\w+)\s*\{([^{}]*)\}", s.text):
                fields = [f for f in (x.strip() for x in st.group(2).split(";")) if f]
                names = [re.findall(r"(\w+)\s*(?:\[[^\]]*\])?\s*$", f)[0] if re.findall(r"(\w+)\s*(?:\[[^\]]*\])?\s*$", f) else "" for f in fields]
                if field not in names:
                    continue
                position = names.index(field)
                if s is not source and not re.search(r"\b" + st.group(1) + r"\b", source.text):
                    continue
                result = []
                for init in re.finditer(r"(?:push_back|emplace_back)\s*\(\s*\{|[=,{]\s*\{", source.text):
                    args, _ = split_args(source.text, init.end() - 1)
                    if len(args) == len(names) and INT.match(args[position]) and re.match(r"[A-Z_]+\w*$", args[0]):
                        result.append(int(args[position]))
                return result
        return None

    def find_wrappers(self):
        """Functions that pass a parameter on as a text number become calls of their own."""
        changed = True
        while changed:
            changed = False
            for s in self.sources:
                for d in re.finditer(r"\b([A-Za-z_]\w*)\s*\(([^()]*)\)\s*(?:const\s*)?(?:override\s*)?\{", s.text):
                    name = d.group(1)
                    if name in ("if", "while", "for", "switch", "catch") or name in self.calls or (name, s.path) in self.wrappers:
                        continue
                    params = [p.strip() for p in d.group(2).split(",")] if d.group(2).strip() else []
                    ints = {}
                    for i, p in enumerate(params):
                        pm = re.fullmatch(r"(?:const\s+)?(?:int|UINT|unsigned)\s+(\w+)(?:\s*=\s*\w+)?", p)
                        if pm:
                            ints[pm.group(1)] = i
                    if not ints:
                        continue
                    body = self.body(s.text, d.end() - 1)
                    for call, arg in self.call_sites(body, s):
                        args, index = arg
                        if index < len(args) and args[index].strip() in ints:
                            self.wrappers[(name, s.path)] = (ints[args[index].strip()], self.users(s, name))
                            changed = True
                            break

    def users(self, source, name):
        """The defining file, and when a header declares the function, the files including it."""
        users = {source.path}
        for h in self.sources:
            if h.path.endswith(".h") and re.search(r"\b" + name + r"\s*\(", h.text):
                users.add(h.path)
                header = os.path.basename(h.path)
                for s in self.sources:
                    if re.search(r'#\s*include\s*[<"][^>"]*\b' + re.escape(header) + '[>"]', s.raw):
                        users.add(s.path)
        return users

    @staticmethod
    def body(text, brace):
        depth = 0
        for i in range(brace, len(text)):
            if text[i] == "{":
                depth += 1
            elif text[i] == "}":
                depth -= 1
                if depth == 0:
                    return text[brace:i + 1]
        return text[brace:]

    def call_sites(self, text, source):
        names = dict(self.calls)
        for (name, _), (index, users) in self.wrappers.items():
            if source.path in users:
                names[name] = index
        free = re.compile(r"(?<![\w.>])(?:\w+::)*(" + "|".join(map(re.escape, names)) + r")\s*\(")
        member = re.compile(r"(?:\.|->)(" + "|".join(map(re.escape, self.calls)) + r")\s*\(")
        seen = set()
        for p in (free, member):
            for m in p.finditer(text):
                if m.start(1) in seen:
                    continue
                seen.add(m.start(1))
                if p is free and DECLARED.search(text[max(0, m.start() - 80):m.start()]):
                    continue
                name = m.group(1)
                args, _ = split_args(text, m.end() - 1)
                index = names[name]
                if name == "language_text" and args and LANGUAGE_FIRST.search(args[0]) and len(args) > 1:
                    index = 1
                yield (name, m.start()), (args, index)

    def scan(self):
        self.find_wrappers()
        self.calls.setdefault("language_text", 0)
        for s in self.sources:
            for (name, at), (args, index) in self.call_sites(s.text, s):
                self.current = (s, at)
                # A declaration or definition names the parameter, it asks for nothing.
                if index >= len(args):
                    continue
                arg = args[index]
                values = self.values(arg)
                if values is None:
                    values = self.table_values(s, arg)
                for v in values or []:
                    self.add(v, "%s:%d %s" % (s.path, s.line_of(at), name))
            for p in CRITIQUE_PATTERNS:
                for m in p.finditer(s.text):
                    for code in self.values(m.group(1)) or []:
                        if code not in UNUSED_CRITIQUE_CODES:
                            self.add(10000 + code, "%s:%d critique %d" % (s.path, s.line_of(m.start()), code))
            for m in NAMED_TABLE.finditer(s.text):
                args, _ = split_args(s.text, m.end() - 1)
                for a in args:
                    if INT.match(a.strip()):
                        self.add(int(a), "%s:%d table %s" % (s.path, s.line_of(m.start()), m.group(1)))
        for path in self.toolbars:
            with open(path, encoding="utf-8") as f:
                for m in TOOLBAR_COMMAND.finditer(f.read()):
                    self.add(2000 + int(m.group(1)), "%s tool tip of command %s" % (path, m.group(1)))
        return self.found


def table_numbers(path):
    numbers = set()
    with open(path, "rb") as f:
        for line in f.read().decode("latin-1").splitlines():
            cells = line.split("\t")
            if len(cells) > 1 and cells[0].isdigit() and cells[1] != "":
                numbers.add(int(cells[0]))
    return numbers


def main(argv):
    if len(argv) > 1 and argv[1] == "--list":
        for number, where in sorted(Scanner(argv[2:]).scan().items()):
            print(number, where)
        return 0
    if len(argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    found = Scanner(argv[2:]).scan()
    present = table_numbers(argv[1])
    missing = sorted(n for n in found if n not in present)
    for n in missing:
        print("text %d is missing from %s (asked for at %s)" % (n, argv[1], found[n]))
    print("%d text numbers asked for, %d missing" % (len(found), len(missing)))
    return 1 if missing else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
