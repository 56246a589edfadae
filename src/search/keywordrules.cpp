#include "search/keywordrules.h"

#include <algorithm>

namespace
{

// What separates the words of a keyword besides spaces: the punctuation a saying is
// written with, full-width and ASCII.
constexpr QStringView wordSeparators = u"，、。；：！？—-,.;:!?";

bool separatesWords(QChar c)
{
    return c.isSpace() || wordSeparators.contains(c);
}

} // namespace

namespace KeywordText
{

QStringList words(QStringView keyword)
{
    QStringList result;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= keyword.size(); ++i) {
        if (i < keyword.size() && !separatesWords(keyword[i]))
            continue;
        if (i > start)
            result.append(keyword.mid(start, i - start).toString());
        start = i + 1;
    }
    return result;
}

QString simplified(QStringView text, const SimplifiedForms& forms)
{
    QList<uint> points = text.toUcs4();
    for (uint& point : points)
        point = forms.value(point, point);
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(points.constData()), points.size());
}

} // namespace KeywordText

TextSpans KeywordHighlight::spans(QStringView text) const
{
    if (isNull())
        return {};
    const CodePoints points(text);
    TextSpans spans;
    for (const LikePattern& pattern : m_patterns)
        spans += pattern.spans(points);
    for (const PinyinMatcher& pinyin : m_pinyin)
        spans += pinyin.spans(points);
    return mergedSpans(spans);
}

int KeywordRules::group(Match match)
{
    switch (match) {
    case Typed:
    case TypedPinyin:
        return 0;
    case Cleaned:
    case CleanedPinyin:
        return 1;
    case Words:
        return 2;
    case Simplified:
        return 3;
    case NoMatch:
        break;
    }
    return -1;
}

KeywordRules::Rule KeywordRules::ruleOf(std::span<const Match> matches)
{
    Rule rule = Rule::AsTyped;
    for (const Match match : matches) {
        switch (match) {
        case TypedPinyin:
        case CleanedPinyin:
            return Rule::Pinyin;
        case Words:
            return Rule::Words;
        case Simplified:
            return Rule::Simplified;
        case Typed:
        case Cleaned:
        case NoMatch:
            break;
        }
    }
    return rule;
}

KeywordRules::Word KeywordRules::makeWord(QStringView word, const SearchTables& tables,
                                          bool simplify) const
{
    Word made;
    made.patterns.append(LikePattern(word));
    if (simplify) {
        const QString folded = KeywordText::simplified(word, tables.simplified);
        if (folded != word)
            made.patterns.append(LikePattern(folded));
    }
    made.pinyin = PinyinMatcher::fromKeyword(word, tables.readings);
    return made;
}

KeywordRules::KeywordRules(QStringView keyword, const SearchTables& tables)
    : m_typed(makeWord(keyword, tables, false))
{
    // The rules after the first look past what the box does not show (a space at
    // either end, a pasted no-break space) and past punctuation between words.
    const QStringList words = KeywordText::words(keyword);
    if (words.size() == 1 && words.first() != keyword)
        m_cleaned = makeWord(words.first(), tables, false);
    if (words.size() >= 2) {
        // A word matches as typed or simplified: simplifying alone loses the words
        // whose characters are also simplified ones of other words.
        for (const QString& word : words)
            m_words.append(makeWord(word, tables, true));
        return;
    }
    // Several words are each simplified already; one is simplified here.
    const QStringView whole = words.size() == 1 ? QStringView(words.first()) : keyword;
    const QString folded = KeywordText::simplified(whole, tables.simplified);
    if (folded != whole)
        m_simplified.emplace(folded);
}

bool KeywordRules::Word::matches(std::span<const char32_t> text) const
{
    return std::any_of(patterns.begin(), patterns.end(),
                       [&](const LikePattern& pattern) { return pattern.matches(text); }) ||
           (pinyin && pinyin->matches(text));
}

KeywordRules::Match KeywordRules::match(QByteArrayView first, QByteArrayView second) const
{
    // The keyword as typed is looked for in the bytes; the halves are read as code
    // points only for a rule that needs them, which most sayings never reach.
    if (m_typed.patterns.first().matchesUtf8(first) || m_typed.patterns.first().matchesUtf8(second))
        return Typed;
    const CodePoints firstPoints(first);
    const CodePoints secondPoints(second);
    const auto either = [&](const auto& rule) {
        return rule.matches(firstPoints.points()) || rule.matches(secondPoints.points());
    };
    if (m_typed.pinyin && either(*m_typed.pinyin))
        return TypedPinyin;
    if (m_cleaned) {
        if (either(m_cleaned->patterns.first()))
            return Cleaned;
        if (m_cleaned->pinyin && either(*m_cleaned->pinyin))
            return CleanedPinyin;
    }
    if (!m_words.isEmpty() &&
        std::all_of(m_words.begin(), m_words.end(), [&](const Word& word) { return either(word); }))
        return Words;
    if (m_simplified && either(*m_simplified))
        return Simplified;
    return NoMatch;
}

KeywordHighlight KeywordRules::highlight(int group) const
{
    KeywordHighlight highlight;
    const auto add = [&](const Word& word) {
        highlight.m_patterns += word.patterns;
        if (word.pinyin)
            highlight.m_pinyin.append(*word.pinyin);
    };
    switch (group) {
    case 0:
        add(m_typed);
        break;
    case 1:
        if (m_cleaned)
            add(*m_cleaned);
        break;
    case 2:
        for (const Word& word : m_words)
            add(word);
        break;
    case 3:
        if (m_simplified)
            highlight.m_patterns.append(*m_simplified);
        break;
    default:
        break;
    }
    return highlight;
}
