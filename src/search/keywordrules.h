#pragma once

#include "search/like.h"
#include "search/nearmatch.h"
#include "search/pinyin.h"
#include "search/sound.h"
#include "search/text.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <climits>
#include <memory>
#include <optional>
#include <span>

// Each punch line that holds a pun, as UTF-8, with the reading of its pun (PunReading).
using PunReadings = QHash<QByteArray, QByteArray>;

// What the rules know of characters and puns, read once from the embedded database.
struct SearchTables {
    std::shared_ptr<const PinyinReadings> readings;
    SimplifiedForms simplified;
    std::shared_ptr<const PunReadings> puns;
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
    bool isNull() const
    {
        return m_patterns.isEmpty() && m_pinyin.isEmpty() && m_sound.isEmpty() &&
               m_puns.isEmpty() && m_near.isEmpty();
    }
    // Sorted, merged where they overlap or meet. A saying's half may be given the rest
    // of the saying: the other half before or after it, for a run that crosses into it.
    TextSpans spans(QStringView text, QStringView before = {}, QStringView after = {}) const;

private:
    friend class KeywordRules;
    QList<LikePattern> m_patterns;
    QList<PinyinMatcher> m_pinyin;
    QList<SoundMatcher> m_sound;
    QList<LikePattern> m_puns; // found in a text as its pun reads
    QList<NearMatcher> m_near;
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
        // For one word, each a group of its own: the punch line as its pun reads, the
        // characters by their sound, pinyin by fuzzy pinyin, and pinyin with one slip.
        Pun,
        Sound,
        Fuzzy,
        Slip,
        // For one word of characters, last: a saying that holds it a character or two off.
        Near,
        // For three words or more, where no saying holds them all: all words but one.
        // (The groups for one word never run for several, so it follows them.)
        WordsButOne,
    };
    static int group(Match match);

    // A saying's place in its list: how it matched above how closely (Closeness), one
    // number that orders the list; 0 for no match.
    using Rank = qint64;
    static Match matchOf(Rank rank) { return Match(rank >> Closeness::bits); }

    // What a list says of how it was found.
    enum class Rule { AsTyped, Pinyin, Words, Simplified, Pun, Sound, Fuzzy, Slip, Near };
    // The rule of a list whose sayings matched by these ways, all of one group.
    static Rule ruleOf(std::span<const Match> matches);

    KeywordRules(QStringView keyword, const SearchTables& tables);

    // Of a saying's halves as the engine keeps them, UTF-8, trying the rules of no
    // group after lastGroup: a list of an earlier group is already found.
    Match match(QByteArrayView first, QByteArrayView second, int lastGroup = INT_MAX) const;
    Rank rank(QByteArrayView first, QByteArrayView second, int lastGroup = INT_MAX) const;
    // What the ways of this group mark in a text.
    KeywordHighlight highlight(int group) const;

private:
    struct Word {
        QList<LikePattern> patterns; // as typed, and simplified where that differs
        std::optional<PinyinMatcher> pinyin;
        bool matches(std::span<const char32_t> text) const;
    };
    Word makeWord(QStringView word, const SearchTables& tables, bool simplify) const;
    QByteArrayView punOf(QByteArrayView punchLine) const;
    quint64 closeness(Match match, const CodePoints& first, const CodePoints& second) const;

    Word m_typed;
    std::optional<Word> m_cleaned;
    QList<Word> m_words; // two or more
    std::optional<LikePattern> m_simplified;
    // The rules for one word, tried when none above finds anything.
    std::optional<LikePattern> m_pun;
    std::shared_ptr<const PunReadings> m_puns;
    std::optional<SoundMatcher> m_sound;
    std::optional<PinyinMatcher> m_fuzzy;
    std::optional<PinyinMatcher> m_slip;
    std::optional<NearMatcher> m_near;
};
