#pragma once

#include "search/text.h"

#include <QByteArray>
#include <QByteArrayMatcher>
#include <QList>
#include <QStringView>

#include <span>

// A keyword as the engine's LIKE '%keyword%' takes it: % any run of characters, _ any
// one, ASCII letters in either case, other characters exactly, no escape.
class LikePattern
{
public:
    explicit LikePattern(QStringView keyword);

    bool matches(std::span<const char32_t> text) const;
    // The same, on the engine's UTF-8: a keyword without wildcards is found among
    // the bytes themselves, as no byte of a longer UTF-8 sequence is ASCII.
    bool matchesUtf8(QByteArrayView text) const;
    // Without wildcards: matchesUtf8() then never reads the text as code points.
    bool isLiteral() const { return !m_literal.isEmpty(); }
    // Whether it matches the two texts run together only where they meet: a saying
    // written out whole runs its halves together.
    bool matchesAcrossUtf8(QByteArrayView first, QByteArrayView second) const;
    // The same, of texts already read as code points.
    bool matchesAcross(std::span<const char32_t> first, std::span<const char32_t> second) const;
    // Whether the text holds the bytes of a pattern without wildcards in order, as it
    // must to match once some of it is left out; of one with wildcards, whether it holds
    // a character the pattern must match exactly, where there is one.
    bool mayMatchWithin(QByteArrayView text) const;
    // Where it matches, as Closeness's position; none where it does not.
    quint64 closeness(std::span<const char32_t> text) const;
    // The runs it matches: from the left, each the shortest from its start, none
    // overlapping.
    TextSpans spans(const CodePoints& text) const;
    // The runs it matches across the join of two texts run together, as parts of the
    // first (of the second where ofSecond).
    TextSpans spansAcross(const CodePoints& first, const CodePoints& second, bool ofSecond) const;

private:
    // The parts between the % signs: a match is each in turn, in order.
    using Part = QList<char32_t>; // folded; _ stands for any one
    static bool partIsAt(const Part& part, std::span<const char32_t> text, qsizetype at);
    static qsizetype partAt(const Part& part, std::span<const char32_t> text, qsizetype from);
    qsizetype matchFrom(std::span<const char32_t> text, qsizetype start) const;
    // Where the literal's first byte, in either case, first stands in text from from;
    // -1 where it does not.
    qsizetype firstByteAt(QByteArrayView text, qsizetype from) const;

    QList<Part> m_parts; // none: the keyword was only % signs
    bool m_onlyPercent = false;
    QByteArray m_literal; // the keyword as folded UTF-8 when it holds no wildcard
    bool m_literalHasLetters = false;
    // Its skip table, made once: every saying is searched for the keyword as typed.
    QByteArrayMatcher m_literalMatcher;
    // The bytes of the literal but its last, by value: a first half ending in none of them
    // holds no start of a run across the join.
    quint64 m_leadingBytes[4] = {};
    // With wildcards: the first character neither _ nor a letter, as UTF-8; empty for none.
    QByteArray m_required;
};
