/*
 * Finds where a keyword matches a text, either as a LIKE pattern or as typed pinyin, and prepares
 * keywords for both. Both matchers take the text one code point at a time and carry the set of
 * places reached so far: positions in the pattern for likeSpans, offsets into the typed letters
 * for PinyinMatcher. PinyinMatcher looks characters up in PinyinReadings. KeywordHighlight holds
 * one kind of match or the other and gives its spans in UTF-16 units, sorted and merged.
 */
#include "db/keywordmatch.h"

#include <QVarLengthArray>

#include <algorithm>
#include <bit>
#include <utility>

namespace
{

constexpr char16_t ideographicSpace = u'\u3000';
// Lies above U+10FFFF, so no character of a text can be taken for the end.
constexpr char32_t endOfText = 0xFFFFFFFF;

bool isAsciiLetter(char32_t c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isAsciiSpace(char32_t c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

bool isSpace(char32_t c)
{
    return isAsciiSpace(c) || c == ideographicSpace;
}

char32_t foldAscii(char32_t c)
{
    return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c;
}

// A text as code points, each with where it starts in UTF-16.
struct CodePoints {
    // For a text of one plain character, one surrogate pair and another plain character, starts
    // holds 0, 1, 3, 4, and span(1, 2) gives start 1, length 2.
    QVarLengthArray<char32_t, 96> points;
    QVarLengthArray<qsizetype, 97> starts; // one more: the end of the text

    explicit CodePoints(QStringView text)
    {
        for (qsizetype i = 0; i < text.size();) {
            starts.append(i);
            const QChar c = text[i];
            // A surrogate without its partner takes the other branch and counts as a point of its
            // own, so the offsets stay true to the text.
            if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
                points.append(QChar::surrogateToUcs4(c, text[i + 1]));
                i += 2;
            } else {
                points.append(c.unicode());
                ++i;
            }
        }
        // Lets span() take size() as its end, for a run that reaches the end of the text.
        starts.append(text.size());
    }
    qsizetype size() const { return points.size(); }
    TextSpan span(qsizetype first, qsizetype end) const
    {
        return {starts[first], starts[end] - starts[first]};
    }
};

// Once sorted by start, a span can touch only the last one kept. Spans that merely meet are joined
// too: start 0 length 2 and start 2 length 1 become start 0 length 3. The max keeps a span that
// lies inside the last one from shortening it.
TextSpans merged(TextSpans spans)
{
    std::sort(spans.begin(), spans.end(),
              [](const TextSpan& a, const TextSpan& b) { return a.start < b.start; });
    TextSpans result;
    for (const TextSpan& span : spans) {
        if (!result.isEmpty() && span.start <= result.back().start + result.back().length) {
            TextSpan& last = result.back();
            last.length = std::max(last.length, span.start + span.length - last.start);
        } else {
            result.append(span);
        }
    }
    return result;
}

} // namespace

void PinyinReadings::insert(char32_t character, QStringView readings)
{
    // An entry's readings lie side by side in m_readings, from first on for count places, so the
    // entry is completed before another character's readings are added.
    Entry entry;
    entry.first = m_readings.size();
    for (const QStringView word : readings.split(u' ', Qt::SkipEmptyParts)) {
        Reading reading;
        if (word.size() >= qsizetype(sizeof reading.letters))
            continue; // no Mandarin syllable is this long
        bool plain = true;
        for (const QChar c : word)
            plain = plain && c >= u'a' && c <= u'z';
        // One letter outside a to z drops the whole reading. The shift for initials relies on
        // this, as it needs a first letter in that range.
        if (!plain)
            continue;
        for (const QChar c : word)
            reading.letters[reading.size++] = char(c.unicode());
        entry.initials |= 1u << (reading.letters[0] - 'a');
        m_readings.append(reading);
    }
    entry.count = m_readings.size() - entry.first;
    // A character left with no usable reading gets no entry, so find() returns null for it and it
    // ends a pinyin run.
    if (entry.count == 0)
        return;
    const qint32 index = qint32(m_entries.size());
    m_entries.append(entry);
    if (character < 0x10000) {
        // Made at the first character that needs it, with -1 for no entry. While it is empty,
        // find() goes to the hash, whose default is also -1.
        if (m_plane0.empty())
            m_plane0.assign(0x10000, -1);
        m_plane0[character] = index;
    } else {
        m_beyondPlane0.insert(character, index);
    }
}

namespace KeywordMatch
{

// Going by UTF-16 units is enough, because a surrogate is none of the accepted characters and
// makes the answer false. "xi'an" passes; a lone apostrophe fails for want of a letter.
bool isPinyin(QStringView keyword)
{
    bool letter = false;
    for (const QChar c : keyword) {
        if (isAsciiLetter(c.unicode()))
            letter = true;
        else if (!isSpace(c.unicode()) && c != u'\'')
            return false;
    }
    return letter;
}

QByteArray pinyinLetters(QStringView keyword)
{
    QByteArray letters;
    for (const QChar c : keyword)
        if (isAsciiLetter(c.unicode()))
            letters.append(char(foldAscii(c.unicode())));
    return letters;
}

QStringList words(QStringView keyword)
{
    QStringList result;
    qsizetype start = 0;
    // Runs one step past the end, so that the last word is closed as if a space followed it. The i
    // > start test drops the empty words between neighbouring spaces.
    for (qsizetype i = 0; i <= keyword.size(); ++i) {
        if (i < keyword.size() && !isSpace(keyword[i].unicode()))
            continue;
        if (i > start)
            result.append(keyword.mid(start, i - start).toString());
        start = i + 1;
    }
    return result;
}

QString simplified(QStringView text, const SimplifiedForms& forms)
{
    // Works on code points, so that a character stored as a surrogate pair is looked up whole.
    QList<uint> points = text.toUcs4();
    for (uint& point : points)
        point = forms.value(point, point);
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(points.constData()), points.size());
}

// Tries each start in turn and tracks every pattern position the characters so far can have
// reached. With "a%c" on "xabcc", the start at 1 reaches position 1 on a, and 2 through the %; b
// keeps both; the first c reaches 3, the end of the pattern. The span is start 1, length 3, and
// the search goes on at the last c.
TextSpans likeSpans(QStringView text, QStringView pattern)
{
    // Leading and trailing % add nothing to LIKE '%pattern%', and only widen the span.
    while (pattern.startsWith(u'%'))
        pattern = pattern.mid(1);
    while (pattern.endsWith(u'%'))
        pattern.chop(1);
    // A pattern of nothing but % matches any text, so there is no part to point out.
    if (pattern.isEmpty())
        return {};
    const CodePoints wanted(pattern);
    const CodePoints chars(text);
    const qsizetype m = wanted.size();

    // The pattern positions reached so far, with the run of % after each one.
    QVarLengthArray<bool, 64> reached(m + 1), next(m + 1);
    // A % may stand for no characters, so reaching it also reaches the position after it. Going
    // upwards carries this through several % in a row in one pass.
    const auto close = [&](QVarLengthArray<bool, 64>& positions) {
        for (qsizetype p = 0; p < m; ++p)
            if (positions[p] && wanted.points[p] == '%')
                positions[p + 1] = true;
    };

    TextSpans spans;
    for (qsizetype start = 0; start < chars.size();) {
        std::fill(reached.begin(), reached.end(), false);
        reached[0] = true;
        close(reached);
        qsizetype end = -1;
        for (qsizetype i = start; i < chars.size() && end < 0; ++i) {
            std::fill(next.begin(), next.end(), false);
            bool any = false;
            const char32_t c = foldAscii(chars.points[i]);
            for (qsizetype p = 0; p < m; ++p) {
                if (!reached[p])
                    continue;
                // A % takes the character and stays where it is; the other kinds move one position
                // on. Position m is never read here, as it ends the search as soon as it is
                // reached.
                const char32_t w = wanted.points[p];
                if (w == '%')
                    next[p] = any = true;
                else if (w == '_' || foldAscii(w) == c)
                    next[p + 1] = any = true;
            }
            // No position is left, so no longer run from this start can match.
            if (!any)
                break;
            close(next);
            std::swap(reached, next);
            if (reached[m])
                end = i + 1;
        }
        if (end < 0) {
            ++start;
            continue;
        }
        // Going on from the end keeps spans from overlapping. A match takes at least one
        // character, so start moves forward.
        spans.append(chars.span(start, end));
        start = end;
    }
    return spans;
}

} // namespace KeywordMatch

// The offsets into the typed letters that the characters so far can have spelled up to.
class PinyinMatcher::Offsets
{
public:
    // QVarLengthArray leaves plain values as it finds them: cleared here.
    explicit Offsets(qsizetype letters) : m_words((letters + 64) / 64) { clear(); }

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
    // bits &= bits - 1 clears the lowest set bit, so the inner loop turns once per offset held, in
    // rising order.
    template <typename Take> void forEach(Take take) const
    {
        for (qsizetype w = 0; w < m_words.size(); ++w)
            for (quint64 bits = m_words[w]; bits; bits &= bits - 1)
                take(w * 64 + std::countr_zero(bits));
    }
    void swap(Offsets& other) { std::swap(m_words, other.m_words); }

private:
    // One bit for each offset from 0 to n, the end included, hence (n + 64) / 64 words: 63 letters
    // fit in one, 64 need two. Up to 127 letters need no allocation.
    QVarLengthArray<quint64, 2> m_words;
};

PinyinMatcher::PinyinMatcher(QByteArray letters, std::shared_ptr<const PinyinReadings> readings)
    : m_letters(std::move(letters)), m_readings(std::move(readings))
{
}

namespace
{
// A typed u also stands for ü, which the readings write v.
bool spells(char typed, char reading)
{
    return typed == reading || (reading == 'v' && typed == 'u');
}
} // namespace

// Adds to `to` every offset the character can lead to from those in `from`; the caller clears `to`
// first. With "zhang" typed, a character read zhang leads from 0 to 1 by its first letter and to 5
// by the whole reading, while one read zhong leads only to 1.
void PinyinMatcher::step(const Offsets& from, const PinyinReadings::Entry& entry, Offsets& to) const
{
    const qsizetype n = m_letters.size();
    const char* typed = m_letters.constData();
    from.forEach([&](qsizetype offset) {
        if (offset >= n)
            return;
        for (qsizetype r = entry.first; r < entry.first + entry.count; ++r) {
            const PinyinReadings::Reading& reading = m_readings->reading(r);
            if (!spells(typed[offset], reading.letters[0]))
                continue;
            to.set(offset + 1);
            // A one-letter reading is already covered by its first letter, and one longer than the
            // letters left cannot fit whole.
            if (reading.size <= 1 || offset + reading.size > n)
                continue;
            qsizetype k = 1;
            while (k < reading.size && spells(typed[offset + k], reading.letters[k]))
                ++k;
            if (k == reading.size)
                to.set(offset + k);
        }
    });
}

// Answers for all starts in one pass, as offset 0 stays in the set throughout. For "bj", a
// character read bei leads to 1, and a following one read jing leads from 1 to 2, the end. next()
// hands out code points and then endOfText.
template <typename CodePoints> bool PinyinMatcher::search(CodePoints next) const
{
    const qsizetype n = m_letters.size();
    if (n == 0 || !m_readings)
        return false;
    const char first = m_letters[0];
    const quint32 firstInitial = first >= 'a' && first <= 'z' ? 1u << (first - 'a') : 0;
    Offsets current(n), following(n);
    current.set(0);
    for (char32_t c = next(); c != endOfText; c = next()) {
        const PinyinReadings::Entry* entry = m_readings->find(c);
        // Drops every run under way; a new one can begin with the next character.
        if (!entry) {
            current.clear();
            current.set(0);
            continue;
        }
        // Most characters start no run and continue none: decided without the readings.
        if (current.isOnlyStart() && !(entry->initials & firstInitial))
            continue;
        following.clear();
        step(current, *entry, following);
        if (following.test(n))
            return true;
        // Put back after the step, so that a run can also begin at the next character.
        following.set(0);
        current.swap(following);
    }
    return false;
}

bool PinyinMatcher::matches(QStringView text) const
{
    qsizetype i = 0;
    return search([&]() -> char32_t {
        if (i >= text.size())
            return endOfText;
        const QChar c = text[i++];
        if (c.isHighSurrogate() && i < text.size() && text[i].isLowSurrogate())
            return QChar::surrogateToUcs4(c, text[i++]);
        return c.unicode();
    });
}

bool PinyinMatcher::matchesUtf8(QByteArrayView text) const
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const qsizetype size = text.size();
    qsizetype i = 0;
    return search([&]() -> char32_t {
        if (i >= size)
            return endOfText;
        const unsigned char lead = bytes[i];
        const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        // A sequence cut short by the end of the text is not read past it: it counts as U+FFFD and
        // ends the text.
        if (i + length > size) {
            i = size;
            return 0xFFFD;
        }
        // The mask keeps the lead byte's own bits, and each further byte adds six. E5 8C 97 gives
        // 5, then 0x14C, then U+5317.
        char32_t c = length == 1 ? lead : lead & (0x7F >> length);
        for (int k = 1; k < length; ++k)
            c = (c << 6) | (bytes[i + k] & 0x3F);
        i += length;
        return c;
    });
}

// Tries each start by itself, unlike search(), because a span must know where it began; offset 0
// is therefore not put back. The first character to reach the end of the letters gives the
// shortest run from that start.
TextSpans PinyinMatcher::spans(QStringView text) const
{
    const qsizetype n = m_letters.size();
    if (n == 0 || !m_readings)
        return {};
    const CodePoints chars(text);
    TextSpans spans;
    Offsets current(n), following(n);
    for (qsizetype start = 0; start < chars.size(); ++start) {
        current.clear();
        current.set(0);
        for (qsizetype i = start; i < chars.size(); ++i) {
            const PinyinReadings::Entry* entry = m_readings->find(chars.points[i]);
            if (!entry)
                break;
            following.clear();
            step(current, *entry, following);
            if (following.test(n)) {
                spans.append(chars.span(start, i + 1));
                break;
            }
            if (following.isEmpty())
                break;
            current.swap(following);
        }
    }
    return merged(spans);
}

KeywordHighlight KeywordHighlight::like(QStringList patterns)
{
    KeywordHighlight highlight;
    highlight.m_patterns = std::move(patterns);
    return highlight;
}

KeywordHighlight KeywordHighlight::pinyin(PinyinMatcher matcher)
{
    KeywordHighlight highlight;
    highlight.m_pinyin = std::make_shared<const PinyinMatcher>(std::move(matcher));
    return highlight;
}

// A pinyin matcher takes precedence over patterns. Several patterns can match overlapping parts of
// a text, so their spans are merged together at the end.
TextSpans KeywordHighlight::spans(QStringView text) const
{
    if (m_pinyin)
        return m_pinyin->spans(text);
    TextSpans spans;
    for (const QString& pattern : m_patterns)
        spans += KeywordMatch::likeSpans(text, pattern);
    return merged(spans);
}
