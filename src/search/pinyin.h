#pragma once

#include "search/text.h"

#include <QHash>
#include <QList>
#include <QStringView>

#include <memory>
#include <optional>
#include <span>
#include <vector>

// Each character's Mandarin readings: lower-case letters, ü written v; the first is
// its common one. Beside them, the spellings fuzzy pinyin hears for them.
class PinyinReadings
{
public:
    // readings: separated by spaces, the common one first, as the embedded table holds them.
    void insert(char32_t character, QStringView readings);

    struct Reading {
        char letters[7] = {};
        quint8 size = 0;
        quint8 rank = 0;     // 0: the character's common reading; for a fuzzy one, its source's
        bool fuzzy = false;  // heard so by fuzzy pinyin, not a reading itself
        quint32 key = 0;     // the letters in one number: readings alike have one key
        quint32 tailKey = 0; // the letters after the first, ü as u (spellingKey())
    };
    struct Entry {
        // Bit n: a reading begins, or has its second letter, 'a' + n; the fuzzy ones
        // count the fuzzy spellings too.
        quint32 initials = 0, seconds = 0, fuzzyInitials = 0, fuzzySeconds = 0;
        // Bit n: some reading holds the letter 'a' + n (a ü also counts as the u that
        // may type it); the fuzzy ones count the fuzzy spellings too.
        quint32 letters = 0, fuzzyLetters = 0;
        qsizetype first = 0; // into reading(): the readings, then the fuzzy spellings
        qsizetype count = 0;
        qsizetype fuzzyCount = 0;
        qsizetype index = 0; // of the entry itself, as entry() takes it
    };
    const Entry* find(char32_t character) const
    {
        const qint32 index =
            character < m_plane0.size() ? m_plane0[character] : m_beyondPlane0.value(character, -1);
        return index < 0 ? nullptr : &m_entries[index];
    }
    const Reading& reading(qsizetype index) const { return m_readings[index]; }
    qsizetype entryCount() const { return m_entries.size(); }
    const Entry& entry(qsizetype index) const { return m_entries[index]; }

    // Letters in one number, ü as u, as a keyword may type them; 0 for none.
    static quint32 spellingKey(std::span<const char32_t> letters);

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
    enum class Spelling {
        Exact,
        // Also the spellings fuzzy pinyin hears: zh–z, ch–c, sh–s, n–l, f–h, an–ang,
        // en–eng, in–ing, ian–iang, uan–uang, each way.
        Fuzzy,
        // Also a keyword one letter added, dropped, changed or two swapped away from a
        // spelling that Fuzzy finds.
        OneSlip,
    };

    // The keyword as learners and input methods type it: case, full-width letters,
    // ü or v, tone marks and tone numbers are all one. None when it is not pinyin:
    // no Latin letter, or anything but letters, those marks, separators and han
    // characters.
    static std::optional<PinyinMatcher> fromKeyword(QStringView keyword,
                                                    std::shared_ptr<const PinyinReadings> readings,
                                                    Spelling spelling = Spelling::Exact);

    qsizetype letters() const { return m_letters; }
    bool matches(std::span<const char32_t> text) const;
    // How close the closest run that spells it is (Closeness); none where none does.
    quint64 closeness(std::span<const char32_t> text) const;
    // The runs that spell it, each the shortest from its start, merged where they meet.
    TextSpans spans(const CodePoints& text) const;

private:
    PinyinMatcher() = default;
    // Where a run of the text can be in the keyword: spelled so far as typed, with its
    // one slip, or with the last two letters swapped across two characters, the next
    // to begin with the one before them.
    enum class Kind { Clean, Slipped, Swapped };

    template <typename Move>
    void moves(Kind kind, qsizetype offset, char32_t c, const PinyinReadings::Entry* entry,
               Move&& move) const;
    template <typename Move>
    void piece(Kind kind, qsizetype offset, const char* letters, qsizetype size, quint64 cost,
               Move&& move) const;
    template <typename Move>
    void slips(qsizetype offset, const char* letters, qsizetype size, quint64 cost,
               Move&& move) const;
    bool spellsAt(qsizetype offset, const char* letters, qsizetype size) const;
    // Over the states of each kind (Kind's order), as sets of offsets.
    template <typename States>
    void step(const States& from, char32_t c, const PinyinReadings::Entry* entry, States& to) const;
    template <typename States> void restart(States& states) const;
    template <typename States> bool matchesWith(std::span<const char32_t> text) const;
    template <typename States> TextSpans spansWith(const CodePoints& text) const;
    bool startsNothing(char32_t c, const PinyinReadings::Entry* entry) const;
    bool readingsStart(const PinyinReadings::Entry& entry) const;
    bool slipsFirst(const PinyinReadings::Reading& reading) const;
    bool hasTheLetters(std::span<const char32_t> text) const;

    // Lower-case letters (ü as v), and characters typed as themselves.
    QList<char32_t> m_units;
    QList<bool> m_syllableEnds; // before unit i, for i up to the number of units
    // From each unit, the end of the letters a reading may span: up to a character
    // typed as itself or a syllable's end.
    QList<qsizetype> m_runEnds;
    qsizetype m_letters = 0;
    quint32 m_typedLetters = 0; // as bits, like an entry's letters
    bool m_fuzzy = false;
    bool m_slips = false;
    // For a slip in a run's first reading: what the letters after a reading's first
    // are, by its size, were the keyword to change that first letter or to drop it.
    quint32 m_changedFirst[sizeof PinyinReadings::Reading::letters] = {};
    quint32 m_droppedFirst[sizeof PinyinReadings::Reading::letters] = {};
    // By entry: whether a character of its readings may begin a run.
    QList<bool> m_startable;
    std::shared_ptr<const PinyinReadings> m_readings;
};
