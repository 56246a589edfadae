/*
 * Splits texts into code points, remembering for UTF-16 where each one starts, and joins runs of
 * text for marking.
 */
#include "search/text.h"

#include <algorithm>

TextSpans mergedSpans(TextSpans spans)
{
    std::sort(spans.begin(), spans.end(),
              [](const TextSpan& a, const TextSpan& b) { return a.start < b.start; });
    TextSpans result;
    for (const TextSpan& span : spans) {
        // Touching counts as overlapping: {0, 1} and {1, 1} become {0, 2}. The max keeps a long
        // run whole when a shorter one lies inside it.
        if (!result.isEmpty() && span.start <= result.back().start + result.back().length) {
            TextSpan& last = result.back();
            last.length = std::max(last.length, span.start + span.length - last.start);
        } else {
            result.append(span);
        }
    }
    return result;
}

CodePoints::CodePoints(QStringView text)
{
    for (qsizetype i = 0; i < text.size();) {
        m_starts.append(i);
        const QChar c = text[i];
        // A surrogate without its partner falls to the other branch and stands as a point of its
        // own.
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            m_points.append(QChar::surrogateToUcs4(c, text[i + 1]));
            i += 2;
        } else {
            m_points.append(c.unicode());
            ++i;
        }
    }
    m_starts.append(text.size());
}

// m_starts stays empty here, so span() may not be called on points read from UTF-8.
CodePoints::CodePoints(QByteArrayView utf8)
{
    forEachCodePoint(utf8, [this](char32_t c) {
        m_points.append(c);
        return true;
    });
}
