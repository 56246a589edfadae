#pragma once

#include "search/text.h"

#include <QHash>
#include <QList>
#include <QStringView>

#include <memory>
#include <optional>
#include <span>
#include <vector>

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
        qsizetype first = 0;  // into reading()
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

// Whether some run of consecutive characters of a text spells a keyword typed in
// pinyin: each character gives one of its readings whole, that reading's first
// letter, or zh, ch or sh where the reading begins so; a character typed as itself
// stands for itself. A typed u also stands for ü. Where the keyword marks a
// syllable's end (an apostrophe, a hyphen, a space, a tone number), no reading runs
// past it. A character without readings ends a run.
class PinyinMatcher
{
public:
    // The keyword as learners and input methods type it: case, full-width letters,
    // ü or v, tone marks and tone numbers are all one. None when it is not pinyin:
    // no Latin letter, or anything but letters, those marks, separators and han
    // characters.
    static std::optional<PinyinMatcher> fromKeyword(QStringView keyword,
                                                    std::shared_ptr<const PinyinReadings> readings);

    bool matches(std::span<const char32_t> text) const;
    // The runs that spell it, each the shortest from its start, merged where they meet.
    TextSpans spans(const CodePoints& text) const;

private:
    PinyinMatcher() = default;
    class Offsets;
    void step(const Offsets& from, char32_t c, const PinyinReadings::Entry* entry,
              Offsets& to) const;
    bool startsNothing(char32_t c, const PinyinReadings::Entry* entry) const;

    // Lower-case letters (ü as v), and characters typed as themselves.
    QList<char32_t> m_units;
    QList<bool> m_syllableEnds; // before unit i, for i up to the number of units
    std::shared_ptr<const PinyinReadings> m_readings;
};
