#pragma once

#include "search/like.h"
#include "search/pinyin.h"
#include "search/text.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <span>

// The traditional characters' simplified forms.
using SimplifiedForms = QHash<char32_t, char32_t>;

// What the rules know of characters, read once from the embedded database.
struct SearchTables {
    std::shared_ptr<const PinyinReadings> readings;
    SimplifiedForms simplified;
};

namespace KeywordText
{
// The words of a keyword: the runs between spaces of any kind and punctuation.
QStringList words(QStringView keyword);
// Each character that has a simplified form replaced by it.
QString simplified(QStringView text, const SimplifiedForms& forms);
} // namespace KeywordText

// How the sayings a search found matched its keyword: shows the matched part of a
// text. A default one, for a list no keyword chose, shows none.
class KeywordHighlight
{
public:
    bool isNull() const { return m_patterns.isEmpty() && m_pinyin.isEmpty(); }
    // Sorted, merged where they overlap or meet.
    TextSpans spans(QStringView text) const;

private:
    friend class KeywordRules;
    QList<LikePattern> m_patterns;
    QList<PinyinMatcher> m_pinyin;
};

// One keyword's rules, each a way a saying may match what the user meant, in the
// order they are tried: a saying matches by the first that finds it in either half,
// and the sayings of the best group found are the list.
class KeywordRules
{
public:
    // Best first. Sayings matched by ways of one group form one list, in this order.
    enum Match : int {
        NoMatch = 0,
        // The keyword as typed; then, for a keyword in pinyin, the sayings it spells.
        Typed,
        TypedPinyin,
        // The one word left of a keyword with spaces or punctuation around it, likewise.
        Cleaned,
        CleanedPinyin,
        // Each word of several, as typed, simplified or spelled, in either half.
        Words,
        // The keyword with its characters simplified.
        Simplified,
    };
    static int group(Match match);

    // What a list says of how it was found.
    enum class Rule { AsTyped, Pinyin, Words, Simplified };
    // The rule of a list whose sayings matched by these ways, all of one group.
    static Rule ruleOf(std::span<const Match> matches);

    KeywordRules(QStringView keyword, const SearchTables& tables);

    // Of a saying's halves as the engine keeps them, UTF-8.
    Match match(QByteArrayView first, QByteArrayView second) const;
    // What the ways of this group mark in a text.
    KeywordHighlight highlight(int group) const;

private:
    struct Word {
        QList<LikePattern> patterns; // as typed, and simplified where that differs
        std::optional<PinyinMatcher> pinyin;
        bool matches(std::span<const char32_t> text) const;
    };
    Word makeWord(QStringView word, const SearchTables& tables, bool simplify) const;

    Word m_typed;
    std::optional<Word> m_cleaned;
    QList<Word> m_words; // two or more
    std::optional<LikePattern> m_simplified;
};
