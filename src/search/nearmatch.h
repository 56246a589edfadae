#pragma once

#include "search/pinyin.h"
#include "search/text.h"

#include <QList>
#include <QStringView>
#include <QVarLengthArray>

#include <memory>
#include <optional>
#include <span>
#include <vector>

// A keyword of characters remembered with a slip: a saying holds it with one character
// dropped, one added, one changed or two neighbours swapped (Damerau–Levenshtein
// distance 1 over characters), in either half or across the two run together; from
// seven characters on, two such slips. A character that sounds the same, or is the
// keyword's simplified form, is no slip (外甥灯笼 finds 外甥打灯笼, 竹打篮水 竹篮打水).
class NearMatcher
{
public:
    // None unless the keyword is three to 64 han characters.
    static std::optional<NearMatcher> fromKeyword(QStringView keyword,
                                                  std::shared_ptr<const PinyinReadings> readings,
                                                  const SimplifiedForms& simplified);

    int slips() const { return m_slips; } // the most a saying may be off by
    qsizetype size() const { return m_typed.size(); }
    // How many of the keyword's characters the text holds, as written, simplified or
    // by a reading they share: a text holds the keyword as written, simplified, as a
    // pun or by sound only where it holds all of them, and near it only where it holds
    // all but the slips.
    int held(std::span<const char32_t> first, std::span<const char32_t> second) const;
    bool matches(std::span<const char32_t> first, std::span<const char32_t> second) const;
    // How close the closest run is (Closeness): fewer slips, then fewer characters by
    // sound, then by simplified form, then a swap or a dropped character before an
    // added or a changed one, then where in a half; none where there is no run.
    quint64 closeness(std::span<const char32_t> first, std::span<const char32_t> second) const;
    // The characters of text that the closest runs matched; before and after are the
    // rest of the saying, the other half, for a run that crosses into it.
    TextSpans spans(const CodePoints& text, std::span<const char32_t> before = {},
                    std::span<const char32_t> after = {}) const;

private:
    NearMatcher() = default;
    using Masks = QVarLengthArray<quint64, 192>;

    // Bit i: the keyword's character i may stand as c.
    quint64 standsFor(char32_t c) const;
    quint64 sharedReadings(const PinyinReadings::Entry& entry) const;
    // Whether the text, as masks, may hold the keyword at all: most sayings are passed
    // by on this alone.
    Masks masksOf(std::span<const char32_t> first, std::span<const char32_t> second) const;
    bool mayHold(const Masks& masks) const;
    // What the text's character c costs in place of the keyword's at index, when it
    // stands for it.
    quint64 sameCost(qsizetype index, char32_t c) const;

    struct Table; // the costs of every run, for the closest runs' ends and marks
    Table costs(std::span<const char32_t> text, const Masks& masks, qsizetype start,
                bool anchored) const;

    QList<char32_t> m_typed;
    QList<char32_t> m_simplified;
    int m_slips = 1;
    std::shared_ptr<const PinyinReadings> m_readings;
    // Each reading of the keyword's characters, and which characters have it.
    QVarLengthArray<std::pair<quint32, quint64>, 16> m_readingKeys;
    std::vector<quint64> m_byEntry; // standsFor() by reading entry, as made
};
