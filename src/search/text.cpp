/*
 * Turns UTF-16 or UTF-8 into code points and tidies lists of marked runs. Just the UTF-16
 * constructor records where points start, so span() may be called on its objects alone.
 */
#include "search/text.h"

#include <algorithm>

TextSpans mergedSpans(TextSpans spans)
{
    std::sort(spans.begin(), spans.end(),
              [](const TextSpan& a, const TextSpan& b) { return a.start < b.start; });
    TextSpans result;
    for (const TextSpan& span : spans) {
        // Runs that only touch are joined as well: {0,1} and {1,1} give {0,2}. The max keeps a
        // longer run whole when a later one lies inside it.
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
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            m_points.append(QChar::surrogateToUcs4(c, text[i + 1]));
            i += 2;
        } else {
            m_points.append(c.unicode());
            ++i;
        }
    }
    // For a, U+20000, b the starts are 0, 1, 3, 4; the last lets span() end at the final point.
    m_starts.append(text.size());
}

CodePoints::CodePoints(QByteArrayView utf8)
{
    // The engine's text is the UTF-8 Qt wrote at build time; a cut-off sequence at
    // the end reads as one replacement character rather than past the end.
    const auto* bytes = reinterpret_cast<const unsigned char*>(utf8.data());
    const qsizetype size = utf8.size();
    for (qsizetype i = 0; i < size;) {
        const unsigned char lead = bytes[i];
        const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        if (i + length > size) {
            m_points.append(0xFFFD);
            break;
        }
        // The shift leaves the lead byte's payload, 0x0F for three bytes: E4 B8 80 gives 0x4E00.
        char32_t c = length == 1 ? lead : lead & (0x7F >> length);
        for (int k = 1; k < length; ++k)
            c = (c << 6) | (bytes[i + k] & 0x3F);
        m_points.append(c);
        i += length;
    }
}
