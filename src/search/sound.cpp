/*
 * Matches a keyword of han characters against runs of the same length in a text, by sound as well
 * as by form. fromKeyword() gathers each character's readings once, with a table of the entries
 * that sound like the first; after that cost() prices one character and runAt() adds up a run,
 * giving up at the first character that can't stand there. matches() stops at the first run that
 * fits, closeness() looks for the cheapest, and spans() marks them all.
 */
#include "search/sound.h"

std::optional<SoundMatcher>
SoundMatcher::fromKeyword(QStringView keyword, std::shared_ptr<const PinyinReadings> readings,
                          const SimplifiedForms& simplified)
{
    if (!readings)
        return std::nullopt;
    SoundMatcher matcher;
    bool heard = false;
    const CodePoints points(keyword); // alive for the loop over its points
    for (const char32_t c : points.points()) {
        if (!isHan(c))
            return std::nullopt;
        Heard character;
        character.itself = c;
        character.simplified = simplified.value(c, c);
        if (const PinyinReadings::Entry* entry = readings->find(c)) {
            for (qsizetype r = entry->first; r < entry->first + entry->count; ++r)
                character.readings.append(readings->reading(r));
            heard = true;
        }
        // A character without readings is kept too; cost() then accepts only the character itself
        // or its simplified form.
        matcher.m_heard.append(character);
    }
    // An empty keyword also ends here, so a matcher that is handed out has at least one character,
    // as mayStart() needs for first().
    if (!heard)
        return std::nullopt;
    matcher.m_readings = std::move(readings);
    // Which characters there are now sound like the first: most, tried against it on
    // every saying, are told apart by this table alone.
    matcher.m_soundsFirst.resize(matcher.m_readings->entryCount());
    // This has to come after m_heard and m_readings are filled, since sharesReading() uses both.
    for (qsizetype i = 0; i < matcher.m_soundsFirst.size(); ++i)
        matcher.m_soundsFirst[i] = matcher.sharesReading(0, matcher.m_readings->entry(i));
    return matcher;
}

bool SoundMatcher::sharesReading(qsizetype index, const PinyinReadings::Entry& entry) const
{
    for (qsizetype r = entry.first; r < entry.first + entry.count; ++r)
        for (const PinyinReadings::Reading& own : m_heard[index].readings)
            if (own.key == m_readings->reading(r).key)
                return true;
    return false;
}

bool SoundMatcher::mayStart(char32_t c) const
{
    const Heard& first = m_heard.first();
    if (c == first.itself || c == first.simplified)
        return true;
    const qint32 index = m_readings->indexOf(c);
    if (index < 0)
        return false;
    return index < m_soundsFirst.size() ? m_soundsFirst[index]
                                        : sharesReading(0, m_readings->entry(index));
}

quint64 SoundMatcher::cost(qsizetype index, char32_t c) const
{
    using namespace Closeness;
    const Heard& heard = m_heard[index];
    if (c == heard.itself)
        return 0;
    if (c == heard.simplified)
        return of(Variant);
    const PinyinReadings::Entry* entry = m_readings->find(c);
    if (!entry || heard.readings.isEmpty())
        return none;
    // Shared through the common reading of both, of one, or of neither.
    quint64 best = none;
    // A shared reading that is the common one on both sides costs 1 << 40. Each side on which it
    // is a rarer one adds 1 << 8, so 行 heard as hang costs more than as xing, and the cheapest
    // pair wins.
    for (qsizetype r = entry->first; r < entry->first + entry->count; ++r) {
        const PinyinReadings::Reading& reading = m_readings->reading(r);
        for (const PinyinReadings::Reading& own : heard.readings)
            if (own.key == reading.key)
                best = std::min(best,
                                of(Sound) + of(RareReading, (own.rank > 0) + (reading.rank > 0)));
    }
    return best;
}

quint64 SoundMatcher::runAt(std::span<const char32_t> text, size_t start) const
{
    // The caller sees to it that start plus the keyword's length stays within text.
    quint64 total = 0;
    for (qsizetype k = 0; k < m_heard.size(); ++k) {
        const quint64 one = cost(k, text[start + k]);
        if (one == Closeness::none)
            return Closeness::none;
        total += one;
    }
    return total;
}

bool SoundMatcher::matches(std::span<const char32_t> text) const
{
    const size_t length = size_t(m_heard.size());
    // Written as a sum because text.size() - length is unsigned and would wrap round for a text
    // shorter than the keyword.
    for (size_t start = 0; start + length <= text.size(); ++start)
        if (mayStart(text[start]) && runAt(text, start) != Closeness::none)
            return true;
    return false;
}

quint64 SoundMatcher::closeness(std::span<const char32_t> text) const
{
    const size_t length = size_t(m_heard.size());
    quint64 best = Closeness::none;
    for (size_t start = 0; start + length <= text.size(); ++start) {
        const quint64 run = runAt(text, start);
        // none is the largest quint64, so adding a position of 1 to it would wrap to 0, the
        // closest match there can be.
        if (run != Closeness::none)
            best = std::min(best, run + Closeness::position(start == 0, length == text.size()));
    }
    return best;
}

TextSpans SoundMatcher::spans(const CodePoints& text) const
{
    const std::span<const char32_t> points = text.points();
    TextSpans spans;
    for (qsizetype start = 0; start + m_heard.size() <= text.size(); ++start)
        if (runAt(points, size_t(start)) != Closeness::none)
            spans.append(text.span(start, start + m_heard.size()));
    return mergedSpans(spans);
}
