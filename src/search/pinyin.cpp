#include "search/pinyin.h"

#include <QString>
#include <QVarLengthArray>

#include <algorithm>
#include <bit>

namespace
{

// Fuzzy pinyin as input methods spell it: a syllable split into its initial and its
// final, each of which may be heard as its partner in these pairs.
struct Pair {
    QByteArrayView one, other;
};
constexpr Pair initialPairs[] = {{"zh", "z"}, {"ch", "c"}, {"sh", "s"}, {"n", "l"}, {"f", "h"}};
constexpr Pair finalPairs[] = {
    {"an", "ang"}, {"en", "eng"}, {"in", "ing"}, {"ian", "iang"}, {"uan", "uang"}};

bool isRetroflexInitial(const char* letters, qsizetype size)
{
    return size > 2 && letters[1] == 'h' &&
           (letters[0] == 'z' || letters[0] == 'c' || letters[0] == 's');
}

qsizetype initialSize(QByteArrayView syllable)
{
    if (isRetroflexInitial(syllable.data(), syllable.size()))
        return 2;
    return syllable.size() > 1 && QByteArrayView("bpmfdtnlgkhjqxrzcsyw").contains(syllable[0]) ? 1
                                                                                               : 0;
}

QList<QByteArrayView> heardAs(QByteArrayView part, std::span<const Pair> pairs)
{
    QList<QByteArrayView> heard{part};
    for (const Pair& pair : pairs) {
        if (part == pair.one)
            heard.append(pair.other);
        else if (part == pair.other)
            heard.append(pair.one);
    }
    return heard;
}

QList<QByteArray> fuzzySpellings(QByteArrayView syllable)
{
    const qsizetype cut = initialSize(syllable);
    QList<QByteArray> spellings;
    for (const QByteArrayView initial : heardAs(syllable.first(cut), initialPairs))
        for (const QByteArrayView final : heardAs(syllable.sliced(cut), finalPairs))
            if (initial != syllable.first(cut) || final != syllable.sliced(cut))
                spellings.append(initial.toByteArray().append(final));
    return spellings;
}

quint32 letterBit(char letter)
{
    return 1u << (letter - 'a');
}

bool isLetterUnit(char32_t unit)
{
    return unit >= 'a' && unit <= 'z';
}

// A typed u also stands for ü, which the readings write v.
bool spells(char32_t typed, char reading)
{
    return typed == char32_t(reading) || (reading == 'v' && typed == 'u');
}

// The letters a typed letter stands for, as bits like an entry's.
quint32 typedBits(char32_t unit)
{
    if (!isLetterUnit(unit))
        return 0;
    return letterBit(char(unit)) | (unit == 'u' ? letterBit('v') : 0);
}

// The offsets into the typed units that the characters so far can have spelled up
// to: in one word for a keyword of fewer than 64 units, which is nearly every one.
class SmallOffsets
{
public:
    explicit SmallOffsets(qsizetype) {}

    void clear() { m_bits = 0; }
    void set(qsizetype i) { m_bits |= quint64(1) << i; }
    bool test(qsizetype i) const { return (m_bits >> i) & 1; }
    bool isEmpty() const { return m_bits == 0; }
    bool isOnly(qsizetype i) const { return m_bits == quint64(1) << i; }
    template <typename Take> void forEach(Take take) const
    {
        for (quint64 bits = m_bits; bits; bits &= bits - 1)
            take(qsizetype(std::countr_zero(bits)));
    }

private:
    quint64 m_bits = 0;
};

class Offsets
{
public:
    // QVarLengthArray leaves plain values as it finds them: cleared here.
    explicit Offsets(qsizetype units) : m_words((units + 64) / 64) { clear(); }

    void clear() { std::fill(m_words.begin(), m_words.end(), 0); }
    void set(qsizetype i) { m_words[i >> 6] |= quint64(1) << (i & 63); }
    bool test(qsizetype i) const { return m_words[i >> 6] & (quint64(1) << (i & 63)); }
    bool isEmpty() const
    {
        return std::all_of(m_words.begin(), m_words.end(), [](quint64 w) { return w == 0; });
    }
    // Nothing but offset i, which is below 64.
    bool isOnly(qsizetype i) const
    {
        return m_words[0] == quint64(1) << i &&
               std::all_of(m_words.begin() + 1, m_words.end(), [](quint64 w) { return w == 0; });
    }
    template <typename Take> void forEach(Take take) const
    {
        for (qsizetype w = 0; w < m_words.size(); ++w)
            for (quint64 bits = m_words[w]; bits; bits &= bits - 1)
                take(w * 64 + std::countr_zero(bits));
    }

private:
    QVarLengthArray<quint64, 2> m_words;
};

// The offsets of each kind of state (PinyinMatcher::Kind, in its order).
template <typename Set> struct States {
    explicit States(qsizetype units) : kinds{Set(units), Set(units), Set(units)} {}
    Set kinds[3];

    Set& clean() { return kinds[0]; }
    const Set& clean() const { return kinds[0]; }
    void clear()
    {
        for (Set& set : kinds)
            set.clear();
    }
    bool isEmpty() const
    {
        return std::all_of(std::begin(kinds), std::end(kinds),
                           [](const Set& set) { return set.isEmpty(); });
    }
    bool reached(qsizetype end) const { return kinds[0].test(end) || kinds[1].test(end); }
};

} // namespace

quint32 PinyinReadings::spellingKey(std::span<const char32_t> letters)
{
    quint32 key = 0;
    for (const char32_t c : letters) {
        if (c < 'a' || c > 'z')
            return 0;
        key = key * 27 + quint32((c == 'v' ? 'u' : c) - 'a' + 1);
    }
    return key;
}

void PinyinReadings::insert(char32_t character, QStringView readings)
{
    QList<QByteArray> own;
    for (const QStringView word : readings.split(u' ', Qt::SkipEmptyParts)) {
        if (word.size() >= qsizetype(sizeof Reading::letters))
            continue; // no Mandarin syllable is this long
        if (!std::all_of(word.begin(), word.end(), [](QChar c) { return c >= u'a' && c <= u'z'; }))
            continue;
        own.append(word.toLatin1());
    }
    if (own.isEmpty())
        return;
    Entry entry;
    entry.first = m_readings.size();
    QList<QByteArray> known = own;
    const auto add = [&](QByteArrayView letters, qsizetype rank, bool fuzzy) {
        Reading reading;
        QVarLengthArray<char32_t, 8> tail;
        for (const char c : letters) {
            reading.letters[reading.size++] = c;
            reading.key = reading.key * 27 + quint32(c - 'a' + 1);
            if (reading.size > 1)
                tail.append(char32_t(c));
        }
        reading.tailKey = spellingKey(tail);
        reading.rank = quint8(std::min<qsizetype>(rank, 255));
        reading.fuzzy = fuzzy;
        const quint32 initial = letterBit(letters[0]);
        const quint32 second = letters.size() > 1 ? letterBit(letters[1]) : 0;
        quint32 all = 0;
        for (const char c : letters)
            all |= letterBit(c) | (c == 'v' ? letterBit('u') : 0);
        if (!fuzzy) {
            entry.initials |= initial;
            entry.seconds |= second;
            entry.letters |= all;
        }
        entry.fuzzyInitials |= initial;
        entry.fuzzySeconds |= second;
        entry.fuzzyLetters |= all;
        m_readings.append(reading);
    };
    for (qsizetype rank = 0; rank < own.size(); ++rank)
        add(own[rank], rank, false);
    entry.count = own.size();
    for (qsizetype rank = 0; rank < own.size(); ++rank) {
        for (const QByteArray& spelling : fuzzySpellings(own[rank])) {
            if (known.contains(spelling) || spelling.size() >= qsizetype(sizeof Reading::letters))
                continue;
            known.append(spelling);
            add(spelling, rank, true);
        }
    }
    entry.fuzzyCount = m_readings.size() - entry.first - entry.count;
    const qint32 index = qint32(m_entries.size());
    entry.index = index;
    m_entries.append(entry);
    if (character < 0x10000) {
        if (m_plane0.empty())
            m_plane0.assign(0x10000, -1);
        m_plane0[character] = index;
    } else {
        m_beyondPlane0.insert(character, index);
    }
}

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
    const std::span<const char32_t> units(matcher.m_units.constData(), size_t(n));
    matcher.m_startable.resize(matcher.m_readings ? matcher.m_readings->entryCount() : 0);
    for (qsizetype size = 1; matcher.m_slips && size < qsizetype(std::size(matcher.m_changedFirst));
         ++size) {
        if (size + 1 <= n)
            matcher.m_changedFirst[size] = PinyinReadings::spellingKey(units.subspan(1, size));
        if (size <= n)
            matcher.m_droppedFirst[size] = PinyinReadings::spellingKey(units.first(size));
    }
    matcher.m_letters = std::count_if(matcher.m_units.begin(), matcher.m_units.end(), isLetterUnit);
    for (const char32_t unit : matcher.m_units)
        if (isLetterUnit(unit))
            matcher.m_typedLetters |= letterBit(char(unit));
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
    for (qsizetype i = 0; i < matcher.m_startable.size(); ++i)
        matcher.m_startable[i] = matcher.readingsStart(matcher.m_readings->entry(i));
    return matcher;
}

bool PinyinMatcher::spellsAt(qsizetype offset, const char* letters, qsizetype size) const
{
    if (offset + size > m_runEnds[offset])
        return false;
    const char32_t* typed = m_units.constData() + offset;
    for (qsizetype k = 0; k < size; ++k)
        if (!spells(typed[k], letters[k]))
            return false;
    return true;
}

template <typename Move>
void PinyinMatcher::slips(qsizetype offset, const char* letters, qsizetype size, quint64 cost,
                          Move&& move) const
{
    // Tried where the typed letters first part from the piece, as one slip is found.
    const char32_t* typed = m_units.constData();
    const qsizetype end = m_runEnds[offset];
    qsizetype same = 0;
    while (same < size && offset + same < end && spells(typed[offset + same], letters[same]))
        ++same;
    // Whether the typed letters from `from` on spell the piece's from `at` on.
    const auto rest = [&](qsizetype from, qsizetype at) {
        if (from + size - at > end)
            return false;
        for (qsizetype k = at; k < size; ++k)
            if (!spells(typed[from + k - at], letters[k]))
                return false;
        return true;
    };
    if (size > 1) {
        if (same < size && rest(offset + same + 1, same + 1))
            move(Kind::Slipped, offset + size, cost); // changed
        if (same + 1 < size && offset + same + 1 < end &&
            spells(typed[offset + same], letters[same + 1]) &&
            spells(typed[offset + same + 1], letters[same]) && rest(offset + same + 2, same + 2))
            move(Kind::Slipped, offset + size, cost); // swapped
        if (same == size || rest(offset + same, same + 1))
            move(Kind::Slipped, offset + size - 1, cost); // dropped
    }
    if (rest(offset + same + 1, same))
        move(Kind::Slipped, offset + size + 1, cost); // added
    // The piece's last letter swapped with the next one's first.
    if (same >= size - 1 && offset + size < end && spells(typed[offset + size], letters[size - 1]))
        move(Kind::Swapped, offset + size + 1, cost);
}

template <typename Move>
void PinyinMatcher::piece(Kind kind, qsizetype offset, const char* letters, qsizetype size,
                          quint64 cost, Move&& move) const
{
    if (kind == Kind::Swapped) {
        if (spells(m_units[offset - 2], letters[0]) && spellsAt(offset, letters + 1, size - 1))
            move(Kind::Slipped, offset + size - 1, cost);
        return;
    }
    if (spellsAt(offset, letters, size))
        move(kind, offset + size, cost);
}

template <typename Move>
void PinyinMatcher::moves(Kind kind, qsizetype offset, char32_t c,
                          const PinyinReadings::Entry* entry, Move&& move) const
{
    using namespace Closeness;
    const qsizetype n = m_units.size();
    if (kind != Kind::Swapped) {
        if (offset >= n)
            return;
        if (!isLetterUnit(m_units[offset])) {
            if (m_units[offset] == c)
                move(kind, offset + 1, 0);
            return;
        }
    }
    if (!entry)
        return;
    // Most characters give nothing here: told by their readings' first two letters.
    const quint32 initials = m_fuzzy ? entry->fuzzyInitials : entry->initials;
    if (kind == Kind::Swapped) {
        if (!(initials & typedBits(m_units[offset - 2])))
            return;
    } else if (kind == Kind::Slipped || !m_slips) {
        if (!(initials & typedBits(m_units[offset])))
            return;
    } else {
        const quint32 seconds = m_fuzzy ? entry->fuzzySeconds : entry->seconds;
        const quint32 typed =
            typedBits(m_units[offset]) | (offset + 1 < n ? typedBits(m_units[offset + 1]) : 0);
        if (!((initials | seconds) & typed))
            return;
    }
    // Without a slip to try, a reading must begin with the letter it is to spell.
    const char32_t first = kind == Kind::Swapped            ? m_units[offset - 2]
                           : kind == Kind::Clean && m_slips ? 0
                                                            : m_units[offset];
    const qsizetype end = entry->first + entry->count + (m_fuzzy ? entry->fuzzyCount : 0);
    const bool slipping = kind == Kind::Clean && m_slips;
    const bool fresh = slipping && offset == 0;
    for (qsizetype r = entry->first; r < end; ++r) {
        const PinyinReadings::Reading& reading = m_readings->reading(r);
        if (first && !spells(first, reading.letters[0]))
            continue;
        // A run from here slips in its first reading only by one of these (slips()).
        if (fresh && !spells(m_units[0], reading.letters[0]) &&
            !(n > 1 && spells(m_units[1], reading.letters[0])) && !slipsFirst(reading))
            continue;
        const quint64 cost = (reading.rank ? of(RareReading) : 0) + (reading.fuzzy ? of(Fuzzy) : 0);
        // A slip is looked for in a syllable typed whole, as a typo is made: one in an
        // initial would find too many spellings that were never meant.
        if (slipping)
            slips(offset, reading.letters, reading.size, cost + of(Slip), move);
        if (reading.size == 1) {
            piece(kind, offset, reading.letters, 1, cost, move);
            continue;
        }
        piece(kind, offset, reading.letters, 1, cost + of(Initial), move);
        // zh, ch and sh are typed as one initial as often as z, c and s.
        if (isRetroflexInitial(reading.letters, reading.size))
            piece(kind, offset, reading.letters, 2, cost + of(Initial), move);
        piece(kind, offset, reading.letters, reading.size, cost, move);
    }
}

template <typename Set>
void PinyinMatcher::step(const Set& from, char32_t c, const PinyinReadings::Entry* entry,
                         Set& to) const
{
    const auto move = [&](Kind kind, qsizetype offset, quint64) {
        to.kinds[int(kind)].set(offset);
    };
    from.kinds[0].forEach([&](qsizetype offset) { moves(Kind::Clean, offset, c, entry, move); });
    if (!m_slips)
        return;
    from.kinds[1].forEach([&](qsizetype offset) { moves(Kind::Slipped, offset, c, entry, move); });
    from.kinds[2].forEach([&](qsizetype offset) { moves(Kind::Swapped, offset, c, entry, move); });
}

template <typename Set> void PinyinMatcher::restart(Set& states) const
{
    states.kinds[0].set(0);
    // A first letter typed too many: the rest spelled from here on.
    if (m_slips && isLetterUnit(m_units.first()))
        states.kinds[1].set(1);
}

bool PinyinMatcher::readingsStart(const PinyinReadings::Entry& entry) const
{
    const quint32 initials = m_fuzzy ? entry.fuzzyInitials : entry.initials;
    if (initials & typedBits(m_units[0]))
        return true;
    if (!m_slips || m_units.size() < 2)
        return false;
    if (initials & typedBits(m_units[1]))
        return true;
    const quint32 seconds = m_fuzzy ? entry.fuzzySeconds : entry.seconds;
    if (!(seconds & (typedBits(m_units[0]) | typedBits(m_units[1]))))
        return false;
    const qsizetype end = entry.first + entry.count + (m_fuzzy ? entry.fuzzyCount : 0);
    for (qsizetype r = entry.first; r < end; ++r)
        if (slipsFirst(m_readings->reading(r)))
            return true;
    return false;
}

bool PinyinMatcher::startsNothing(char32_t c, const PinyinReadings::Entry* entry) const
{
    // Most characters start no run: decided without the readings, by a table made
    // for the keyword of the characters there were then.
    const auto typedAsItself = [&](qsizetype unit) {
        return unit < m_units.size() && !isLetterUnit(m_units[unit]) && c == m_units[unit];
    };
    if (typedAsItself(0) || (m_slips && typedAsItself(1)))
        return false;
    if (!entry)
        return true;
    if (entry->index < m_startable.size())
        return !m_startable[entry->index];
    return !readingsStart(*entry);
}

bool PinyinMatcher::slipsFirst(const PinyinReadings::Reading& reading) const
{
    return reading.size > 1 && (reading.tailKey == m_changedFirst[reading.size - 1] ||
                                reading.tailKey == m_droppedFirst[reading.size - 1]);
}

template <typename Set> bool PinyinMatcher::matchesWith(std::span<const char32_t> text) const
{
    const qsizetype n = m_units.size();
    Set current(n), following(n);
    restart(current);
    const bool slipStarts = m_slips && isLetterUnit(m_units.first());
    for (const char32_t c : text) {
        const PinyinReadings::Entry* entry = m_readings->find(c);
        const bool atStart =
            current.kinds[0].isOnly(0) &&
            (!m_slips || ((slipStarts ? current.kinds[1].isOnly(1) : current.kinds[1].isEmpty()) &&
                          current.kinds[2].isEmpty()));
        if (atStart && startsNothing(c, entry))
            continue;
        following.clear();
        step(current, c, entry, following);
        if (following.reached(n))
            return true;
        restart(following);
        std::swap(current, following);
    }
    return false;
}

bool PinyinMatcher::hasTheLetters(std::span<const char32_t> text) const
{
    // Every letter typed is spelled by a reading of some character of the run, but
    // one that a slip added or changed: a text whose readings lack more is passed by
    // without following a run through it, as four in five are.
    quint32 missing = m_typedLetters;
    for (const char32_t c : text) {
        if (const PinyinReadings::Entry* entry = m_readings->find(c)) {
            missing &= ~(m_fuzzy ? entry->fuzzyLetters : entry->letters);
            if (!missing)
                return true;
        }
    }
    return m_slips && (missing & (missing - 1)) == 0; // one letter, without a call to count bits
}

bool PinyinMatcher::matches(std::span<const char32_t> text) const
{
    const qsizetype n = m_units.size();
    if (n == 0 || !m_readings || !hasTheLetters(text))
        return false;
    return n < 64 ? matchesWith<States<SmallOffsets>>(text) : matchesWith<States<Offsets>>(text);
}

quint64 PinyinMatcher::closeness(std::span<const char32_t> text) const
{
    const qsizetype n = m_units.size();
    if (n == 0 || !m_readings)
        return Closeness::none;
    // The least cost of each state, for runs from the first character and for runs
    // from a later one, which lie inside the half.
    constexpr int kinds = 3;
    const qsizetype width = n + 1;
    QVarLengthArray<quint64, 2 * kinds * 32> current(2 * kinds * width, Closeness::none);
    QVarLengthArray<quint64, 2 * kinds * 32> following(current.size(), Closeness::none);
    const auto index = [&](int from, Kind kind, qsizetype offset) {
        return (from * kinds + int(kind)) * width + offset;
    };
    const auto lower = [](quint64& cost, quint64 to) { cost = std::min(cost, to); };
    quint64 best = Closeness::none;
    for (size_t i = 0; i < text.size(); ++i) {
        const int from = i == 0 ? 0 : 1;
        lower(current[index(from, Kind::Clean, 0)], 0);
        if (m_slips && isLetterUnit(m_units.first()))
            lower(current[index(from, Kind::Slipped, 1)], Closeness::of(Closeness::Slip));
        std::fill(following.begin(), following.end(), Closeness::none);
        const PinyinReadings::Entry* entry = m_readings->find(text[i]);
        for (int run = 0; run < 2; ++run) {
            for (const Kind kind : {Kind::Clean, Kind::Slipped, Kind::Swapped}) {
                for (qsizetype offset = 0; offset <= n; ++offset) {
                    const quint64 cost = current[index(run, kind, offset)];
                    if (cost == Closeness::none)
                        continue;
                    moves(kind, offset, text[i], entry,
                          [&](Kind to, qsizetype reached, quint64 step) {
                              lower(following[index(run, to, reached)], cost + step);
                          });
                }
            }
            const quint64 position =
                Closeness::position(run == 0, run == 0 && i + 1 == text.size());
            for (const Kind kind : {Kind::Clean, Kind::Slipped})
                if (following[index(run, kind, n)] != Closeness::none)
                    lower(best, following[index(run, kind, n)] + position);
        }
        std::swap(current, following);
    }
    return best;
}

template <typename Set> TextSpans PinyinMatcher::spansWith(const CodePoints& text) const
{
    const qsizetype n = m_units.size();
    TextSpans spans;
    Set current(n), following(n);
    for (qsizetype start = 0; start < text.size(); ++start) {
        current.clear();
        restart(current);
        for (qsizetype i = start; i < text.size(); ++i) {
            following.clear();
            step(current, text[i], m_readings->find(text[i]), following);
            if (following.reached(n)) {
                spans.append(text.span(start, i + 1));
                break;
            }
            if (following.isEmpty())
                break;
            std::swap(current, following);
        }
    }
    return mergedSpans(spans);
}

TextSpans PinyinMatcher::spans(const CodePoints& text) const
{
    const qsizetype n = m_units.size();
    if (n == 0 || !m_readings)
        return {};
    return n < 64 ? spansWith<States<SmallOffsets>>(text) : spansWith<States<Offsets>>(text);
}
