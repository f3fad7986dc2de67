#pragma once
// What a wait says it waits for ("正在保存设置…"). A mask without words leaves the user guessing
// what holds the window, so no wait can be made without them, in any build: this type has no
// default, takes no text made at run time alone, and refuses an empty or blank literal when the
// program is compiled. A text made at run time is a literal pattern that says something by
// itself, checked as a literal is, with its parts put in ("正在%1…" with the button's label).
#include <QString>
#include <cstddef>

class WaitText
{
public:
    // A literal: `WaitText("正在保存设置…")`, or the literal where a WaitText is taken.
    template<std::size_t N>
    consteval WaitText(const char (&words)[N]) : m_literal(words), m_size(N - 1)
    {
        if (!saysSomething(words, N - 1))
            throw "a wait says what it waits for"; // no constant expression: not compiled
    }

    // A literal pattern with placeholders %1 … %9, which says something without its parts.
    class Pattern
    {
    public:
        template<std::size_t N>
        consteval Pattern(const char (&words)[N]) : m_words(words), m_size(N - 1)
        {
            if (!saysSomething(words, N - 1))
                throw "a wait says what it waits for, whatever its parts hold";
        }

    private:
        friend class WaitText;
        const char *m_words;
        std::size_t m_size;
    };
    template<typename... Parts>
        requires(sizeof...(Parts) > 0)
    WaitText(Pattern pattern, const Parts &...parts)
        : m_text(QString::fromUtf8(pattern.m_words, qsizetype(pattern.m_size)).arg(QString(parts)...))
    {
    }

    QString text() const { return m_literal ? QString::fromUtf8(m_literal, qsizetype(m_size)) : m_text; }

private:
    // Whether the words hold anything but blanks and placeholders ("%1").
    static consteval bool saysSomething(const char *words, std::size_t size)
    {
        for (std::size_t i = 0; i < size; ++i) {
            const char c = words[i];
            if (c == '%' && i + 1 < size && words[i + 1] >= '1' && words[i + 1] <= '9') {
                ++i;
                continue;
            }
            if (c != ' ' && c != '\t' && c != '\n' && c != '\r')
                return true;
        }
        return false;
    }

    const char *m_literal = nullptr;
    std::size_t m_size = 0;
    QString m_text;
};
