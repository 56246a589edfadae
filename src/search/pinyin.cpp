#include "search/pinyin.h"

#include <QString>

#include <algorithm>
#include <bit>

namespace
{

constexpr quint32 letterBit(char32_t letter)
{
    return 1u << (letter - 'a');
}

// Beyond Unicode: no text holds it.
constexpr char32_t noCharacter = 0xFFFFFFFF;

bool isLetterUnit(char32_t unit)
{
    return unit >= 'a' && unit <= 'z';
}

// An initial's partner in fuzzy pinyin, typed as one letter: n–l, f–h; zh, ch, sh as
// z, c, s. -1 for none.
int heardInitial(int initial)
{
    switch (initial) {
    case 'n' - 'a':
        return 'l' - 'a';
    case 'l' - 'a':
        return 'n' - 'a';
    case 'f' - 'a':
        return 'h' - 'a';
    case 'h' - 'a':
        return 'f' - 'a';
    case PinyinReadings::Zh:
        return 'z' - 'a';
    case PinyinReadings::Ch:
        return 'c' - 'a';
    case PinyinReadings::Sh:
        return 's' - 'a';
    default:
        return -1;
    }
}

} // namespace

std::optional<PinyinMatcher>
PinyinMatcher::fromKeyword(QStringView keyword, std::shared_ptr<const PinyinReadings> readings,
                           Spelling spelling)
{
    // Compatibility decomposition turns full-width letters into ASCII and takes the
    // marks off the vowels: ǎ is a and a caron, ü is u and a diaeresis.
    const QString decomposed = keyword.toString().normalized(QString::NormalizationForm_KD);
    PinyinMatcher matcher;
    matcher.m_readings = std::move(readings);
    bool letter = false;
    const auto endSyllable = [&] {
        if (!matcher.m_syllableEnds.isEmpty())
            matcher.m_syllableEnds.last() = true;
    };
    matcher.m_syllableEnds.append(false);
    const CodePoints points(decomposed);
    for (const char32_t c : points.points()) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
            matcher.m_units.append(foldAsciiCase(c));
            matcher.m_syllableEnds.append(false);
            letter = true;
        } else if (c == 0x0308) { // diaeresis: ü
            if (matcher.m_units.isEmpty() || matcher.m_units.last() != 'u')
                return std::nullopt;
            matcher.m_units.last() = 'v';
        } else if (c == 0x0300 || c == 0x0301 || c == 0x0304 || c == 0x030C) { // tone marks
            if (matcher.m_units.isEmpty() || !isLetterUnit(matcher.m_units.last()))
                return std::nullopt;
        } else if ((c >= '1' && c <= '5') || c == '\'' || c == 0x2019 || c == '-' ||
                   QChar::isSpace(c)) {
            endSyllable();
        } else if (isHan(c)) {
            matcher.m_units.append(c);
            matcher.m_syllableEnds.append(false);
        } else {
            return std::nullopt;
        }
    }
    if (!letter)
        return std::nullopt;
    matcher.m_fuzzy = spelling != Spelling::Exact;
    matcher.m_slips = spelling == Spelling::OneSlip;
    const qsizetype n = matcher.m_units.size();
    matcher.m_runEnds.resize(n + 1);
    matcher.m_runEnds[n] = n;
    for (qsizetype i = n - 1; i >= 0; --i) {
        if (!isLetterUnit(matcher.m_units[i]))
            matcher.m_runEnds[i] = i;
        else if (i + 1 == n || !isLetterUnit(matcher.m_units[i + 1]) ||
                 matcher.m_syllableEnds[i + 1])
            matcher.m_runEnds[i] = i + 1;
        else
            matcher.m_runEnds[i] = matcher.m_runEnds[i + 1];
    }
    // A character spells at most a syllable: a text shorter than this spells none of it.
    qsizetype fewest = 0;
    for (qsizetype i = 0; i < n;) {
        const qsizetype end = std::max(matcher.m_runEnds[i], i + 1);
        fewest += (end - i + PinyinReadings::longestSyllable - 1) / PinyinReadings::longestSyllable;
        i = end;
    }
    matcher.m_fewestCharacters = std::max<qsizetype>(1, fewest - (matcher.m_slips ? 1 : 0));
    for (const char32_t unit : std::as_const(matcher.m_units)) {
        if (!isLetterUnit(unit))
            continue;
        ++matcher.m_letters;
        // Fuzzy pinyin may hear an h or g typed where none is read, an l as an n.
        if (matcher.m_fuzzy && (unit == 'h' || unit == 'g'))
            continue;
        matcher.m_neededLetters |= letterBit(matcher.m_fuzzy && unit == 'l' ? 'n' : unit);
    }
    matcher.m_bytesToTell = 4 * std::max<qsizetype>(0, (matcher.m_letters - 1 + 5) / 6);
    if (!matcher.m_readings)
        return matcher;

    Unsorted edges;
    for (qsizetype i = 0; i < n; ++i)
        matcher.addEdges(edges, i);
    if (matcher.m_slips) {
        QList<qint32> swappedTo;
        for (const auto& [from, edge] : std::as_const(edges))
            if (edge.step == Edge::SwapOut && !swappedTo.contains(edge.to))
                swappedTo.append(edge.to);
        for (const qint32 to : std::as_const(swappedTo))
            matcher.addSwappedInEdges(edges, to);
    }
    matcher.sortEdges(std::move(edges));
    return matcher;
}

void PinyinMatcher::addSyllableEdges(Unsorted& edges, qsizetype from, qsizetype to,
                                     const PinyinReadings::Syllables& syllables, Edge::Step step,
                                     quint64 cost) const
{
    using namespace Closeness;
    for (const quint16 syllable : syllables) {
        edges.append({qint32(from), Edge{Edge::Syllable, step, qint32(to), syllable, cost}});
        if (m_fuzzy)
            for (const quint16 heard : m_readings->heardAs(syllable))
                edges.append({qint32(from),
                              Edge{Edge::Syllable, step, qint32(to), heard, cost + of(Fuzzy)}});
    }
}

void PinyinMatcher::addInitialEdges(Unsorted& edges, qsizetype from, char32_t letter,
                                    qsizetype next, Edge::Step step) const
{
    using namespace Closeness;
    // Letters typed as initials most often mean a character each: zh, ch or sh read as
    // one initial weighs more than its letters read as two (3 against 2), so that ywsh
    // finds 一无所获 before the runs that read it as y, w, sh.
    const auto add = [&](int initial, qsizetype to) {
        const quint64 cost = of(Initial, to == next ? 1 : 3);
        edges.append({qint32(from), Edge{Edge::Initial, step, qint32(to), quint32(initial), cost}});
        if (const int heard = heardInitial(initial); m_fuzzy && heard >= 0)
            edges.append({qint32(from),
                          Edge{Edge::Initial, step, qint32(to), quint32(heard), cost + of(Fuzzy)}});
    };
    if (!m_syllableEnds[next])
        add(int(letter - 'a'), next);
    const qsizetype end = m_runEnds[next - 1];
    if ((letter == 'z' || letter == 'c' || letter == 's') && next < end && m_units[next] == 'h' &&
        !m_syllableEnds[next + 1])
        add(letter == 'z'   ? PinyinReadings::Zh
            : letter == 'c' ? PinyinReadings::Ch
                            : PinyinReadings::Sh,
            next + 1);
}

void PinyinMatcher::addEdges(Unsorted& edges, qsizetype from) const
{
    using namespace Closeness;
    const char32_t unit = m_units[from];
    if (!isLetterUnit(unit)) {
        edges.append({qint32(from), Edge{Edge::Character, Edge::Plain, qint32(from + 1), unit, 0}});
        return;
    }
    const qsizetype end = m_runEnds[from];
    const auto typed = [&](qsizetype start, qsizetype size) {
        return std::span<const char32_t>(m_units.constData() + start, size_t(size));
    };
    for (qsizetype size = 1; size <= PinyinReadings::longestSyllable && from + size <= end;
         ++size) {
        addSyllableEdges(edges, from, from + size, m_readings->spelledBy(typed(from, size)),
                         Edge::Plain, 0);
        // Letters that are no syllable themselves may still be heard as one.
        if (m_fuzzy) {
            QVarLengthArray<char, PinyinReadings::longestSyllable> letters;
            for (const char32_t c : typed(from, size))
                letters.append(char(c));
            for (const quint16 heard :
                 m_readings->heardAs(QByteArrayView(letters.constData(), letters.size())))
                edges.append({qint32(from), Edge{Edge::Syllable, Edge::Plain, qint32(from + size),
                                                 heard, of(Fuzzy)}});
        }
    }
    // A syllable marked off is typed whole: its letters are never initials.
    if (!m_syllableEnds[from])
        addInitialEdges(edges, from, unit, from + 1, Edge::Plain);
    if (!m_slips)
        return;
    for (qsizetype size = 1; size <= PinyinReadings::longestSyllable + 1 && from + size <= end;
         ++size)
        addSyllableEdges(edges, from, from + size, m_readings->oneSlipFrom(typed(from, size)),
                         Edge::Slip, of(Slip));
    // A syllable's last letter typed after the next one's first: what is left of that
    // one is taken up by the edges addSwappedInEdges() adds.
    QVarLengthArray<char32_t, PinyinReadings::longestSyllable> swapped;
    for (qsizetype size = 1; size <= PinyinReadings::longestSyllable && from + size < end; ++size) {
        swapped.clear();
        for (const char32_t c : typed(from, size - 1))
            swapped.append(c);
        swapped.append(m_units[from + size]);
        addSyllableEdges(edges, from, from + size + 1,
                         m_readings->spelledBy({swapped.constData(), size_t(swapped.size())}),
                         Edge::SwapOut, of(Slip));
    }
}

void PinyinMatcher::addSwappedInEdges(Unsorted& edges, qsizetype from) const
{
    // The syllable after a swap begins with the letter typed two before here.
    const char32_t letter = m_units[from - 2];
    const qsizetype end = m_runEnds[from - 2];
    QVarLengthArray<char32_t, PinyinReadings::longestSyllable> spelled{letter};
    for (qsizetype to = from;; ++to) {
        addSyllableEdges(edges, from, to,
                         m_readings->spelledBy({spelled.constData(), size_t(spelled.size())}),
                         Edge::SwapIn, 0);
        if (to >= end || spelled.size() == PinyinReadings::longestSyllable)
            break;
        spelled.append(m_units[to]);
    }
    addInitialEdges(edges, from, letter, from, Edge::SwapIn);
}

void PinyinMatcher::sortEdges(Unsorted edges)
{
    // By start; from each, the character's edge, the initials', then the syllables' by
    // syllable.
    std::sort(edges.begin(), edges.end(), [](const auto& a, const auto& b) {
        const bool aSyllable = a.second.accepts == Edge::Syllable;
        if (a.first != b.first)
            return a.first < b.first;
        if (a.second.accepts != b.second.accepts)
            return a.second.accepts < b.second.accepts;
        return aSyllable && a.second.value < b.second.value;
    });
    const qsizetype n = m_units.size();
    m_edgesFrom = QList<qint32>(n + 2, qint32(edges.size()));
    m_syllablesFrom = QList<qint32>(n + 1, qint32(edges.size()));
    m_edges.resize(edges.size());
    for (qsizetype k = edges.size() - 1; k >= 0; --k) {
        const qint32 from = edges[k].first;
        m_edgesFrom[from] = qint32(k);
        if (edges[k].second.accepts == Edge::Syllable)
            m_syllablesFrom[from] = qint32(k);
        m_edges[k] = edges[k].second;
    }
    // An offset without edges starts where the next one does.
    for (qsizetype from = n; from >= 0; --from) {
        m_edgesFrom[from] = std::min(m_edgesFrom[from], m_edgesFrom[from + 1]);
        m_syllablesFrom[from] =
            std::clamp(m_syllablesFrom[from], m_edgesFrom[from], m_edgesFrom[from + 1]);
    }

    // Which readings may begin a run: the edges from the start, and with a slip, those
    // after a first letter typed too many.
    const auto startsWith = [&](qsizetype from, bool slipped) {
        for (qint32 k = m_edgesFrom[from]; k < m_edgesFrom[from + 1]; ++k) {
            const Edge& edge = m_edges[k];
            if (slipped && edge.step != Edge::Plain)
                continue;
            if (edge.accepts == Edge::Initial)
                m_startInitials |= PinyinReadings::initialBit(int(edge.value));
            else if (edge.accepts == Edge::Syllable)
                m_startable[edge.value] = true;
        }
    };
    const auto startCharacter = [&](qsizetype unit) {
        return unit < n && !isLetterUnit(m_units[unit]) ? m_units[unit] : noCharacter;
    };
    m_startCharacters[0] = startCharacter(0);
    if (m_slips && isLetterUnit(m_units[0]))
        m_startCharacters[1] = startCharacter(1);
    m_startable = QList<bool>(m_readings->syllableCount(), false);
    startsWith(0, false);
    if (m_slips && n > 1 && isLetterUnit(m_units[0]))
        startsWith(1, true);
    for (qsizetype id = 0; id < m_startable.size(); ++id)
        if (m_readings->syllable(id).initials & m_startInitials)
            m_startable[id] = true;
    // An entry may begin a run where one of its readings may: marked from the syllables.
    m_startableEntries = QList<bool>(m_readings->entryCount(), false);
    for (qsizetype id = 0; id < m_startable.size(); ++id)
        if (m_startable[id])
            for (const qint32 index : m_readings->entriesReading(quint16(id)))
                m_startableEntries[index] = true;

    // What the edges from each offset accept, to pass most readings by at a glance.
    m_setWords = (m_readings->syllableCount() + 63) / 64;
    m_syllableSets = QList<quint64>((n + 1) * m_setWords, 0);
    m_initialsFrom = QList<quint32>(n + 1, 0);
    for (qsizetype from = 0; from <= n; ++from) {
        for (qint32 k = m_edgesFrom[from]; k < m_edgesFrom[from + 1]; ++k) {
            const Edge& edge = m_edges[k];
            if (edge.accepts == Edge::Syllable)
                m_syllableSets[from * m_setWords + edge.value / 64] |= quint64(1)
                                                                       << (edge.value % 64);
            else if (edge.accepts == Edge::Initial)
                m_initialsFrom[from] |= PinyinReadings::initialBit(int(edge.value));
        }
    }
}

bool PinyinMatcher::startableReading(const PinyinReadings::Entry& entry) const
{
    for (qsizetype r = entry.first; r < entry.first + entry.count; ++r) {
        const quint16 id = m_readings->reading(r).syllable;
        if (id < m_startable.size() ? m_startable[id]
                                    : bool(m_readings->syllable(id).initials & m_startInitials))
            return true;
    }
    return false;
}

bool PinyinMatcher::mayStart(char32_t c, qint32 entry) const
{
    // Most characters start no run: told by a table made for the keyword of the
    // characters there were then, without reading their entries.
    if (c == m_startCharacters[0] || c == m_startCharacters[1])
        return true;
    if (entry < 0)
        return false;
    return entry < m_startableEntries.size() ? m_startableEntries[entry]
                                             : startableReading(m_readings->entry(entry));
}

bool PinyinMatcher::hasTheLetters(std::span<const char32_t> text) const
{
    // Every letter typed is spelled by a reading of some character of the run, but one
    // that a slip added or changed: a text whose readings lack more is passed by without
    // following a run through it, as four in five are.
    quint32 missing = m_neededLetters;
    if (!missing)
        return true;
    for (const char32_t c : text) {
        missing &= ~m_readings->lettersOf(c, m_fuzzy);
        if (!missing)
            return true;
    }
    return m_slips && (missing & (missing - 1)) == 0; // one letter, without a call to count bits
}

bool PinyinMatcher::mayHoldUtf8(QByteArrayView utf8) const
{
    // hasTheLetters() on the characters as they are decoded, none kept.
    quint32 missing = m_neededLetters;
    if (!missing || !m_readings)
        return true;
    forEachCodePoint(utf8, [&](char32_t c) {
        missing &= ~m_readings->lettersOf(c, m_fuzzy);
        return missing != 0;
    });
    return !missing || (m_slips && (missing & (missing - 1)) == 0);
}

template <typename Reach>
void PinyinMatcher::step(const Run& run, char32_t c, const PinyinReadings::Entry* entry,
                         Reach&& reach) const
{
    using namespace Closeness;
    const auto follow = [&](const Edge& edge, quint64 cost) {
        Mode to = run.mode;
        switch (edge.step) {
        case Edge::Plain:
            if (run.mode == Mode::Swapped)
                return;
            break;
        case Edge::Slip:
        case Edge::SwapOut:
            if (run.mode != Mode::Clean)
                return;
            to = edge.step == Edge::Slip ? Mode::Slipped : Mode::Swapped;
            break;
        case Edge::SwapIn:
            if (run.mode != Mode::Swapped)
                return;
            to = Mode::Slipped;
            break;
        }
        reach(edge.to, to, run.cost + edge.cost + cost);
    };
    const auto rankCost = [](const PinyinReadings::Reading& reading) {
        return reading.rank ? of(RareReading) : 0;
    };
    const qint32 syllables = m_syllablesFrom[run.offset];
    const PinyinReadings::Reading* readings = entry ? &m_readings->reading(entry->first) : nullptr;
    const qsizetype count = entry ? entry->count : 0;
    // The initials the readings may be typed as, those here, each by its closest reading.
    quint32 initials = 0;
    for (qsizetype r = 0; r < count; ++r)
        initials |= m_readings->syllable(readings[r].syllable).initials;
    initials &= m_initialsFrom[run.offset];
    qint32 k = m_edgesFrom[run.offset];
    if (k < syllables && m_edges[k].accepts == Edge::Character) {
        if (m_edges[k].value == c)
            follow(m_edges[k], 0);
        ++k;
    }
    for (; initials && k < syllables; ++k) {
        const Edge& edge = m_edges[k];
        const quint32 bit = PinyinReadings::initialBit(int(edge.value));
        if (!(initials & bit))
            continue;
        quint64 best = none;
        for (qsizetype r = 0; r < count; ++r)
            if (m_readings->syllable(readings[r].syllable).initials & bit)
                best = std::min(best, rankCost(readings[r]));
        follow(edge, best);
    }
    const auto first = m_edges.cbegin() + syllables;
    const auto last = m_edges.cbegin() + m_edgesFrom[run.offset + 1];
    if (first == last)
        return;
    const quint64* set = m_syllableSets.constData() + run.offset * m_setWords;
    for (qsizetype r = 0; r < count; ++r) {
        const quint16 id = readings[r].syllable;
        if (id >= m_setWords * 64 || !(set[id / 64] & (quint64(1) << (id % 64))))
            continue;
        const auto bySyllable = [](const Edge& edge, quint32 syllable) {
            return edge.value < syllable;
        };
        for (auto it = std::lower_bound(first, last, quint32(id), bySyllable);
             it != last && it->value == id; ++it)
            follow(*it, rankCost(readings[r]));
    }
}

bool PinyinMatcher::mayHold(std::span<const char32_t> text) const
{
    return !m_units.isEmpty() && m_readings && qsizetype(text.size()) >= m_fewestCharacters &&
           hasTheLetters(text);
}

bool PinyinMatcher::walkText(std::span<const char32_t> text, Walk* walk) const
{
    // Without a walk to fill, the first run found is the answer, and where it starts
    // does not matter: every start is one.
    const bool firstRunOnly = !walk;
    const qsizetype n = m_units.size();
    const qsizetype length = qsizetype(text.size());
    // Most texts hold no character a run may begin with: passed by before any set-up.
    qsizetype first = 0;
    while (first < length && !mayStart(text[first], m_readings->indexOf(text[first])))
        ++first;
    if (first == length)
        return false;
    // The runs under way, a start's together and the starts in order; stepped a start at
    // a time, so that where one start's runs meet in the same place, the closest is kept.
    // QVarLengthArray gives its storage up on clear(): these keep it, and a count.
    struct Runs {
        QVarLengthArray<Run, 32> items;
        qsizetype count = 0;
        void add(const Run& run)
        {
            if (count == items.size())
                items.append(run);
            else
                items[count] = run;
            ++count;
        }
        const Run* begin() const { return items.constData(); }
        const Run* end() const { return items.constData() + count; }
    };
    Runs buffers[2];
    int now = 0;
    const qsizetype places = 3 * (n + 1);
    QVarLengthArray<quint32, 96> metIn;
    QVarLengthArray<qint32, 96> metAt;
    quint32 group = 0;
    QVarLengthArray<bool, 96> ended;
    for (qsizetype i = first; i < length; ++i) {
        const char32_t c = text[i];
        const qint32 index = m_readings->indexOf(c);
        Runs& current = buffers[now];
        Runs& next = buffers[1 - now];
        if (mayStart(c, index)) {
            const qint32 start = firstRunOnly ? 0 : qint32(i);
            current.add({start, 0, Mode::Clean, 0});
            // A first letter typed too many: the rest spelled from the next.
            if (m_slips && isLetterUnit(m_units[0]))
                current.add({start, 1, Mode::Slipped, Closeness::of(Closeness::Slip)});
        }
        if (current.count == 0)
            continue;
        const PinyinReadings::Entry* entry = index < 0 ? nullptr : &m_readings->entry(index);
        if (metIn.isEmpty()) {
            metIn.resize(places);
            std::fill(metIn.begin(), metIn.end(), 0);
            metAt.resize(places);
        }
        next.count = 0;
        qint32 start = -1;
        for (const Run& run : current) {
            if (run.start != start) {
                ++group;
                start = run.start;
            }
            step(run, c, entry, [&](qint32 to, Mode mode, quint64 cost) {
                const qsizetype place = to * 3 + int(mode);
                if (metIn[place] == group) {
                    Run& met = next.items[metAt[place]];
                    met.cost = std::min(met.cost, cost);
                    return;
                }
                metIn[place] = group;
                metAt[place] = qint32(next.count);
                next.add({run.start, to, mode, cost});
            });
        }
        for (const Run& run : next) {
            if (run.offset != n || run.mode == Mode::Swapped)
                continue;
            if (firstRunOnly)
                return true;
            const bool starts = run.start == 0;
            walk->closeness = std::min(
                walk->closeness, run.cost + Closeness::position(starts, starts && i + 1 == length));
            if (ended.isEmpty()) {
                ended.resize(length);
                std::fill(ended.begin(), ended.end(), false);
            }
            if (!ended[run.start]) {
                ended[run.start] = true;
                walk->runs.append({run.start, i + 1});
            }
        }
        current.count = 0;
        now = 1 - now;
    }
    if (walk)
        std::sort(walk->runs.begin(), walk->runs.end());
    return walk && walk->found();
}

PinyinMatcher::Walk PinyinMatcher::walk(std::span<const char32_t> text) const
{
    Walk walk;
    if (mayHold(text))
        walkText(text, &walk);
    return walk;
}

bool PinyinMatcher::matches(std::span<const char32_t> text) const
{
    return mayHold(text) && walkText(text, nullptr);
}

quint64 PinyinMatcher::closeness(std::span<const char32_t> text) const
{
    return walk(text).closeness;
}

TextSpans PinyinMatcher::spans(const CodePoints& text) const
{
    TextSpans spans;
    for (const auto& [start, end] : walk(text.points()).runs)
        spans.append(text.span(start, end));
    return mergedSpans(spans);
}
