#!/usr/bin/env python3
"""check_page_waits_test.py — what tools/check_page_waits.py refuses and lets by, on small texts.

Each case is a text, whether the waits' rules hold for it (a file of src/pages, src/mixins or
src/widgets) or the reserved names' alone (elsewhere in src), and the faults it must report, as
one word of each message in the order of their lines (none: the text passes).
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_page_waits  # noqa: E402

AWAIT = "not through a life"
CATCH = "does not begin with"
TYPE = "type that is not PageLife"
CAPTURE = "takes no life"

# (name, text, waits, expected faults)
CASES = [
    # The one spelling of a page's wait.
    ("the page's own life", "co_await life(post(m, b));", True, []),
    ("another object's life", "co_await m_host.life(x); co_await self->life(y); co_await m_state->page()->life(z);",
     True, []),
    ("a wait of no page", "co_await ownerless(sheet->nextAnswer());", True, []),
    ("on a line of its own", "co_await\n    life(x);", True, []),
    ("another name ending in life", "co_await hostLife(x);", True, [AWAIT]),
    ("a member not named life", "co_await m_life(x);", True, [AWAIT]),
    ("another object's member not named life", "co_await other->pageLife(x);", True, [AWAIT]),
    ("a temporary life", "co_await PageLife(this)(x);", True, [AWAIT]),
    ("an empty temporary", "co_await PageLife()(x);", True, [AWAIT]),
    ("a call that hands out a life", "co_await lifeFor(parent, this)(x);", True, [AWAIT]),
    ("a call with arguments before the life", "co_await pageOf(this)->life(x);", True, [AWAIT]),
    ("a plain wait", "co_await post(m, b);", True, [AWAIT]),
    ("a plain wait outside the pages", "co_await post(m, b);", False, []),
    ("an await in a comment or a text", "// co_await post(m, b);\nconst char *t = \"co_await x\";", True, []),

    # The name life is a PageLife's.
    ("a member", "class A {\n    Q_OBJECT\npublic:\n    const PageLife life{this};\n};", True, []),
    ("a parameter and a local", "void f(const PageLife &life);\nPageLife life(token);\nconst ::PageLife life = x.life;",
     False, []),
    ("a loop's name", "for (const PageLife &life : held)\n    life.end();", False, []),
    ("a member kept by the awaiter", "PageLife m_life;", False, []),
    ("a life its holder ends", "const OwnLife life{this};\nconst OwnLife life;", False, []),
    ("an initialiser, a capture, an argument", ": QObject(p), life(this) {}\nauto f = [this, life] {};\ng(t, life);",
     False, []),
    ("a lambda named life", "auto life = [](auto t) { return t; };\nco_await life(x);", True, [TYPE]),
    ("a deduced copy", "const auto &life = m_host.life;", False, [TYPE]),
    ("an optional life", "std::optional<PageLife> life;", False, [TYPE]),
    ("a life among others", "std::map<QString, PageLife> m_life;", False, [TYPE]),
    ("a task named life", "QCoro::Task<void> life(Row r);", False, [TYPE]),
    ("a flag named m_life", "bool m_life = false;", False, [TYPE]),
    ("a capture of a life", "auto f = [life = m_host.life](Row r) {};\nauto g = [self, life = page->life] {};", False, []),
    ("a capture of another thing", "auto f = [life = PageLife()] {};", False, [CAPTURE]),
    ("a use after a word", "return life;\nif (!life) return;\nelse life.end();\nco_return life.alive();", False, []),
    ("a member of another object", "x.life = y; p->life.end(); A::life;", False, []),

    # Every catch of an awaiting try lets a cancellation go on up.
    ("a catch that rethrows", "try { co_await life(x); } catch (...) { PageLife::rethrowCancelled(); f(); }", True, []),
    ("a catch of the page's own", "try { co_await life(x); } catch (const AppError &e) { life.rethrowIfGone(); f(); }",
     True, []),
    ("a catch of another object's life", "try { co_await m_host.life(x); } catch (...) { m_host.life.rethrowIfGone(); }",
     True, []),
    ("a catch that only throws", "try { co_await life(x); } catch (const std::exception &) { throw; }", True, []),
    ("a catch that swallows", "try { co_await life(x); } catch (...) { failure = std::current_exception(); }", True,
     [CATCH]),
    ("a catch through another name", "try { co_await life(x); } catch (...) { hostLife.rethrowIfGone(); }", True,
     [CATCH]),
    ("a catch of a try that does not await", "try { f(); } catch (...) { g(); }", True, []),
]


def main():
    failed = 0
    for name, text, waits, expected in CASES:
        faults = check_page_waits.check_text(text, waits=waits)
        words = [why for _, why in faults]
        ok = len(words) == len(expected) and all(word in why for word, why in zip(expected, words))
        if not ok:
            failed += 1
            print(f"{name}: expected {expected or 'no fault'}, got {words or 'no fault'}")
    if failed:
        print(f"{failed} of {len(CASES)} case(s) failed")
        return 1
    print(f"{len(CASES)} cases passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
