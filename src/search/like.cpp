#include "search/like.h"

#include <QVarLengthArray>

#include <algorithm>

LikePattern::LikePattern(QStringView keyword)
{
    // Leading and trailing % add nothing to '%keyword%', and a run of them is one:
    // dropped here, so no text is ever tried against them one by one.
    const CodePoints points(keyword);
    Part part;
    for (const char32_t c : points.points()) {
        if (c == '%') {
            if (!part.isEmpty())
                m_parts.append(std::exchange(part, {}));
            continue;
        }
        part.append(foldAsciiCase(c));
    }
    if (!part.isEmpty())
        m_parts.append(part);
    m_onlyPercent = m_parts.isEmpty();
    for (const char32_t c : points.points()) {
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        // Not a code point a text's bytes may lack where it is read as one.
        const bool unwritten = (c >= 0xD800 && c <= 0xDFFF) || c == 0xFFFD;
        if (c != '%' && c != '_' && !letter && !unwritten) {
            m_required = QString::fromUcs4(&c, 1).toUtf8();
            break;
        }
    }
    if (!keyword.contains(u'%') && !keyword.contains(u'_')) {
        m_literal = keyword.toUtf8();
        for (char& c : m_literal) {
            c = foldAsciiCase(c);
            m_literalHasLetters = m_literalHasLetters || (c >= 'a' && c <= 'z');
        }
        m_literalMatcher.setPattern(m_literal);
        for (qsizetype k = 0; k + 1 < m_literal.size(); ++k) {
            const auto byte = uchar(m_literal[k]);
            m_leadingBytes[byte / 64] |= quint64(1) << (byte % 64);
        }
    }
}

qsizetype LikePattern::firstByteAt(QByteArrayView text, qsizetype from) const
{
    // The keyword's first byte in either case, found by the C library's byte search: a
    // saying's halves rarely hold a Latin letter at all.
    const char first = m_literal[0];
    const char other = first >= 'a' && first <= 'z' ? char(first - ('a' - 'A')) : first;
    const qsizetype lower = text.indexOf(first, from);
    const qsizetype upper = other == first ? -1 : text.indexOf(other, from);
    return lower < 0 ? upper : upper < 0 ? lower : std::min(lower, upper);
}

bool LikePattern::matchesUtf8(QByteArrayView text) const
{
    if (m_literal.isEmpty())
        return matches(CodePoints(text).points());
    if (!m_literalHasLetters)
        return m_literalMatcher.indexIn(text) >= 0;
    const qsizetype n = m_literal.size();
    // Each place to try starts with the keyword's first byte.
    for (qsizetype at = 0; at + n <= text.size(); ++at) {
        at = firstByteAt(text, at);
        if (at < 0 || at + n > text.size())
            return false;
        qsizetype k = 0;
        while (k < n && foldAsciiCase(text[at + k]) == m_literal[k])
            ++k;
        if (k == n)
            return true;
    }
    return false;
}

bool LikePattern::matchesAcrossUtf8(QByteArrayView first, QByteArrayView second) const
{
    if (m_literal.isEmpty())
        return !m_onlyPercent &&
               matchesAcross(CodePoints(first).points(), CodePoints(second).points());
    // A run across the join lies within one byte less than the keyword either side of
    // it; a part of a longer UTF-8 sequence never starts a match.
    const qsizetype reach = m_literal.size() - 1;
    if (reach == 0 || first.isEmpty() || second.isEmpty())
        return false;
    if (!m_literalHasLetters) {
        // The keyword's first k bytes end the first text and the rest begin the second:
        // only a k whose last byte is the first text's last is worth comparing.
        const auto last = uchar(first.back());
        if (!((m_leadingBytes[last / 64] >> (last % 64)) & 1))
            return false;
        const QByteArrayView literal(m_literal);
        for (qsizetype k = 1; k <= reach; ++k)
            if (literal[k - 1] == first.back() && k <= first.size() &&
                reach + 1 - k <= second.size() && first.last(k) == literal.first(k) &&
                second.first(reach + 1 - k) == literal.sliced(k))
                return true;
        return false;
    }
    const QByteArrayView tail = first.last(std::min(reach, first.size()));
    // Neither tail nor head holds the whole keyword: a run starts in the tail, with the
    // keyword's first byte, which most tails lack.
    if (std::none_of(tail.begin(), tail.end(),
                     [&](char c) { return foldAsciiCase(c) == m_literal[0]; }))
        return false;
    QVarLengthArray<char, 256> joined;
    const QByteArrayView head = second.first(std::min(reach, second.size()));
    joined.append(tail.data(), tail.size());
    joined.append(head.data(), head.size());
    return matchesUtf8({joined.constData(), joined.size()});
}

bool LikePattern::mayMatchWithin(QByteArrayView text) const
{
    if (m_literal.isEmpty())
        return m_required.isEmpty() || text.contains(m_required);
    // From the first byte's first place: most texts lack a keyword's letters at all.
    qsizetype at = firstByteAt(text, 0);
    if (at < 0)
        return false;
    qsizetype k = 1;
    for (++at; at < text.size() && k < m_literal.size(); ++at)
        if (foldAsciiCase(text[at]) == m_literal[k])
            ++k;
    return k == m_literal.size();
}

bool LikePattern::matchesAcross(std::span<const char32_t> first,
                                std::span<const char32_t> second) const
{
    if (m_onlyPercent)
        return false; // found in either half already
    QVarLengthArray<char32_t, 192> joined;
    joined.append(first.data(), qsizetype(first.size()));
    joined.append(second.data(), qsizetype(second.size()));
    return matches({joined.constData(), size_t(joined.size())});
}

bool LikePattern::partIsAt(const Part& part, std::span<const char32_t> text, qsizetype at)
{
    if (at + part.size() > qsizetype(text.size()))
        return false;
    for (qsizetype k = 0; k < part.size(); ++k)
        if (part[k] != '_' && part[k] != foldAsciiCase(text[size_t(at + k)]))
            return false;
    return true;
}

qsizetype LikePattern::partAt(const Part& part, std::span<const char32_t> text, qsizetype from)
{
    for (qsizetype at = from; at + part.size() <= qsizetype(text.size()); ++at)
        if (partIsAt(part, text, at))
            return at;
    return -1;
}

qsizetype LikePattern::matchFrom(std::span<const char32_t> text, qsizetype start) const
{
    // The first part exactly at start, each later one at its first place after the
    // one before: the earliest end there is from that start.
    if (!partIsAt(m_parts.first(), text, start))
        return -1;
    qsizetype end = start + m_parts.first().size();
    for (qsizetype p = 1; p < m_parts.size(); ++p) {
        const qsizetype at = partAt(m_parts[p], text, end);
        if (at < 0)
            return -1;
        end = at + m_parts[p].size();
    }
    return end;
}

bool LikePattern::matches(std::span<const char32_t> text) const
{
    if (m_onlyPercent)
        return true;
    // Each part at its first place after the one before.
    qsizetype from = 0;
    for (const Part& part : m_parts) {
        const qsizetype at = partAt(part, text, from);
        if (at < 0)
            return false;
        from = at + part.size();
    }
    return true;
}

quint64 LikePattern::closeness(std::span<const char32_t> text) const
{
    if (!matches(text))
        return Closeness::none;
    if (m_onlyPercent)
        return Closeness::position(true, true);
    const bool starts = matchFrom(text, 0) >= 0;
    // The whole half: from the start, each part at its first place after the one
    // before, and the last where the text ends.
    const Part& last = m_parts.last();
    const qsizetype tail = qsizetype(text.size()) - last.size();
    bool whole = starts && tail >= 0 && partIsAt(last, text, tail);
    if (whole && m_parts.size() == 1)
        whole = tail == 0;
    qsizetype end = m_parts.first().size();
    for (qsizetype p = 1; whole && p + 1 < m_parts.size(); ++p) {
        const qsizetype at = partAt(m_parts[p], text, end);
        end = at + m_parts[p].size();
        whole = at >= 0 && end <= tail;
    }
    whole = whole && (m_parts.size() == 1 || end <= tail);
    return Closeness::position(starts, whole);
}

TextSpans LikePattern::spans(const CodePoints& text) const
{
    TextSpans spans;
    if (m_onlyPercent)
        return spans;
    const std::span<const char32_t> points = text.points();
    for (qsizetype start = 0; start < text.size();) {
        const qsizetype end = matchFrom(points, start);
        if (end < 0) {
            ++start;
            continue;
        }
        spans.append(text.span(start, end));
        start = std::max(end, start + 1);
    }
    return spans;
}

TextSpans LikePattern::spansAcross(const CodePoints& first, const CodePoints& second,
                                   bool ofSecond) const
{
    TextSpans spans;
    if (m_onlyPercent || first.size() == 0 || second.size() == 0)
        return spans;
    QVarLengthArray<char32_t, 192> joined;
    joined.append(first.points().data(), first.size());
    joined.append(second.points().data(), second.size());
    const std::span<const char32_t> points(joined.constData(), size_t(joined.size()));
    const qsizetype join = first.size();
    for (qsizetype start = 0; start < join; ++start) {
        const qsizetype end = matchFrom(points, start);
        if (end <= join)
            continue;
        spans.append(ofSecond ? second.span(0, end - join) : first.span(start, join));
    }
    return mergedSpans(spans);
}
