#include "search/nearmatch.h"

#include <algorithm>
#include <bit>

namespace
{

// A run's cost while it is worked out: its slips, then its characters by sound, by
// simplified form, then what kind its slips are, each field wide enough for any
// keyword this rule takes, so that the smaller sum is the closer run.
constexpr int slipShift = 48;
constexpr quint64 slipUnit = quint64(1) << slipShift;
constexpr quint64 soundUnit = quint64(1) << 32;
constexpr quint64 variantUnit = quint64(1) << 16;
// A character of the saying missing from the keyword, or two swapped, leaves every
// character typed in the saying: it weighs less than one the keyword has that the
// saying lacks, or has in place of another.
constexpr quint64 dropped = slipUnit;
constexpr quint64 swapped = slipUnit;
constexpr quint64 added = slipUnit + 1;
constexpr quint64 changed = slipUnit + 1;
constexpr quint64 unreachable = quint64(1) << 62; // far above any sum of the above

int slipsOf(quint64 cost)
{
    return int(cost >> slipShift);
}

// This rule has no fuzzy syllables: their byte, below the sound's and the simplified
// forms', tells the kind of slip.
quint64 closenessOf(quint64 cost)
{
    using namespace Closeness;
    return of(Slip, quint64(slipsOf(cost))) + of(Sound, (cost >> 32) & 0xFFFF) +
           of(Variant, (cost >> 16) & 0xFFFF) + of(Fuzzy, cost & 0xFFFF);
}

bool holds(quint64 mask, qsizetype index)
{
    return (mask >> index) & 1;
}

using Text = QVarLengthArray<char32_t, 192>;

Text joined(std::initializer_list<std::span<const char32_t>> parts)
{
    Text text;
    for (const std::span<const char32_t> part : parts)
        text.append(part.data(), qsizetype(part.size()));
    return text;
}

} // namespace

struct NearMatcher::Table {
    qsizetype columns = 0; // the text's characters from the start, and one
    std::vector<quint64> cells;
    quint64& at(qsizetype row, qsizetype column) { return cells[size_t(row * columns + column)]; }
    quint64 at(qsizetype row, qsizetype column) const
    {
        return cells[size_t(row * columns + column)];
    }
};

std::optional<NearMatcher> NearMatcher::fromKeyword(QStringView keyword,
                                                    std::shared_ptr<const PinyinReadings> readings,
                                                    const SimplifiedForms& simplified)
{
    const CodePoints points(keyword);
    // Under three characters one slip reaches nearly anything; past 64 no saying's
    // half is near, and the masks hold 64.
    if (points.size() < 3 || points.size() > 64)
        return std::nullopt;
    NearMatcher matcher;
    for (const char32_t c : points.points()) {
        if (QChar::script(c) != QChar::Script_Han)
            return std::nullopt;
        matcher.m_typed.append(c);
        matcher.m_simplified.append(simplified.value(c, c));
    }
    matcher.m_slips = points.size() >= 7 ? 2 : 1;
    matcher.m_readings = std::move(readings);
    if (!matcher.m_readings)
        return matcher;

    for (qsizetype i = 0; i < matcher.m_typed.size(); ++i) {
        const PinyinReadings::Entry* entry = matcher.m_readings->find(matcher.m_typed[i]);
        if (!entry)
            continue;
        for (qsizetype r = entry->first; r < entry->first + entry->count; ++r) {
            const quint32 key = matcher.m_readings->reading(r).key;
            auto known = std::find_if(matcher.m_readingKeys.begin(), matcher.m_readingKeys.end(),
                                      [key](const auto& pair) { return pair.first == key; });
            if (known == matcher.m_readingKeys.end())
                matcher.m_readingKeys.append({key, quint64(1) << i});
            else
                known->second |= quint64(1) << i;
        }
    }
    // Which characters there are now stand for which of the keyword's: every saying's
    // characters are told by this table alone.
    matcher.m_byEntry.resize(size_t(matcher.m_readings->entryCount()));
    for (qsizetype e = 0; e < matcher.m_readings->entryCount(); ++e)
        matcher.m_byEntry[size_t(e)] = matcher.sharedReadings(matcher.m_readings->entry(e));
    for (qsizetype i = 0; i < matcher.m_typed.size(); ++i)
        for (const char32_t c : {matcher.m_typed[i], matcher.m_simplified[i]})
            if (const PinyinReadings::Entry* entry = matcher.m_readings->find(c))
                matcher.m_byEntry[size_t(entry->index)] |= quint64(1) << i;
    return matcher;
}

quint64 NearMatcher::sharedReadings(const PinyinReadings::Entry& entry) const
{
    quint64 mask = 0;
    for (qsizetype r = entry.first; r < entry.first + entry.count; ++r) {
        const quint32 key = m_readings->reading(r).key;
        for (const auto& [own, characters] : m_readingKeys)
            if (own == key)
                mask |= characters;
    }
    return mask;
}

quint64 NearMatcher::standsFor(char32_t c) const
{
    // Every han character lies above the radicals; below is punctuation and letters.
    if (c < 0x2E80)
        return 0;
    const qint32 index = m_readings ? m_readings->indexOf(c) : -1;
    if (index >= 0 && size_t(index) < m_byEntry.size())
        return m_byEntry[size_t(index)];
    // A character whose readings came after the table was made.
    quint64 mask = index >= 0 ? sharedReadings(m_readings->entry(index)) : 0;
    for (qsizetype i = 0; i < m_typed.size(); ++i)
        if (c == m_typed[i] || c == m_simplified[i])
            mask |= quint64(1) << i;
    return mask;
}

quint64 NearMatcher::sameCost(qsizetype index, char32_t c) const
{
    if (c == m_typed[index])
        return 0;
    return c == m_simplified[index] ? variantUnit : soundUnit;
}

NearMatcher::Masks NearMatcher::masksOf(std::span<const char32_t> first,
                                        std::span<const char32_t> second) const
{
    Masks masks;
    masks.reserve(qsizetype(first.size() + second.size()));
    for (const char32_t c : first)
        masks.append(standsFor(c));
    for (const char32_t c : second)
        masks.append(standsFor(c));
    return masks;
}

bool NearMatcher::mayHold(const Masks& masks) const
{
    // Each slip leaves at most one of the keyword's characters out of the run.
    const qsizetype needed = m_typed.size() - m_slips;
    if (masks.size() < needed)
        return false;
    quint64 present = 0;
    for (const quint64 mask : masks)
        present |= mask;
    return std::popcount(present) >= needed;
}

int NearMatcher::held(std::span<const char32_t> first, std::span<const char32_t> second) const
{
    quint64 present = 0;
    for (const std::span<const char32_t> half : {first, second})
        for (const char32_t c : half)
            present |= standsFor(c);
    return std::popcount(present);
}

bool NearMatcher::matches(std::span<const char32_t> first, std::span<const char32_t> second) const
{
    // Nearly every saying holds too few of the keyword's characters: told so before
    // its masks are kept.
    if (held(first, second) < m_typed.size() - m_slips)
        return false;
    const Masks masks = masksOf(first, second);
    if (!mayHold(masks))
        return false;
    // The fewest slips of a run ending at each character, a column at a time; a run may
    // start anywhere, so the empty keyword costs nothing.
    const qsizetype m = m_typed.size();
    QVarLengthArray<quint8, 65> before(m + 1), previous(m + 1), current(m + 1);
    for (qsizetype i = 0; i <= m; ++i)
        previous[i] = quint8(i);
    for (qsizetype j = 1; j <= masks.size(); ++j) {
        const quint64 here = masks[j - 1];
        const quint64 last = j >= 2 ? masks[j - 2] : 0;
        current[0] = 0;
        for (qsizetype i = 1; i <= m; ++i) {
            int cost = std::min(
                {previous[i - 1] + int(!holds(here, i - 1)), previous[i] + 1, current[i - 1] + 1});
            if (i >= 2 && j >= 2 && holds(here, i - 2) && holds(last, i - 1))
                cost = std::min(cost, before[i - 2] + 1);
            current[i] = quint8(cost);
        }
        if (current[m] <= m_slips)
            return true;
        std::swap(before, previous);
        std::swap(previous, current);
    }
    return false;
}

NearMatcher::Table NearMatcher::costs(std::span<const char32_t> text, const Masks& masks,
                                      qsizetype start, bool anchored) const
{
    const qsizetype m = m_typed.size();
    Table table;
    table.columns = qsizetype(text.size()) - start + 1;
    table.cells.assign(size_t((m + 1) * table.columns), unreachable);
    for (qsizetype j = 0; j < table.columns; ++j)
        table.at(0, j) = anchored && j > 0 ? unreachable : 0;
    for (qsizetype i = 1; i <= m; ++i) {
        table.at(i, 0) = table.at(i - 1, 0) + added;
        for (qsizetype j = 1; j < table.columns; ++j) {
            const qsizetype t = start + j - 1;
            const bool same = holds(masks[t], i - 1);
            quint64 cost = std::min(
                {table.at(i - 1, j - 1) + (same ? sameCost(i - 1, text[size_t(t)]) : changed),
                 table.at(i - 1, j) + added, table.at(i, j - 1) + dropped});
            if (i >= 2 && j >= 2 && holds(masks[t], i - 2) && holds(masks[t - 1], i - 1))
                cost = std::min(cost, table.at(i - 2, j - 2) + swapped +
                                          sameCost(i - 2, text[size_t(t)]) +
                                          sameCost(i - 1, text[size_t(t - 1)]));
            table.at(i, j) = cost;
        }
    }
    return table;
}

quint64 NearMatcher::closeness(std::span<const char32_t> first,
                               std::span<const char32_t> second) const
{
    const Masks masks = masksOf(first, second);
    if (!mayHold(masks))
        return Closeness::none;
    const Text text = joined({first, second});
    const qsizetype m = m_typed.size();
    const auto firstSize = qsizetype(first.size());
    quint64 best = Closeness::none;
    // A run anywhere is inside; one from a half's start starts it, and one that ends
    // where that half ends is the whole half.
    const auto consider = [&](qsizetype start, bool anchored, qsizetype halfEnd) {
        const Table table = costs(text, masks, start, anchored);
        for (qsizetype j = 1; j < table.columns; ++j) {
            const quint64 cost = table.at(m, j);
            if (slipsOf(cost) > m_slips)
                continue;
            const quint64 position = anchored ? Closeness::position(true, start + j == halfEnd)
                                              : Closeness::of(Closeness::Position, 2);
            best = std::min(best, closenessOf(cost) + position);
        }
    };
    consider(0, false, 0);
    if (firstSize > 0)
        consider(0, true, firstSize);
    if (!second.empty())
        consider(firstSize, true, text.size());
    return best;
}

TextSpans NearMatcher::spans(const CodePoints& text, std::span<const char32_t> before,
                             std::span<const char32_t> after) const
{
    const Text whole = joined({before, text.points(), after});
    const Masks masks = masksOf(whole, {});
    if (!mayHold(masks))
        return {};
    const qsizetype m = m_typed.size();
    const Table table = costs(whole, masks, 0, false);
    quint64 best = unreachable;
    for (qsizetype j = 1; j < table.columns; ++j)
        if (slipsOf(table.at(m, j)) <= m_slips)
            best = std::min(best, table.at(m, j));
    if (best == unreachable)
        return {};

    // Back from the end of each closest run, the characters that stood for the
    // keyword's are marked; a changed character or one the keyword lacks is not.
    QVarLengthArray<bool, 192> marked(whole.size(), false);
    for (qsizetype end = 1; end < table.columns; ++end) {
        if (table.at(m, end) != best)
            continue;
        qsizetype i = m;
        qsizetype j = end;
        while (i > 0) {
            const quint64 cost = table.at(i, j);
            const bool same = j > 0 && holds(masks[j - 1], i - 1);
            if (j > 0 && same && table.at(i - 1, j - 1) + sameCost(i - 1, whole[j - 1]) == cost) {
                marked[j - 1] = true;
                --i, --j;
            } else if (j > 0 && !same && table.at(i - 1, j - 1) + changed == cost) {
                --i, --j;
            } else if (i >= 2 && j >= 2 && holds(masks[j - 1], i - 2) &&
                       holds(masks[j - 2], i - 1) &&
                       table.at(i - 2, j - 2) + swapped + sameCost(i - 2, whole[j - 1]) +
                               sameCost(i - 1, whole[j - 2]) ==
                           cost) {
                marked[j - 1] = marked[j - 2] = true;
                i -= 2, j -= 2;
            } else if (table.at(i - 1, j) + added == cost) {
                --i;
            } else {
                --j; // a character of the saying the keyword lacks
            }
        }
    }
    TextSpans spans;
    const auto offset = qsizetype(before.size());
    for (qsizetype k = 0; k < text.size(); ++k)
        if (marked[offset + k])
            spans.append(text.span(k, k + 1));
    return mergedSpans(spans);
}
