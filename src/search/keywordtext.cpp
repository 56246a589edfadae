/*
 * Turns a typed keyword into the texts that the search rules look for. The KeywordRules
 * constructor runs cleaned first and hands its result to words and unlabelled, which cut at
 * separators but fold nothing themselves. Simplifying is a separate step, done word by word on
 * what they return. Nothing is kept between calls.
 */
#include "search/keywordtext.h"

#include <QChar>
#include <QSet>

namespace
{

bool isTilde(char32_t c)
{
    // Several of these are symbols by category, not punctuation, so the switch in separatesWords
    // would let them through.
    return c == U'~' || c == U'\u02DC' || c == U'\u223C' || c == U'\u301C' || c == U'\uFF5E';
}

bool isEllipsis(char32_t c)
{
    return c == U'\u2025' || c == U'\u2026' || c == U'\u22EE' || c == U'\u22EF' || c == U'\uFE19';
}

bool isBoxDrawing(char32_t c)
{
    return c >= U'\u2500' && c <= U'\u257F';
}

// Emoji and other symbols drawn as pictures, their skin tones among them.
bool isPictograph(char32_t c)
{
    // Skin tones are modifier symbols, hence their own range. Box drawing also counts as
    // Symbol_Other, so cleaned has to exempt it.
    return QChar::category(c) == QChar::Symbol_Other || (c >= 0x1F3FB && c <= 0x1F3FF);
}

bool isMark(char32_t c)
{
    const QChar::Category category = QChar::category(c);
    return category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining ||
           category == QChar::Mark_Enclosing;
}

bool isColon(char32_t c)
{
    return c == U':' || c == U'：';
}

} // namespace

namespace KeywordText
{

bool separatesWords(char32_t c)
{
    if (QChar::isSpace(c) || isTilde(c) || isEllipsis(c) || isBoxDrawing(c))
        return true;
    switch (QChar::category(c)) {
    case QChar::Punctuation_Dash:
    case QChar::Punctuation_Open:
    case QChar::Punctuation_Close:
    case QChar::Punctuation_InitialQuote:
        return true;
    case QChar::Punctuation_FinalQuote:
        // An apostrophe, curly or straight, stays inside its word: "xi'an" is one word.
        return c != U'’';
    case QChar::Punctuation_Other:
        return c != U'%' && c != U'\'';
    default:
        return false;
    }
}

QString cleaned(QStringView keyword)
{
    const QString folded = keyword.toString().normalized(QString::NormalizationForm_KC);
    const CodePoints points(folded);
    QList<char32_t> kept;
    kept.reserve(points.size());
    // Whether the marks that follow are on a han character or a pictograph.
    bool marksLeftOut = false;
    for (const char32_t c : points.points()) {
        if (isMark(c)) {
            if (!marksLeftOut)
                kept.append(c);
            continue;
        }
        // Set before the character is dropped, so a variation selector after a heart goes with it,
        // while an accent on a letter stays. Box drawing is kept because words cuts there:
        // dropping it would join its neighbours.
        marksLeftOut = isHan(c) || (isPictograph(c) && !isBoxDrawing(c));
        if (QChar::category(c) == QChar::Other_Format || (isPictograph(c) && !isBoxDrawing(c)))
            continue;
        kept.append(c);
    }
    return QString::fromUcs4(kept.constData(), kept.size());
}

QStringList words(QStringView keyword)
{
    QStringList result;
    QSet<QString> seen;
    const CodePoints points(keyword);
    qsizetype start = 0;
    // Runs one step past the end to close the last word. In "ab, cd" the comma closes "ab", the
    // space finds nothing to close, and the end closes "cd".
    for (qsizetype i = 0; i <= points.size(); ++i) {
        if (i < points.size() && !separatesWords(points[i]))
            continue;
        if (i > start) {
            const TextSpan span = points.span(start, i);
            const QString word = keyword.mid(span.start, span.length).toString();
            // A word said twice asks no more than once: a pasted run of one word
            // costs what the word does.
            if (!seen.contains(word)) {
                seen.insert(word);
                result.append(word);
            }
        }
        start = i + 1;
    }
    return result;
}

QStringList unlabelled(QStringView keyword)
{
    const CodePoints points(keyword);
    qsizetype i = 0;
    while (i < points.size() && separatesWords(points[i]))
        ++i;
    const qsizetype labelStart = i;
    while (i < points.size() && !separatesWords(points[i]))
        ++i;
    // The first separator after the label must be the colon: "a:b c" gives "b" and "c", but "a
    // b:c" gives nothing.
    if (i == labelStart || i == points.size() || !isColon(points[i]))
        return {};
    const TextSpan rest = points.span(i, points.size());
    return words(keyword.mid(rest.start, rest.length));
}

QString simplified(QStringView text, const SimplifiedForms& forms)
{
    QList<uint> points = text.toUcs4();
    // A character without an entry stands for itself.
    for (uint& point : points)
        point = forms.value(point, point);
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(points.constData()), points.size());
}

} // namespace KeywordText
