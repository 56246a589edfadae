#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <memory>
#include <vector>

// The parts of the search that are about text alone: what kind of keyword the user
// typed, which characters spell a pinyin keyword, the simplified form of a
// keyword, and where in a text a keyword matched, for the grid to show.

// A run of a text, in UTF-16 code units, as QString counts them.
struct TextSpan {
    qsizetype start = 0;
    qsizetype length = 0;
    friend bool operator==(const TextSpan&, const TextSpan&) = default;
};
using TextSpans = QList<TextSpan>;

// Each character's Mandarin readings: lower-case letters, ü written v.
class PinyinReadings
{
public:
    // readings: separated by spaces, as the embedded table holds them.
    void insert(char32_t character, QStringView readings);
    bool isEmpty() const { return m_entries.isEmpty(); }

    struct Reading {
        char letters[7] = {};
        quint8 size = 0;
    };
    struct Entry {
        quint32 initials = 0; // bit n: some reading begins with the letter 'a' + n
        qsizetype first = 0;  // into readings()
        qsizetype count = 0;
    };
    const Entry* find(char32_t character) const
    {
        const qint32 index =
            character < m_plane0.size() ? m_plane0[character] : m_beyondPlane0.value(character, -1);
        return index < 0 ? nullptr : &m_entries[index];
    }
    const Reading& reading(qsizetype index) const { return m_readings[index]; }

private:
    std::vector<qint32> m_plane0; // by code point, most characters, found without hashing
    QHash<char32_t, qint32> m_beyondPlane0;
    QList<Entry> m_entries;
    QList<Reading> m_readings;
};

// The traditional characters' simplified forms.
using SimplifiedForms = QHash<char32_t, char32_t>;

namespace KeywordMatch
{
// ASCII letters, spaces and apostrophes, with at least one letter.
bool isPinyin(QStringView keyword);
// The letters of a pinyin keyword, lower case, without its spaces and apostrophes.
QByteArray pinyinLetters(QStringView keyword);
// The words that ASCII white space and the ideographic space U+3000 separate.
QStringList words(QStringView keyword);
// Each character that has a simplified form replaced by it.
QString simplified(QStringView text, const SimplifiedForms& forms);

// The runs of text that LIKE '%pattern%' matches, as SQLite matches them: % any
// run, _ any one character, ASCII letters in either case, no escape. From the
// left, each the shortest from its start, none overlapping.
TextSpans likeSpans(QStringView text, QStringView pattern);
} // namespace KeywordMatch

// Whether some run of consecutive characters of a text spells a pinyin keyword,
// each character giving one of its readings whole or that reading's first letter;
// a character without readings ends a run. A typed u also stands for ü.
class PinyinMatcher
{
public:
    PinyinMatcher(QByteArray letters, std::shared_ptr<const PinyinReadings> readings);

    bool matches(QStringView text) const;
    bool matchesUtf8(QByteArrayView text) const; // as the engine hands a value over
    // The runs that spell it, each the shortest from its start, merged where they meet.
    TextSpans spans(QStringView text) const;

private:
    class Offsets;
    template <typename CodePoints> bool search(CodePoints next) const;
    void step(const Offsets& from, const PinyinReadings::Entry& entry, Offsets& to) const;

    QByteArray m_letters;
    std::shared_ptr<const PinyinReadings> m_readings;
};

// How the rows a search found matched its keyword: shows the matched part of a text.
// A default one, for a list no keyword chose, shows none.
class KeywordHighlight
{
public:
    KeywordHighlight() = default;
    // Each pattern matched as LIKE '%pattern%' does.
    static KeywordHighlight like(QStringList patterns);
    static KeywordHighlight pinyin(PinyinMatcher matcher);

    bool isNull() const { return m_patterns.isEmpty() && !m_pinyin; }
    // Sorted, merged where they overlap or meet.
    TextSpans spans(QStringView text) const;

private:
    QStringList m_patterns;
    std::shared_ptr<const PinyinMatcher> m_pinyin;
};
