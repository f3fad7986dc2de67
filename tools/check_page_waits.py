#!/usr/bin/env python3
"""check_page_waits.py — holds the pages' code to the one way a page awaits (docs/pages.md).

In src/pages, src/mixins and src/widgets:
  * every `co_await` awaits through a life: `co_await life(...)`, `co_await m_life(...)`,
    `co_await self->life(...)`, `co_await hostLife(...)` (any name ending in "life" or "Life",
    reached through members or pointers), or says that it waits for no page:
    `co_await ownerless(...)`;
  * every catch that can hold a cancellation (`catch (...)`, an AppError, a std::exception) of a
    try block that awaits begins with `PageLife::rethrowCancelled();` (or, where the catch handles
    a cancellation of something else the page cut itself, `life.rethrowIfGone();`), or is
    `throw;` alone.
Prints each place that breaks a rule and fails on any. `--list` prints every await it read.
"""
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
FOLDERS = ["src/pages", "src/mixins", "src/widgets"]

LIFE_AWAIT = re.compile(
    r"\s*(?:[A-Za-z_]\w*(?:\(\))?\s*(?:\.|->)\s*)*(?:\w*[lL]ife|ownerless)\s*\(")
CATCH_ANY = re.compile(r"catch\s*\(\s*(\.\.\.|(?:const\s+)?(?:AppError|std::exception)\b[^)]*)\)")
RETHROW = re.compile(r"\{\s*(?:PageLife::rethrowCancelled|(?:[A-Za-z_]\w*(?:\(\))?\s*(?:\.|->)\s*)*\w*[lL]ife\s*\.\s*rethrowIfGone)\s*\(\s*\)\s*;")
THROW_ONLY = re.compile(r"\{\s*throw\s*;\s*\}")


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


def check_file(path, rel, listing):
    with open(path, encoding="utf-8") as f:
        text = f.read()
    code = blank_out(text)
    faults = []
    for m in re.finditer(r"\bco_await\b", code):
        rest = code[m.end():m.end() + 200]
        if listing:
            print(f"{rel}:{line_of(code, m.start())}: {text[m.start():m.end() + 60].splitlines()[0]}")
        if not LIFE_AWAIT.match(rest):
            faults.append((line_of(code, m.start()), "an await that is not through a life: "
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
                faults.append((line_of(code, h.start()),
                               "a catch of an awaiting try that does not begin with PageLife::rethrowCancelled(): " + head))
            k = body_close + 1
    return faults


def main():
    listing = "--list" in sys.argv[1:]
    bad = 0
    for folder in FOLDERS:
        for dirpath, _, files in os.walk(os.path.join(ROOT, folder)):
            for name in sorted(files):
                if not name.endswith((".cpp", ".h")):
                    continue
                path = os.path.join(dirpath, name)
                rel = os.path.relpath(path, ROOT)
                for line, why in check_file(path, rel, listing):
                    print(f"{rel}:{line}: {why}")
                    bad += 1
    if bad:
        print(f"{bad} place(s) wait outside the page's life (docs/pages.md)")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
