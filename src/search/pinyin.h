#pragma once

#include "search/pinyinreadings.h"
#include "search/text.h"

#include <QByteArrayView>
#include <QList>
#include <QStringView>
#include <QVarLengthArray>

#include <memory>
#include <optional>
#include <span>
#include <utility>

// Whether some run of consecutive characters of a text spells a keyword typed in
// pinyin: each character gives one of its readings whole, that reading's first
// letter, or zh, ch or sh where the reading begins so; a character typed as itself
// stands for itself. A typed u also stands for ü. A syllable the keyword marks off (an
// apostrophe, a hyphen, a space, a tone number) is typed whole, and no reading runs
// across the mark. A character without readings ends a run.
//
// The keyword is read once into the syllables each stretch of it may spell, every one
// a syllable of the readings table; a walk over a text then follows the runs that
// spell it, and gives whether one does, how close the closest is and where each lies.
class PinyinMatcher
{
public:
    enum class Spelling {
        Exact,
        // Also the syllables fuzzy pinyin hears: zh–z, ch–c, sh–s, n–l, f–h, an–ang,
        // en–eng, in–ing, ian–iang, uan–uang, each way.
        Fuzzy,
        // Also a syllable typed one letter added, dropped, changed or two swapped away
        // from one that Fuzzy finds, or two letters swapped across two syllables.
        OneSlip,
    };

    // The keyword as learners and input methods type it: case, full-width letters,
    // ü or v, tone marks and tone numbers are all one. None when it is not pinyin:
    // no Latin letter, or anything but letters, those marks, separators and han
    // characters.
    static std::optional<PinyinMatcher> fromKeyword(QStringView keyword,
                                                    std::shared_ptr<const PinyinReadings> readings,
                                                    Spelling spelling = Spelling::Exact);

    // Every run of a text that spells the keyword, in code points.
    struct Walk {
        quint64 closeness = Closeness::none; // the closest run's (Closeness)
        // Each the shortest from its start, by start.
        QVarLengthArray<std::pair<qsizetype, qsizetype>, 4> runs;
        bool found() const { return !runs.isEmpty(); }
    };
    Walk walk(std::span<const char32_t> text) const;

    qsizetype letters() const { return m_letters; }
    // Whether the characters of a text, as the engine keeps it, may hold the letters a
    // run needs: false passes it by before it is read as code points, as most are.
    bool mayHoldUtf8(QByteArrayView utf8) const;
    // Whether a text of this many bytes may have too few characters to spell it: a
    // character is at most four bytes and spells at most six letters, seven with a slip.
    bool mayBeShortFor(qsizetype bytes) const { return bytes < m_bytesToTell; }
    bool matches(std::span<const char32_t> text) const;
    // How close the closest run that spells it is (Closeness); none where none does.
    quint64 closeness(std::span<const char32_t> text) const;
    // The runs that spell it, each the shortest from its start, merged where they meet.
    TextSpans spans(const CodePoints& text) const;

private:
    PinyinMatcher() = default;

    // Where a run stands in the keyword: spelled as typed so far, with its one slip, or
    // inside two letters swapped across two syllables, the second yet to come.
    enum class Mode : quint8 { Clean, Slipped, Swapped };
    // A stretch of the keyword one character may spell.
    struct Edge {
        enum Accepts : quint8 { Character, Initial, Syllable }; // in the order edges are kept
        enum Step : quint8 {
            Plain,   // as typed, or heard by fuzzy pinyin
            Slip,    // a syllable typed with one slip
            SwapOut, // a syllable whose last letter is typed after the next one's first
            SwapIn,  // the syllable after it, from the letter typed before
        };
        Accepts accepts = Character;
        Step step = Plain;
        qint32 to = 0;
        quint32 value = 0; // the character, the syllable, or the initial
        quint64 cost = 0;  // Closeness
    };
    struct Run {
        qint32 start = 0;
        qint32 offset = 0;
        Mode mode = Mode::Clean;
        quint64 cost = 0;
    };

    using Unsorted = QList<std::pair<qint32, Edge>>; // each edge after its start
    void addEdges(Unsorted& edges, qsizetype from) const;
    void addSwappedInEdges(Unsorted& edges, qsizetype from) const;
    void addInitialEdges(Unsorted& edges, qsizetype from, char32_t letter, qsizetype next,
                         Edge::Step step) const;
    void addSyllableEdges(Unsorted& edges, qsizetype from, qsizetype to,
                          const PinyinReadings::Syllables& syllables, Edge::Step step,
                          quint64 cost) const;
    void sortEdges(Unsorted edges);
    bool mayHold(std::span<const char32_t> text) const;
    bool walkText(std::span<const char32_t> text, Walk* walk) const;
    template <typename Reach>
    void step(const Run& run, char32_t c, const PinyinReadings::Entry* entry, Reach&& reach) const;
    bool startableReading(const PinyinReadings::Entry& entry) const;
    bool mayStart(char32_t c, qint32 entry) const; // entry: as PinyinReadings::indexOf()
    bool hasTheLetters(std::span<const char32_t> text) const;

    // Lower-case letters (ü as v), and characters typed as themselves.
    QList<char32_t> m_units;
    QList<bool> m_syllableEnds; // before unit i, for i up to the number of units
    QList<qsizetype> m_runEnds; // from each unit, the end of the letters a syllable may span
    qsizetype m_letters = 0;
    qsizetype m_bytesToTell = 0;      // four bytes for each six letters after the first
    qsizetype m_fewestCharacters = 0; // that can spell it: a shorter text spells none
    quint32 m_neededLetters = 0;      // as an entry's letters, folded as fuzzy pinyin hears
    bool m_fuzzy = false;
    bool m_slips = false;
    // The edges from each offset: those of characters and initials, then those of
    // syllables by syllable, so that a reading finds its own by a binary search.
    QList<Edge> m_edges;
    QList<qint32> m_edgesFrom;     // n + 2
    QList<qint32> m_syllablesFrom; // n + 1
    // Whether a reading of the syllable, a character of the entry, may begin a run.
    QList<bool> m_startable;
    QList<bool> m_startableEntries;
    // From each offset, the syllables its edges accept (a set of m_setWords words), and
    // the initials.
    QList<quint64> m_syllableSets;
    qsizetype m_setWords = 0;
    QList<quint32> m_initialsFrom;
    quint32 m_startInitials = 0;
    // Characters typed as themselves that may begin a run, or none beyond Unicode.
    char32_t m_startCharacters[2] = {0xFFFFFFFF, 0xFFFFFFFF};
    std::shared_ptr<const PinyinReadings> m_readings;
};
