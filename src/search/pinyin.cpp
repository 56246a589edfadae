#include "search/pinyin.h"

#include <QString>
#include <QVarLengthArray>

#include <algorithm>
#include <bit>

void PinyinReadings::insert(char32_t character, QStringView readings)
{
    Entry entry;
    entry.first = m_readings.size();
    for (const QStringView word : readings.split(u' ', Qt::SkipEmptyParts)) {
        Reading reading;
        if (word.size() >= qsizetype(sizeof reading.letters))
            continue; // no Mandarin syllable is this long
        if (!std::all_of(word.begin(), word.end(), [](QChar c) { return c >= u'a' && c <= u'z'; }))
            continue;
        for (const QChar c : word)
            reading.letters[reading.size++] = char(c.unicode());
        entry.initials |= 1u << (reading.letters[0] - 'a');
        m_readings.append(reading);
    }
    entry.count = m_readings.size() - entry.first;
    if (entry.count == 0)
        return;
    const qint32 index = qint32(m_entries.size());
    m_entries.append(entry);
    if (character < 0x10000) {
        if (m_plane0.empty())
            m_plane0.assign(0x10000, -1);
        m_plane0[character] = index;
    } else {
        m_beyondPlane0.insert(character, index);
    }
}

namespace
{

bool isLetterUnit(char32_t unit)
{
    return unit >= 'a' && unit <= 'z';
}

// A typed u also stands for ü, which the readings write v.
bool spells(char32_t typed, char reading)
{
    return typed == char32_t(reading) || (reading == 'v' && typed == 'u');
}

bool isHan(char32_t c)
{
    return QChar::script(c) == QChar::Script_Han;
}

} // namespace

std::optional<PinyinMatcher>
PinyinMatcher::fromKeyword(QStringView keyword, std::shared_ptr<const PinyinReadings> readings)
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
    return matcher;
}

// The offsets into the typed units that the characters so far can have spelled up to.
class PinyinMatcher::Offsets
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
    bool isOnlyStart() const
    {
        return m_words[0] == 1 &&
               std::all_of(m_words.begin() + 1, m_words.end(), [](quint64 w) { return w == 0; });
    }
    template <typename Take> void forEach(Take take) const
    {
        for (qsizetype w = 0; w < m_words.size(); ++w)
            for (quint64 bits = m_words[w]; bits; bits &= bits - 1)
                take(w * 64 + std::countr_zero(bits));
    }
    void swap(Offsets& other) { std::swap(m_words, other.m_words); }

private:
    QVarLengthArray<quint64, 2> m_words;
};

void PinyinMatcher::step(const Offsets& from, char32_t c, const PinyinReadings::Entry* entry,
                         Offsets& to) const
{
    const qsizetype n = m_units.size();
    const char32_t* typed = m_units.constData();
    const bool* ends = m_syllableEnds.constData();
    from.forEach([&](qsizetype offset) {
        if (offset >= n)
            return;
        if (!isLetterUnit(typed[offset])) {
            if (typed[offset] == c)
                to.set(offset + 1);
            return;
        }
        if (!entry)
            return;
        for (qsizetype r = entry->first; r < entry->first + entry->count; ++r) {
            const PinyinReadings::Reading& reading = m_readings->reading(r);
            if (!spells(typed[offset], reading.letters[0]))
                continue;
            to.set(offset + 1);
            if (reading.size <= 1 || offset + reading.size > n)
                continue;
            // zh, ch and sh are typed as one initial as often as z, c and s.
            if (reading.letters[1] == 'h' && !ends[offset + 1] && typed[offset + 1] == 'h' &&
                (reading.letters[0] == 'z' || reading.letters[0] == 'c' ||
                 reading.letters[0] == 's'))
                to.set(offset + 2);
            qsizetype k = 1;
            while (k < reading.size && !ends[offset + k] &&
                   spells(typed[offset + k], reading.letters[k]))
                ++k;
            if (k == reading.size)
                to.set(offset + k);
        }
    });
}

bool PinyinMatcher::startsNothing(char32_t c, const PinyinReadings::Entry* entry) const
{
    // Most characters start no run: decided without the readings.
    const char32_t first = m_units.first();
    if (!isLetterUnit(first))
        return c != first;
    return !entry || !(entry->initials & (1u << (first - 'a')));
}

bool PinyinMatcher::matches(std::span<const char32_t> text) const
{
    const qsizetype n = m_units.size();
    if (n == 0 || !m_readings)
        return false;
    Offsets current(n), following(n);
    current.set(0);
    for (const char32_t c : text) {
        const PinyinReadings::Entry* entry = m_readings->find(c);
        if (current.isOnlyStart() && startsNothing(c, entry))
            continue;
        following.clear();
        step(current, c, entry, following);
        if (following.test(n))
            return true;
        following.set(0);
        current.swap(following);
    }
    return false;
}

TextSpans PinyinMatcher::spans(const CodePoints& text) const
{
    const qsizetype n = m_units.size();
    if (n == 0 || !m_readings)
        return {};
    TextSpans spans;
    Offsets current(n), following(n);
    for (qsizetype start = 0; start < text.size(); ++start) {
        current.clear();
        current.set(0);
        for (qsizetype i = start; i < text.size(); ++i) {
            following.clear();
            step(current, text[i], m_readings->find(text[i]), following);
            if (following.test(n)) {
                spans.append(text.span(start, i + 1));
                break;
            }
            if (following.isEmpty())
                break;
            current.swap(following);
        }
    }
    return mergedSpans(spans);
}
