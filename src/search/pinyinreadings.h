#pragma once

#include <QByteArrayView>
#include <QHash>
#include <QList>
#include <QStringView>
#include <QVarLengthArray>

#include <span>
#include <vector>

// Each character's Mandarin readings, toneless: lower-case letters, ü written v, the
// common one first. The readings together are the syllable table: whatever a pinyin
// keyword is read as, whole, fuzzy or slipped, is one of its syllables.
class PinyinReadings
{
public:
    // zhuang, chuang, shuang: a longer reading is no Mandarin syllable.
    static constexpr qsizetype longestSyllable = 6;
    // The initials a keyword may type for a syllable: its first letter ('a' + n is n),
    // or zh, ch, sh where it begins so.
    enum Initial : int { Zh = 26, Ch, Sh };
    static constexpr quint32 initialBit(int initial) { return 1u << initial; }

    using Syllables = QVarLengthArray<quint16, 8>;

    // readings: separated by spaces, the common one first, as the embedded table holds them.
    void insert(char32_t character, QStringView readings);

    struct Reading {
        quint32 key = 0;      // the letters in one number: readings alike have one key
        quint16 syllable = 0; // into syllable()
        quint8 rank = 0;      // 0: the character's common reading
    };
    struct Entry {
        quint32 letters = 0;      // bit n: some reading holds 'a' + n; a ü also counts as u
        quint32 heardLetters = 0; // and as fuzzy pinyin hears them: an l as an n, an h as an f
        qsizetype first = 0;      // into reading()
        qsizetype count = 0;
        qsizetype index = 0; // of the entry itself, as entry() takes it
    };
    struct Syllable {
        char letters[longestSyllable] = {};
        quint8 size = 0;
        quint32 initials = 0; // as initialBit(): what it may be typed as, but whole
    };

    const Entry* find(char32_t character) const
    {
        const qint32 index = indexOf(character);
        return index < 0 ? nullptr : &m_entries[index];
    }
    // The index of the character's entry, as entry() takes it; -1 where it has none.
    // Rules that keep a table by entry read every saying's characters through this.
    qint32 indexOf(char32_t character) const
    {
        return character < m_plane0.size() ? m_plane0[character]
                                           : m_beyondPlane0.value(character, -1);
    }
    // Entry::letters of the character's entry, or its heardLetters; 0 where it has none.
    quint32 lettersOf(char32_t character, bool heard) const
    {
        const qint32 index = indexOf(character);
        return index < 0 ? 0 : m_letters[2 * size_t(index) + (heard ? 1 : 0)];
    }
    const Reading& reading(qsizetype index) const { return m_readings[index]; }
    qsizetype entryCount() const { return m_entries.size(); }
    const Entry& entry(qsizetype index) const { return m_entries[index]; }
    qsizetype syllableCount() const { return m_syllables.size(); }
    // The entries with a reading of the syllable, by index: a keyword's tables by entry
    // are made from the few syllables it may spell rather than from every entry.
    std::span<const qint32> entriesReading(quint16 syllable) const
    {
        if (syllable >= m_entriesBySyllable.size())
            return {};
        const QList<qint32>& entries = m_entriesBySyllable[syllable];
        return {entries.constData(), size_t(entries.size())};
    }
    const Syllable& syllable(qsizetype id) const { return m_syllables[id]; }

    // Of letters typed (a..z, v for ü), where a typed u also stands for ü:
    // the syllables they spell,
    Syllables spelledBy(std::span<const char32_t> typed) const;
    // and those one letter added, dropped, changed or two neighbours swapped away. One
    // letter is only ever added to a syllable: one of one letter changed or dropped is
    // no spelling of it.
    Syllables oneSlipFrom(std::span<const char32_t> typed) const;
    // What fuzzy pinyin hears a syllable as, where that is a syllable too: zh–z, ch–c,
    // sh–s, n–l, f–h, an–ang, en–eng, in–ing, ian–iang, uan–uang, each way.
    Syllables heardAs(qsizetype id) const;
    Syllables heardAs(QByteArrayView letters) const;

private:
    qint32 exactSyllable(QByteArrayView letters) const;
    quint16 addSyllable(QByteArrayView letters);

    std::vector<qint32> m_plane0; // by code point, most characters, found without hashing
    QHash<char32_t, qint32> m_beyondPlane0;
    QList<Entry> m_entries;
    // Each entry's letters and heard letters side by side, apart from the entries: a
    // pinyin keyword reads them for nearly every character of every saying.
    std::vector<quint32> m_letters;
    QList<Reading> m_readings;
    QList<Syllable> m_syllables;
    QList<QList<qint32>> m_entriesBySyllable;
    // By the letters in one number, ü as u: the syllables so spelled, and those that
    // one letter dropped spells.
    QHash<quint64, Syllables> m_bySpelling;
    QHash<quint64, Syllables> m_byDeletion;
};
