#!/usr/bin/env python3
"""check_one_definition.py BUILD_DIR — one definition per name in each program.

Two classes of one name linked into one program make the linker keep one of their inline
functions for both: a fixture is then built with another class's constructor, and the program
crashes only where the optimiser lays the two out apart (no sanitizer, no warning). This reads what
each program of BUILD_DIR links (build.ninja), the files each object is compiled from
(compile_commands.json, the batches of cmake/unity_sources.cmake opened up) and the project's
headers they include, and fails when:
  - one program holds two definitions of a name at namespace scope outside an unnamed namespace (a
    class, struct, union or enum, a function by its name and parameter types, a variable), made at
    two places of the sources; the libraries a program loads count as its own, since their names
    meet in one process;
  - two files of one folder of a target each keep a name of their own (in an unnamed namespace, or
    static): the files of a folder are compiled in batches, and a file added to the folder moves
    the batches, so such files would stop compiling the day they share one.
The sources are read, not compiled: comments, strings and preprocessor lines are set aside and the
braces followed; what a macro hides is not seen.
"""
import json
import os
import re
import shlex
import sys
from collections import defaultdict

ROOT = os.path.realpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))


def strip_code(text):
    """The text with comments, string and character literals and preprocessor lines blanked (line
    breaks kept, so that positions still give lines)."""
    out = []
    i, n = 0, len(text)
    line_start = True
    while i < n:
        c = text[i]
        if line_start:
            j = i
            while j < n and text[j] in " \t":
                j += 1
            if j < n and text[j] == "#":
                # A directive, with its continuation lines.
                while j < n and text[j] != "\n":
                    if text[j] == "\\" and j + 1 < n and text[j + 1] == "\n":
                        out.append("\n")
                        j += 2
                        continue
                    j += 1
                i = j
                continue
        line_start = False
        if c == "\n":
            out.append(c)
            line_start = True
            i += 1
        elif text.startswith("//", i):
            while i < n and text[i] != "\n":
                i += 1
        elif text.startswith("/*", i):
            end = text.find("*/", i + 2)
            end = n if end < 0 else end + 2
            out.append("\n" * text.count("\n", i, end))
            i = end
        elif c == "R" and text.startswith('R"', i) and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == "_")) \
                or c in "uUL8" and re.match(r'(?:u8|u|U|L)R"', text[i:i + 4]) and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == "_")):
            q = text.index('"', i)
            paren = text.find("(", q)
            delim = text[q + 1:paren]
            end = text.find(")" + delim + '"', paren)
            end = n if end < 0 else end + len(delim) + 2
            out.append('""' + "\n" * text.count("\n", i, end))
            i = end
        elif c == '"' or (c == "'" and not (i > 0 and text[i - 1].isalnum())):
            # A digit separator (1'000) is no character literal: it follows a digit.
            j = i + 1
            while j < n and text[j] != c:
                j += 2 if text[j] == "\\" else 1
            out.append(c + c)
            i = j + 1
        else:
            out.append(c)
            i += 1
    return "".join(out)


IDENT = r"[A-Za-z_]\w*"
TYPE_WORDS = {"int", "long", "short", "char", "unsigned", "signed", "double", "float", "bool", "void", "auto",
              "const", "volatile", "wchar_t", "char8_t", "char16_t", "char32_t"}


def top_level_split(text, sep=","):
    parts, depth, cur = [], 0, []
    for ch in text:
        if ch in "(<[{":
            depth += 1
        elif ch in ")>]}":
            depth -= 1
        if ch == sep and depth == 0:
            parts.append("".join(cur))
            cur = []
        else:
            cur.append(ch)
    parts.append("".join(cur))
    return parts


def parameter_types(params):
    """The parameter list without names and default values, so that a definition's signature
    matches another's however its parameters are named."""
    types = []
    for p in top_level_split(params):
        p = top_level_split(p, "=")[0]
        p = re.sub(r"\s+", " ", p).strip()
        if not p or p == "void":
            continue
        m = re.match(r"^(.*?[\w>&*\]\)])\s*\b(" + IDENT + r")\s*(\[[^\]]*\])?$", p)
        if m and m.group(2) not in TYPE_WORDS and re.search(r"\w", m.group(1)):
            p = m.group(1) + (m.group(3) or "")
        types.append(re.sub(r"\s*([&*<>,:])\s*", r"\1", p))
    return ",".join(types)


def remove_groups(text, open_ch, close_ch):
    out, depth = [], 0
    for ch in text:
        if ch == open_ch:
            depth += 1
        elif ch == close_ch and depth:
            depth -= 1
            continue
        if depth == 0:
            out.append(ch)
    return "".join(out)


class Definition:
    __slots__ = ("name", "kind", "path", "line", "own")

    def __init__(self, name, kind, path, line, own):
        self.name, self.kind, self.path, self.line, self.own = name, kind, path, line, own


def classify(head, scope, path, line, own):
    """What the text before a `{` at namespace scope opens: ('namespace', name), ('transparent',),
    (definition or None, 'skip')."""
    h = re.sub(r"\[\[[^\]]*\]\]", " ", head)
    h = re.sub(r"\s+", " ", h).strip()
    m = re.search(r"(?:^|[;\s])(inline\s+)?namespace\s*([\w:]*)\s*$", h)
    if m:
        return ("namespace", m.group(2))
    if re.fullmatch(r'extern\s*""', h):
        return ("transparent",)
    if not h:
        return (None, "skip")
    flat = remove_groups(h, "(", ")")
    # A macro's call without a semicolon (Q_DECLARE_METATYPE(...)) runs into the next head.
    key = re.search(r"\b(class|struct|union|enum)\b(.*)$", flat)
    qual = "::".join(scope)
    if key and "=" not in flat.split(key.group(1))[0]:
        rest = key.group(2)
        rest = re.sub(r"^\s*(class|struct)\b", "", rest) if key.group(1) == "enum" else rest
        rest = re.sub(r"\balignas\b", "", rest)
        # The name ends where the bases (a single colon) begin.
        rest = re.split(r"(?<!:):(?!:)", rest)[0]
        template_args = ""
        lt = rest.find("<")
        if lt >= 0:
            template_args = re.sub(r"\s+", "", rest[lt:])
            rest = rest[:lt]
        words = [w for w in re.findall(r"[\w:]+", rest) if w not in ("final",)]
        if not words:
            return (None, "skip")
        name = words[-1]
        if "::" in name:
            # A class of another scope, defined here (Outer::Inner): its owner's definition counts.
            return (None, "skip")
        full = (qual + "::" if qual else "") + name + template_args
        return (Definition(full, key.group(1), path, line, own), "skip")
    paren = h.find("(")
    # An assignment's sign, not an operator's name (operator=, operator<=).
    eq = re.search(r"(?<![=!<>])=(?!=)", re.sub(r"\boperator\s*[^\w\s(]+", lambda m: "o" * len(m.group(0)), h))
    if paren >= 0 and not (eq and eq.start() < paren):
        before = h[:paren].rstrip()
        m = re.search(r"(operator\s*(?:\(\)|[^\w\s(]+|\s\w[\w:<>&* ]*)|~?" + IDENT + r")$", before)
        if not m:
            return (None, "skip")
        name = re.sub(r"\s+", "", m.group(1)) if m.group(1).startswith("operator") else m.group(1)
        prefix = before[:m.start()]
        if prefix.rstrip().endswith("::") or re.fullmatch(r"[A-Z][A-Z0-9_]*", name):
            # A member defined outside its class, or a macro (TEST_F, Q_GLOBAL_STATIC, ...).
            return (None, "skip")
        depth, close = 0, -1
        for k in range(paren, len(h)):
            if h[k] == "(":
                depth += 1
            elif h[k] == ")":
                depth -= 1
                if depth == 0:
                    close = k
                    break
        params = h[paren + 1:close] if close > 0 else h[paren + 1:]
        internal = own or re.search(r"\bstatic\b", prefix) is not None
        full = (qual + "::" if qual else "") + name + "(" + parameter_types(params) + ")"
        return (Definition(full, "function", path, line, internal), "skip")
    # A variable with a braced or assigned initialiser.
    target = h[:eq.start()] if eq else h
    words = re.findall(IDENT, remove_groups(target, "<", ">"))
    if not words or words[0] in ("return", "using", "typedef", "friend", "template", "extern"):
        return (None, "skip")
    if len(words) < 2:
        return (None, "skip")
    internal = own or re.search(r"\b(static|const|constexpr)\b", target) is not None
    full = (qual + "::" if qual else "") + words[-1]
    return (Definition(full, "variable", path, line, internal), "skip")


def definitions(path):
    """The names a file defines at namespace scope."""
    with open(path, encoding="utf-8", errors="replace") as f:
        code = strip_code(f.read())
    found = []
    # Each open brace: ('ns', name, anonymous) or ('skip',); a head is the text since the last
    # statement at namespace scope.
    stack = []
    head_start = 0
    skip_depth = 0
    paren = 0
    line = 1
    head_line = None
    i, n = 0, len(code)

    def in_namespace():
        return all(entry[0] != "skip" for entry in stack)

    def scope():
        return [e[1] if e[1] else "(anonymous)" for e in stack if e[0] == "ns" and e[1] is not None]

    def own():
        return any(e[0] == "ns" and e[2] for e in stack)

    while i < n:
        c = code[i]
        if c == "\n":
            line += 1
        if skip_depth:
            if c == "{":
                skip_depth += 1
            elif c == "}":
                skip_depth -= 1
                if skip_depth == 0:
                    head_start = i + 1
                    head_line = None
            i += 1
            continue
        if head_line is None and not c.isspace():
            head_line = line
        if c in "([":
            paren += 1
        elif c in ")]":
            paren = max(0, paren - 1)
        elif c in "{}" and paren:
            pass
        elif c == "{":
            head = code[head_start:i]
            what = classify(head, scope(), path, head_line or line, own())
            if what[0] == "namespace":
                name = what[1]
                for part in (name.split("::") if name else [""]):
                    stack.append(("ns", part, part == ""))
                stack.append(("close", len(name.split("::")) if name else 1))
            elif what[0] == "transparent":
                stack.append(("close", 0))
            else:
                if what[0] is not None:
                    found.append(what[0])
                skip_depth = 1
            head_start = i + 1
            head_line = None
        elif c == "}":
            if stack and stack[-1][0] == "close":
                count = stack.pop()[1]
                for _ in range(count):
                    stack.pop()
            head_start = i + 1
            head_line = None
        elif c == ";" and not paren:
            head_start = i + 1
            head_line = None
        i += 1
    return found


BUILD = None


def ours(path):
    """A source of the checkout, not a file the build generated."""
    return path.startswith(ROOT + os.sep) and not (BUILD and path.startswith(BUILD + os.sep))


INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def project_includes(path, search):
    with open(path, encoding="utf-8", errors="replace") as f:
        text = f.read()
    found = []
    for rel in INCLUDE.findall(text):
        for base in [os.path.dirname(path)] + search:
            candidate = os.path.realpath(os.path.join(base, rel))
            if os.path.isfile(candidate):
                if ours(candidate):
                    found.append(candidate)
                break
    return found


def main():
    global ROOT, BUILD
    build = os.path.realpath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build-test"))
    # The sources the build was configured from, which may be another checkout's.
    with open(os.path.join(build, "CMakeCache.txt"), encoding="utf-8", errors="replace") as f:
        home = re.search(r"^CMAKE_HOME_DIRECTORY:INTERNAL=(.*)$", f.read(), re.M)
    if home:
        ROOT = os.path.realpath(home.group(1))
    BUILD = build
    with open(os.path.join(build, "compile_commands.json")) as f:
        commands = json.load(f)
    # object (relative to the build folder) -> (target, [source files], include folders)
    objects = {}
    for entry in commands:
        args = shlex.split(entry["command"]) if "command" in entry else entry["arguments"]
        out = args[args.index("-o") + 1]
        src = os.path.realpath(os.path.join(entry["directory"], entry["file"]))
        incs = [os.path.realpath(os.path.join(entry["directory"], a[2:] or args[k + 1]))
                for k, a in enumerate(args) if a.startswith("-I")]
        target = re.search(r"CMakeFiles/([^/]+)\.dir/", out)
        if not target:
            continue
        files = []
        batched = re.search(r"_unity/[^/]+\.cpp$", src) is not None
        if batched:
            with open(src) as f:
                files = [os.path.realpath(os.path.join(ROOT, rel)) for rel in INCLUDE.findall(f.read())]
        elif ours(src):
            files = [src]
        objects[os.path.normpath(out)] = (target.group(1), files, incs, batched)

    # What each artifact links: its objects and the artifacts of the project it links.
    links = {}
    kinds = {}
    with open(os.path.join(build, "build.ninja")) as f:
        current = None
        for raw in f:
            m = re.match(r"^build (\S+): (CXX_EXECUTABLE|CXX_SHARED_LIBRARY|CXX_STATIC_LIBRARY|CXX_MODULE)_LINKER__\S+ (.*)$", raw)
            if m:
                explicit = m.group(3).split(" | ")[0].split(" || ")[0].split()
                current = m.group(1)
                links[current] = {"objects": [o for o in explicit if o.endswith(".o")], "libs": []}
                kinds[current] = m.group(2)
                continue
            if current and raw.startswith("  LINK_LIBRARIES = "):
                links[current]["libs"] = [t for t in raw.split("=", 1)[1].split() if not t.startswith("-")]
            elif not raw.startswith("  "):
                current = None

    def artifact_objects(name, seen):
        if name in seen or name not in links:
            return []
        seen.add(name)
        objs = list(links[name]["objects"])
        for lib in links[name]["libs"]:
            objs += artifact_objects(os.path.normpath(lib), seen)
        return objs

    cache = {}

    def file_definitions(path):
        if path not in cache:
            cache[path] = definitions(path)
        return cache[path]

    include_cache = {}

    def closure(files, incs):
        seen, todo = set(), list(files)
        while todo:
            p = todo.pop()
            if p in seen:
                continue
            seen.add(p)
            key = (p, tuple(incs))
            if key not in include_cache:
                include_cache[key] = project_includes(p, incs)
            todo += include_cache[key]
        return seen

    failures = []
    programs = [a for a, k in kinds.items() if k == "CXX_EXECUTABLE"]
    checked = 0
    for program in sorted(programs):
        names = defaultdict(set)
        for obj in artifact_objects(program, set()):
            if obj not in objects:
                continue
            _, files, incs, _ = objects[obj]
            for path in closure(files, incs):
                for d in file_definitions(path):
                    if not d.own:
                        names[(d.kind == "function" and "function" or "name", d.name)].add(
                            (os.path.relpath(d.path, ROOT), d.line))
        checked += 1
        for (_, name), places in sorted(names.items()):
            if len(places) > 1:
                failures.append("%s: %s is defined %d times: %s" % (
                    program, name, len(places), ", ".join("%s:%d" % p for p in sorted(places))))

    # A file's own names, per folder of a target: the batches of that folder may put any two
    # of its files together.
    own = defaultdict(lambda: defaultdict(set))
    for target, files, _, batched in objects.values():
        for path in files if batched else []:
            folder = os.path.dirname(path)
            for d in file_definitions(path):
                if d.own:
                    own[(target, folder)][d.name].add((os.path.relpath(d.path, ROOT), d.line))
    for (target, folder), names in sorted(own.items()):
        for name, places in sorted(names.items()):
            if len({p[0] for p in places}) > 1:
                failures.append("%s, %s: %s is each file's own in %d files, which a batch of the folder may join: %s" % (
                    target, os.path.relpath(folder, ROOT), name, len({p[0] for p in places}),
                    ", ".join("%s:%d" % p for p in sorted(places))))

    for line in failures:
        print(line)
    print("one definition: %d programs, %d files read, %d names defined twice" % (checked, len(cache), len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
