#!/usr/bin/env python3
"""check_page_waits.py — holds the pages' code to the one way a page awaits (docs/pages.md).

Across src, the names `life` and `m_life` are a PageLife's (or an OwnLife's, the PageLife a holder
ends as it goes): any variable, member, parameter or function of another type named so fails (`std::optional<PageLife> life`, `auto life = ...`, a
lambda or a task called life), and a lambda's capture named life takes a life (`[life = m_host.life]`).

In src/pages, src/mixins and src/widgets:
  * every `co_await` awaits through a life, spelled one way: `co_await life(...)`,
    `co_await X.life(...)` or `co_await X->life(...)` (X a name, or a chain of names and calls
    without arguments: `m_host.life`, `self->life`, `m_state->life`); or it says that it waits
    for no page: `co_await ownerless(...)`. No other name (`hostLife`, `m_life`), no temporary
    (`PageLife(this)(...)`) and no call that hands out a life (`lifeFor(page)(...)`);
  * every catch that can hold a cancellation (`catch (...)`, an AppError, a std::exception) of a
    try block that awaits begins with `PageLife::rethrowCancelled();` (or, where the catch handles
    a cancellation of something else the page cut itself, `life.rethrowIfGone();` with the life
    spelled as above), or is `throw;` alone.
Prints each place that breaks a rule and fails on any. `--list` prints every await it read.
"""
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
# Where a page's waits live and are held to the spelling; the names are reserved in all of src.
FOLDERS = ["src/pages", "src/mixins", "src/widgets"]
NAMES_ROOT = "src"

# A life, spelled the one way: `life`, or reached through a chain of names and calls without
# arguments ending in `.life` / `->life`.
LIFE = r"(?:[A-Za-z_]\w*(?:\(\))?\s*(?:\.|->)\s*)*life"
LIFE_AWAIT = re.compile(r"\s*(?:" + LIFE + r"|ownerless)\s*\(")
LIFE_ALONE = re.compile(r"\s*" + LIFE + r"\s*$")
CATCH_ANY = re.compile(r"catch\s*\(\s*(\.\.\.|(?:const\s+)?(?:AppError|std::exception)\b[^)]*)\)")
RETHROW = re.compile(r"\{\s*(?:PageLife::rethrowCancelled|" + LIFE + r"\s*\.\s*rethrowIfGone)\s*\(\s*\)\s*;")
THROW_ONLY = re.compile(r"\{\s*throw\s*;\s*\}")
RESERVED = re.compile(r"\b(?:m_)?life\b")
# Words that come before a name that is used, not declared.
NOT_A_TYPE = {"return", "co_return", "co_await", "co_yield", "throw", "case", "else", "do", "goto",
              "sizeof", "delete", "new", "typeid", "not", "and", "or", "emit", "Q_EMIT"}
LIFE_TYPES = {"PageLife", "::PageLife", "OwnLife", "::OwnLife"}
QUALIFIERS = {"const", "static", "inline", "mutable", "constexpr", "volatile", "extern", "explicit", "virtual"}


def blank_out(text):
    """The text with comments, string and character literals replaced by spaces (newlines kept),
    so that offsets and line numbers stay those of the file."""
    out = []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            j = text.find("\n", i)
            j = n if j < 0 else j
            out.append(" " * (j - i))
            i = j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append(re.sub(r"[^\n]", " ", text[i:j]))
            i = j
        elif c == "R" and text.startswith('R"', i) and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == "_")):
            m = re.match(r'R"([^()\\\s]{0,16})\(', text[i:])
            if not m:
                out.append(c)
                i += 1
                continue
            end = ")" + m.group(1) + '"'
            j = text.find(end, i + m.end())
            j = n if j < 0 else j + len(end)
            out.append(re.sub(r"[^\n]", " ", text[i:j]))
            i = j
        elif c == '"' or (c == "'" and not (i > 0 and (text[i - 1].isalnum()))):
            j = i + 1
            while j < n and text[j] != c:
                j += 2 if text[j] == "\\" else 1
            j = min(n, j + 1)
            out.append(re.sub(r"[^\n]", " ", text[i:j]))
            i = j
        else:
            out.append(c)
            i += 1
    return "".join(out)


def matching_brace(code, open_at):
    depth = 0
    for k in range(open_at, len(code)):
        if code[k] == "{":
            depth += 1
        elif code[k] == "}":
            depth -= 1
            if depth == 0:
                return k
    return len(code) - 1


def line_of(code, at):
    return code.count("\n", 0, at) + 1


def unclosed_opening(code, at):
    """The bracket ('[', '(' or '{') that is open at `at`, or None at a statement's start."""
    depth = 0
    for k in range(at - 1, -1, -1):
        c = code[k]
        if c in ")]}":
            depth += 1
        elif c in "([{":
            if depth == 0:
                return c
            depth -= 1
        elif c == ";" and depth == 0:
            return None
    return None


def declared_type(code, end):
    """The type written before a declared name that ends at `end` (qualifiers, `&` and `*` left
    out), read back to where the declaration begins."""
    depth = 0
    k = end
    while k > 0:
        c = code[k - 1]
        if c == ">":
            depth += 1
        elif c == "<":
            if depth == 0:
                break
            depth -= 1
        elif depth == 0 and (c in ";{}()[],=" or (c == ":" and code[k - 2:k] != "::" and code[k:k + 1] != ":")):
            break
        k -= 1
    words = [w for w in re.split(r"[\s&*]+", code[k:end]) if w and w not in QUALIFIERS]
    # A macro that ends a line before the declaration (Q_OBJECT) is no part of its type.
    return words[-1] if words else ""


def reserved_name_faults(code):
    """Each place that names something other than a PageLife `life` or `m_life`."""
    faults = []
    for m in RESERVED.finditer(code):
        name = m.group(0)
        before = code[:m.start()].rstrip()
        after = code[m.end():].lstrip()
        if before.endswith((".", "->", "::")):
            continue  # another object's member, used
        if after.startswith("=") and not after.startswith("==") and unclosed_opening(code, m.start()) == "[":
            # A capture that names a copy: it must be a copy of a life.
            rhs = re.match(r"=([^,\]]*)", after).group(1)
            if not LIFE_ALONE.match(rhs):
                faults.append((m.start(), f"a capture named {name} that takes no life: {name} ={rhs.rstrip()}"))
            continue
        head = before.rstrip("&* \t\n")
        prev = re.search(r"([A-Za-z_]\w*|>)$", head)
        if not prev or prev.group(1) in NOT_A_TYPE:
            continue  # used, not declared
        kind = declared_type(code, len(head))
        if kind not in LIFE_TYPES:
            faults.append((m.start(), f"{name} declared with a type that is not PageLife: {kind}"))
    return faults


def wait_faults(code, text, rel, listing):
    """Each await that is not through a life spelled the one way, and each catch of an awaiting
    try that may swallow a cancellation."""
    faults = []
    for m in re.finditer(r"\bco_await\b", code):
        rest = code[m.end():m.end() + 200]
        if listing:
            print(f"{rel}:{line_of(code, m.start())}: {text[m.start():m.end() + 60].splitlines()[0]}")
        if not LIFE_AWAIT.match(rest):
            faults.append((m.start(), "an await that is not through a life: "
                           + text[m.start():].splitlines()[0].strip()))
    for m in re.finditer(r"\btry\s*\{", code):
        open_at = m.end() - 1
        close_at = matching_brace(code, open_at)
        if "co_await" not in code[open_at:close_at]:
            continue
        k = close_at + 1
        # Each handler of this try.
        while True:
            h = re.compile(r"\s*catch\s*\(").match(code, k)
            if not h:
                break
            paren = code.index("(", h.start())
            depth, q = 0, paren
            while q < len(code):
                if code[q] == "(":
                    depth += 1
                elif code[q] == ")":
                    depth -= 1
                    if depth == 0:
                        break
                q += 1
            head = code[h.start():q + 1].strip()
            body_open = code.index("{", q)
            body_close = matching_brace(code, body_open)
            body = code[body_open:body_close + 1]
            if CATCH_ANY.match(head) and not RETHROW.match(body) and not THROW_ONLY.match(body):
                faults.append((h.start(),
                               "a catch of an awaiting try that does not begin with PageLife::rethrowCancelled(): " + head))
            k = body_close + 1
    return faults


def check_text(text, rel="", waits=True, listing=False):
    """The faults of one file's text as (line, why): the reserved names everywhere, the waits and
    catches where `waits`."""
    code = blank_out(text)
    faults = reserved_name_faults(code)
    if waits:
        faults += wait_faults(code, text, rel, listing)
    return sorted((line_of(code, at), why) for at, why in faults)


def main():
    listing = "--list" in sys.argv[1:]
    bad = 0
    waiting = tuple(os.path.join(ROOT, f) + os.sep for f in FOLDERS)
    for dirpath, _, files in os.walk(os.path.join(ROOT, NAMES_ROOT)):
        for name in sorted(files):
            if not name.endswith((".cpp", ".h")):
                continue
            path = os.path.join(dirpath, name)
            rel = os.path.relpath(path, ROOT)
            with open(path, encoding="utf-8") as f:
                text = f.read()
            for line, why in check_text(text, rel, path.startswith(waiting), listing):
                print(f"{rel}:{line}: {why}")
                bad += 1
    if bad:
        print(f"{bad} place(s) wait outside the page's life, or name a life that is none (docs/pages.md)")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
