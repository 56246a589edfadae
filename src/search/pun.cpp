/*
 * Builds two alternative readings of a text with brackets, each with a map from the reading's
 * UTF-16 units back to the units they were written at. The constructors fill reading and map in
 * step, and leave both empty when no bracket was acted on, so written() may be asked only about
 * spans that lie inside the reading. For UTF-8, mayHold() is a cheap first test and read() makes
 * the text without brackets, keeping no map.
 */
#include "search/pun.h"

namespace
{

// Longer brackets in the collection are notes (大材小用, 比喻…), not puns.
constexpr qsizetype longestPun = 3;

} // namespace

PunReading::PunReading(QStringView text)
{
    const CodePoints points(text);
    // The reading so far, one code point at a time with where each was written.
    QList<char32_t> read;
    QList<TextSpan> from;
    qsizetype hanBefore = 0; // han characters just before the current point
    bool replaced = false;
    for (qsizetype i = 0; i < points.size(); ++i) {
        const char32_t c = points[i];
        if (c == U'（' || c == U'(') {
            const char32_t close = c == U'（' ? U'）' : U')';
            qsizetype end = i + 1;
            while (end < points.size() && isHan(points[end]))
                ++end;
            const qsizetype length = end - i - 1;
            // The bracket has to close right after its han characters and hold no more of them
            // than stand just before it; otherwise it falls through and is kept as text.
            if (end < points.size() && points[end] == close && length > 0 && length <= longestPun &&
                length <= hanBefore) {
                for (qsizetype k = 0; k < length; ++k) {
                    // For 照旧（舅） length is 1 and read holds 2 points, so at is 1: 舅 takes the place
                    // of 旧 and its source becomes unit 3, which makes m_from 0, 3.
                    const qsizetype at = read.size() - length + k;
                    read[at] = points[i + 1 + k];
                    from[at] = points.span(i + 1 + k, i + 2 + k);
                }
                replaced = true;
                // Zeroed so that a second bracket straight after this one can't replace the
                // characters just put in.
                hanBefore = 0;
                i = end;
                continue;
            }
        }
        hanBefore = isHan(c) ? hanBefore + 1 : 0;
        read.append(c);
        from.append(points.span(i, i + 1));
    }
    if (!replaced)
        return;
    m_reading = QString::fromUcs4(read.constData(), read.size());
    // A point above U+FFFF takes two units in the reading and so needs two entries, or m_from
    // would fall out of step with m_reading.
    for (qsizetype i = 0; i < read.size(); ++i)
        for (qsizetype unit = 0; unit < (read[i] > 0xFFFF ? 2 : 1); ++unit)
            m_from.append(from[i].start + unit);
}

TextSpans PunReading::written(TextSpan read) const
{
    TextSpans spans;
    for (qsizetype unit = read.start; unit < read.start + read.length; ++unit)
        spans.append({m_from[unit], 1});
    return mergedSpans(spans);
}

BracketsLeftOut::BracketsLeftOut(QStringView text)
{
    bool left = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\uFF08' || c == u'(') {
            // A bracket with no close of its own width after it is kept as ordinary text.
            const qsizetype close = text.indexOf(c == u'(' ? u')' : u'\uFF09', i + 1);
            if (close > i) {
                i = close;
                left = true;
                continue;
            }
        }
        m_reading.append(c);
        m_from.append(i);
    }
    if (!left) {
        m_reading.clear();
        m_from.clear();
    }
}

TextSpans BracketsLeftOut::written(TextSpan read) const
{
    TextSpans spans;
    for (qsizetype unit = read.start; unit < read.start + read.length; ++unit)
        spans.append({m_from[unit], 1});
    return mergedSpans(spans);
}

bool BracketsLeftOut::mayHold(QByteArrayView utf8)
{
    // Every half is asked: '(' or （ (EF BC 88), whose lead byte only the other
    // full-width forms share, each found by the C library's byte search.
    if (utf8.contains('('))
        return true;
    // Stopping two bytes before the end keeps the reads of at + 1 and at + 2 inside the text.
    for (qsizetype at = utf8.indexOf('\xEF'); at >= 0 && at + 2 < utf8.size();
         at = utf8.indexOf('\xEF', at + 1))
        if (utf8[at + 1] == '\xBC' && utf8[at + 2] == '\x88')
            return true;
    return false;
}

bool BracketsLeftOut::read(QByteArrayView utf8, QByteArray& out)
{
    constexpr QByteArrayView wideOpen = "\xEF\xBC\x88", wideClose = "\xEF\xBC\x89";
    qsizetype from = 0;
    bool left = false;
    for (qsizetype i = 0; i < utf8.size(); ++i) {
        const bool wide = utf8[i] == '\xEF' && utf8.sliced(i).startsWith(wideOpen);
        if (!wide && utf8[i] != '(')
            continue;
        const qsizetype close =
            wide ? utf8.indexOf(wideClose, i + wideOpen.size()) : utf8.indexOf(')', i + 1);
        if (close < 0)
            continue;
        if (!left)
            out.clear();
        out.append(utf8.sliced(from, i - from));
        from = close + (wide ? wideClose.size() : 1);
        // The loop's ++i then lands on from, the first byte after the close.
        i = from - 1;
        left = true;
    }
    if (left)
        out.append(utf8.sliced(from));
    return left;
}
