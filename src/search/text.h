#pragma once

#include <QByteArrayView>
#include <QList>
#include <QStringView>
#include <QVarLengthArray>

#include <span>

// What every text rule of the search shares: runs of a text to mark, and a text read
// as code points, as a keyword and a saying are compared.

// A run of a text, in UTF-16 code units, as QString counts them.
struct TextSpan {
    qsizetype start = 0;
    qsizetype length = 0;
    friend bool operator==(const TextSpan&, const TextSpan&) = default;
};
using TextSpans = QList<TextSpan>;

// Sorted by start, merged where they overlap or meet.
TextSpans mergedSpans(TextSpans spans);

// A text as code points. Made from UTF-16 it also knows where each starts, so that
// runs found by code point can be told as TextSpans.
class CodePoints
{
public:
    explicit CodePoints(QStringView text);
    explicit CodePoints(QByteArrayView utf8); // as the engine hands a value over

    std::span<const char32_t> points() const
    {
        return {m_points.constData(), size_t(m_points.size())};
    }
    qsizetype size() const { return m_points.size(); }
    char32_t operator[](qsizetype index) const { return m_points[index]; }
    // The code points first to end - 1 as a run of the UTF-16 text.
    TextSpan span(qsizetype first, qsizetype end) const
    {
        return {m_starts[first], m_starts[end] - m_starts[first]};
    }

private:
    QVarLengthArray<char32_t, 96> m_points;
    QVarLengthArray<qsizetype, 97> m_starts; // one more: the end of the text
};

inline char32_t foldAsciiCase(char32_t c)
{
    return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c;
}
