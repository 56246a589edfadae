#pragma once

#include <QByteArrayView>
#include <QChar>
#include <QHash>
#include <QList>
#include <QStringView>
#include <QVarLengthArray>

#include <span>

// What every text rule of the search shares: runs of a text to mark, and a text read
// as code points, as a keyword and a saying are compared.

// The traditional characters' simplified forms.
using SimplifiedForms = QHash<char32_t, char32_t>;

// How far a match strays from what was typed: a count for each way, each in a byte of
// its own, the most telling highest, so that the smaller number is the closer match.
namespace Closeness
{
enum Field : int {
    Position,    // 0: the match is a whole half, 1: it starts one, 2: it lies inside
    RareReading, // a reading other than the character's first, its common one
    // A character given by its initial rather than its whole syllable: 1 each, but 3
    // for zh, ch or sh typed as one initial, as letters typed as initials most often
    // mean a character each (ywsh: 一无所获 before a run read as y, w, sh).
    Initial,
    Fuzzy,   // a syllable heard as input methods' fuzzy pinyin hears it
    Variant, // a character found as its simplified form
    Sound,   // a character found by a reading it shares
    Slip,    // a letter added, dropped, changed or swapped
};
inline constexpr int bits = 56; // seven fields; a rank puts the match above them
inline constexpr quint64 none = ~quint64(0);
constexpr quint64 of(Field field, quint64 count = 1)
{
    return count << (8 * field);
}
constexpr quint64 position(bool starts, bool whole)
{
    return of(Position, whole ? 0 : starts ? 1 : 2);
}
} // namespace Closeness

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

// Calls each(c) for each code point of the engine's UTF-8, as CodePoints reads it, until
// each returns false; whether it read to the end. Rules that pass most sayings by on
// their characters read them so, without keeping them.
template <typename Each> bool forEachCodePoint(QByteArrayView utf8, Each&& each)
{
    // The engine's text is the UTF-8 Qt wrote at build time; a cut-off sequence at
    // the end reads as one replacement character rather than past the end.
    const auto* bytes = reinterpret_cast<const unsigned char*>(utf8.data());
    const qsizetype size = utf8.size();
    for (qsizetype i = 0; i < size;) {
        const unsigned char lead = bytes[i];
        const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        if (i + length > size)
            return each(char32_t(0xFFFD));
        char32_t c = length == 1 ? lead : lead & (0x7F >> length);
        for (int k = 1; k < length; ++k)
            c = (c << 6) | (bytes[i + k] & 0x3F);
        if (!each(c))
            return false;
        i += length;
    }
    return true;
}

// How many code points CodePoints reads of the engine's UTF-8.
inline qsizetype codePointCount(QByteArrayView utf8)
{
    qsizetype count = 0;
    forEachCodePoint(utf8, [&count](char32_t) {
        ++count;
        return true;
    });
    return count;
}

inline char32_t foldAsciiCase(char32_t c)
{
    return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c;
}
// The same, of one byte of UTF-8: a byte of a longer sequence is never a letter.
inline char foldAsciiCase(char c)
{
    return char(foldAsciiCase(char32_t(uchar(c))));
}
inline bool isHan(char32_t c)
{
    return QChar::script(c) == QChar::Script_Han;
}
