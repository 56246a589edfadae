#pragma once

#include "search/keywordtext.h"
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

// Which half of a saying a text is: some rules read only the punch line.
enum class Half { First, Second };

// How the sayings a search found matched its keyword: shows the matched part of a
// text. A default one, for a list no keyword chose, shows none.
class KeywordHighlight
{
public:
    bool isNull() const
    {
        return m_patterns.isEmpty() && m_pinyin.isEmpty() && m_sound.isEmpty() &&
               m_puns.isEmpty() && m_unbracketed.isEmpty() && m_across.isEmpty() &&
               m_near.isEmpty();
    }
    // Sorted, merged where they overlap or meet; other is the saying's other half, as
    // a keyword may run across the two.
    TextSpans spans(QStringView text, Half half, QStringView other = {}) const;

private:
    friend class KeywordRules;
    QList<LikePattern> m_patterns;
    QList<PinyinMatcher> m_pinyin; // a punch line's pun reading too
    QList<SoundMatcher> m_sound;
    QList<LikePattern> m_puns;        // found in a punch line as its pun reads
    QList<LikePattern> m_unbracketed; // found in a text as read without its brackets
    QList<LikePattern> m_across;      // found across the halves run together
    QList<NearMatcher> m_near;        // a character or two off, across the halves too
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
        // The one word left of a keyword cleaned of what nobody sees or means (spaces,
        // quotes, pictographs around it), in either half or across the two, likewise;
        // then in a half read without what its brackets hold.
        Cleaned,
        CleanedPinyin,
        Unbracketed,
        // Each word of several, as typed, simplified or spelled, in either half.
        Words,
        // The words after a label (歇后语：…), where the label is in no saying.
        Unlabelled,
        // The keyword with its characters simplified, as typed or in pinyin.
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
    // The groups, best first; None, no group: as the last tried, every group.
    enum class Group : int {
        AsTyped,
        Cleaned,
        Words,
        Unlabelled,
        Simplified,
        Pun,
        Sound,
        Fuzzy,
        Slip,
        Near,
        WordsButOne,
        None,
    };
    static constexpr Group group(Match match);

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
    Match match(QByteArrayView first, QByteArrayView second, Group lastGroup = Group::None) const;
    Rank rank(QByteArrayView first, QByteArrayView second, Group lastGroup = Group::None) const;
    // What the ways of this group mark in a text.
    KeywordHighlight highlight(Group group) const;

private:
    struct Word {
        QList<LikePattern> patterns; // as typed, and simplified where that differs
        std::optional<PinyinMatcher> pinyin;
    };
    // A saying as the rules after the first read it, made once a rule needs it.
    struct Saying;
    Word makeWord(QStringView word, const SearchTables& tables, bool simplify) const;
    QByteArrayView punOf(QByteArrayView punchLine) const;
    static bool found(const Word& word, Saying& saying);
    static bool allFound(const QList<Word>& words, Saying& saying);
    static quint64 wordsCloseness(const QList<Word>& words, Saying& saying);
    Match match(Saying& saying, Group lastGroup) const;
    quint64 closeness(Match match, Saying& saying) const;

    Word m_typed;
    std::optional<Word> m_cleaned;
    bool m_cleanedDiffers = false; // from the keyword as typed
    QList<Word> m_words;           // two or more
    QList<Word> m_unlabelled;      // after a label
    std::optional<LikePattern> m_simplified;
    std::optional<PinyinMatcher> m_simplifiedPinyin;
    // The rules for one word, tried when none above finds anything.
    std::optional<LikePattern> m_pun;
    std::shared_ptr<const PunReadings> m_puns;
    std::optional<SoundMatcher> m_sound;
    std::optional<PinyinMatcher> m_fuzzy;
    std::optional<PinyinMatcher> m_slip;
    std::optional<NearMatcher> m_near;
};

// Inline: the pass asks it of every rule for every saying.
constexpr KeywordRules::Group KeywordRules::group(Match match)
{
    switch (match) {
    case Typed:
    case TypedPinyin:
        return Group::AsTyped;
    case Cleaned:
    case CleanedPinyin:
    case Unbracketed:
        return Group::Cleaned;
    case Words:
        return Group::Words;
    case Unlabelled:
        return Group::Unlabelled;
    case Simplified:
        return Group::Simplified;
    case Pun:
        return Group::Pun;
    case Sound:
        return Group::Sound;
    case Fuzzy:
        return Group::Fuzzy;
    case Slip:
        return Group::Slip;
    case Near:
        return Group::Near;
    case WordsButOne:
        return Group::WordsButOne;
    case NoMatch:
        break;
    }
    return Group::None;
}
