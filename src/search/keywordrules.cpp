#include "search/keywordrules.h"

#include "search/pun.h"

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

TextSpans KeywordHighlight::spans(QStringView text, QStringView before, QStringView after) const
{
    if (isNull())
        return {};
    const CodePoints points(text);
    TextSpans spans;
    for (const LikePattern& pattern : m_patterns)
        spans += pattern.spans(points);
    for (const PinyinMatcher& pinyin : m_pinyin)
        spans += pinyin.spans(points);
    for (const SoundMatcher& sound : m_sound)
        spans += sound.spans(points);
    if (!m_puns.isEmpty()) {
        // The pun's characters are marked where they are written, in their brackets.
        const PunReading pun(text);
        const CodePoints read(pun.text());
        for (const LikePattern& pattern : m_puns)
            for (const TextSpan& span : pattern.spans(read))
                spans += pun.written(span);
    }
    if (!m_near.isEmpty()) {
        const CodePoints rest[] = {CodePoints(before), CodePoints(after)};
        for (const NearMatcher& near : m_near)
            spans += near.spans(points, rest[0].points(), rest[1].points());
    }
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
    case Pun:
        return 4;
    case Sound:
        return 5;
    case Fuzzy:
        return 6;
    case Slip:
        return 7;
    case Near:
        return 8;
    case WordsButOne:
        return 9;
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
        case WordsButOne:
            return Rule::Words;
        case Simplified:
            return Rule::Simplified;
        case Pun:
            return Rule::Pun;
        case Sound:
            return Rule::Sound;
        case Fuzzy:
            return Rule::Fuzzy;
        case Slip:
            return Rule::Slip;
        case Near:
            return Rule::Near;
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

    m_pun.emplace(whole);
    m_puns = tables.puns;
    m_sound = SoundMatcher::fromKeyword(whole, tables.readings, tables.simplified);
    m_fuzzy = PinyinMatcher::fromKeyword(whole, tables.readings, PinyinMatcher::Spelling::Fuzzy);
    // In fewer letters one slip reaches too many spellings to mean any of them.
    if (m_fuzzy && m_fuzzy->letters() >= 5)
        m_slip =
            PinyinMatcher::fromKeyword(whole, tables.readings, PinyinMatcher::Spelling::OneSlip);
    m_near = NearMatcher::fromKeyword(whole, tables.readings, tables.simplified);
}

bool KeywordRules::Word::matches(std::span<const char32_t> text) const
{
    return std::any_of(patterns.begin(), patterns.end(),
                       [&](const LikePattern& pattern) { return pattern.matches(text); }) ||
           (pinyin && pinyin->matches(text));
}

QByteArrayView KeywordRules::punOf(QByteArrayView punchLine) const
{
    // Only a line with brackets can hold a pun: the rest are passed by without a lookup.
    if (!m_puns || m_puns->isEmpty() || (!punchLine.contains("（") && !punchLine.contains('(')))
        return {};
    const auto found =
        m_puns->constFind(QByteArray::fromRawData(punchLine.data(), punchLine.size()));
    return found == m_puns->cend() ? QByteArrayView() : QByteArrayView(*found);
}

KeywordRules::Match KeywordRules::match(QByteArrayView first, QByteArrayView second,
                                        int lastGroup) const
{
    // The keyword as typed is looked for in the bytes; the halves are read as code
    // points only for a rule that needs them, which most sayings never reach.
    if (m_typed.patterns.first().matchesUtf8(first) || m_typed.patterns.first().matchesUtf8(second))
        return Typed;
    // Once a saying is found as typed, only the keyword's own pinyin is still tried.
    if (lastGroup == 0 && !m_typed.pinyin)
        return NoMatch;
    const CodePoints firstPoints(first);
    const CodePoints secondPoints(second);
    const auto either = [&](const auto& rule) {
        return rule.matches(firstPoints.points()) || rule.matches(secondPoints.points());
    };
    const auto tried = [&](Match match) { return group(match) <= lastGroup; };
    // Each pinyin rule finds all that the one before it finds: where the loosest still
    // to try finds nothing, which is nearly everywhere, none of the others is tried.
    const std::optional<PinyinMatcher>& loosest = m_slip && tried(Slip) ? m_slip : m_fuzzy;
    const bool spelled = !loosest || !tried(Fuzzy) || either(*loosest);
    if (m_typed.pinyin && spelled && either(*m_typed.pinyin))
        return TypedPinyin;
    if (m_cleaned && tried(Cleaned)) {
        if (either(m_cleaned->patterns.first()))
            return Cleaned;
        if (m_cleaned->pinyin && spelled && either(*m_cleaned->pinyin))
            return CleanedPinyin;
    }
    if (!m_words.isEmpty() && tried(Words)) {
        // Of three words or more, one the saying lacks may be one the user added.
        const qsizetype mayMiss = m_words.size() >= 3 && tried(WordsButOne) ? 1 : 0;
        qsizetype missing = 0;
        for (const Word& word : m_words)
            if (!either(word) && ++missing > mayMiss)
                break;
        if (missing == 0)
            return Words;
        if (missing <= mayMiss)
            return WordsButOne;
    }
    if (m_simplified && tried(Simplified) && either(*m_simplified))
        return Simplified;
    if (m_pun && tried(Pun)) {
        const QByteArrayView pun = punOf(second);
        if (!pun.isEmpty() && m_pun->matchesUtf8(pun))
            return Pun;
    }
    if (m_sound && tried(Sound) && either(*m_sound))
        return Sound;
    if (m_fuzzy && tried(Fuzzy) && spelled && either(*m_fuzzy))
        return Fuzzy;
    if (m_slip && tried(Slip) && spelled) // the loosest, tried above
        return Slip;
    if (m_near && tried(Near) && m_near->matches(firstPoints.points(), secondPoints.points()))
        return Near;
    return NoMatch;
}

quint64 KeywordRules::closeness(Match match, const CodePoints& first,
                                const CodePoints& second) const
{
    const auto closest = [&](const auto& rule) {
        return std::min(rule.closeness(first.points()), rule.closeness(second.points()));
    };
    switch (match) {
    case TypedPinyin:
        return closest(*m_typed.pinyin);
    case CleanedPinyin:
        return closest(*m_cleaned->pinyin);
    case Words:
    case WordsButOne: {
        // Each word as typed, before simplified, before spelled; the one missing, none.
        quint64 total = 0;
        for (const Word& word : m_words) {
            const auto found = [&](const auto& rule) {
                return rule.matches(first.points()) || rule.matches(second.points());
            };
            if (match == WordsButOne && !found(word))
                continue;
            if (found(word.patterns.first()))
                continue;
            total += word.patterns.size() > 1 && found(word.patterns[1])
                         ? Closeness::of(Closeness::Variant)
                         : Closeness::of(Closeness::Sound);
        }
        return total;
    }
    case Simplified:
        return closest(*m_simplified);
    case Sound:
        return closest(*m_sound);
    case Fuzzy:
        return closest(*m_fuzzy);
    case Slip:
        return closest(*m_slip);
    case Near:
        return m_near->closeness(first.points(), second.points());
    case Pun:
    case Typed:
    case Cleaned:
    case NoMatch:
        break;
    }
    return 0;
}

KeywordRules::Rank KeywordRules::rank(QByteArrayView first, QByteArrayView second,
                                      int lastGroup) const
{
    const Match found = match(first, second, lastGroup);
    // Found as typed, a list keeps the collection's order; the closeness of the rest
    // is worked out only for the sayings they find.
    if (found == NoMatch || found == Typed || found == Cleaned)
        return Rank(found) << Closeness::bits;
    const quint64 close = found == Pun ? m_pun->closeness(CodePoints(punOf(second)).points())
                                       : closeness(found, CodePoints(first), CodePoints(second));
    constexpr quint64 farthest = (quint64(1) << Closeness::bits) - 1;
    return Rank(found) << Closeness::bits | Rank(std::min(close, farthest));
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
    case 9: // all words but one: the one is in none of the list's sayings
        for (const Word& word : m_words)
            add(word);
        break;
    case 3:
        if (m_simplified)
            highlight.m_patterns.append(*m_simplified);
        break;
    case 4:
        if (m_pun)
            highlight.m_puns.append(*m_pun);
        break;
    case 5:
        if (m_sound)
            highlight.m_sound.append(*m_sound);
        break;
    case 6:
        if (m_fuzzy)
            highlight.m_pinyin.append(*m_fuzzy);
        break;
    case 7:
        if (m_slip)
            highlight.m_pinyin.append(*m_slip);
        break;
    case 8:
        if (m_near)
            highlight.m_near.append(*m_near);
        break;
    default:
        break;
    }
    return highlight;
}
