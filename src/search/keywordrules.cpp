#include "search/keywordrules.h"

#include "search/pun.h"

#include <algorithm>

TextSpans KeywordHighlight::spans(QStringView text, Half half, QStringView other) const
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
    // A pun is read only in a punch line: a riddle's brackets are never one. Its
    // characters are marked where they are written, in their brackets.
    if (half == Half::Second && (!m_puns.isEmpty() || !m_pinyin.isEmpty())) {
        const PunReading pun(text);
        if (pun.isPun()) {
            const CodePoints read(pun.text());
            for (const LikePattern& pattern : m_puns)
                for (const TextSpan& span : pattern.spans(read))
                    spans += pun.written(span);
            for (const PinyinMatcher& pinyin : m_pinyin)
                for (const TextSpan& span : pinyin.spans(read))
                    spans += pun.written(span);
        }
    }
    if (!m_across.isEmpty() && !other.isEmpty()) {
        const CodePoints otherPoints(other);
        const bool second = half == Half::Second;
        for (const LikePattern& pattern : m_across)
            spans += second ? pattern.spansAcross(otherPoints, points, true)
                            : pattern.spansAcross(points, otherPoints, false);
    }
    if (!m_unbracketed.isEmpty()) {
        const BracketsLeftOut without(text);
        if (!without.text().isEmpty()) {
            const CodePoints read(without.text());
            for (const LikePattern& pattern : m_unbracketed)
                for (const TextSpan& span : pattern.spans(read))
                    spans += without.written(span);
        }
    }
    if (!m_near.isEmpty()) {
        // The other half comes after a riddle and before a punch line.
        const CodePoints rest(other);
        const bool second = half == Half::Second;
        for (const NearMatcher& near : m_near)
            spans += second ? near.spans(points, rest.points(), {})
                            : near.spans(points, {}, rest.points());
    }
    return mergedSpans(spans);
}

// A saying as the rules after the first read it: each half as code points, and the
// punch line as its pun reads, where it has a pun. Each is read when a rule first asks
// for it: most sayings are passed by on their bytes alone.
struct KeywordRules::Saying {
    Saying(QByteArrayView firstHalf, QByteArrayView secondHalf, const KeywordRules& rules)
        : firstUtf8(firstHalf), secondUtf8(secondHalf), m_rules(rules)
    {
    }
    QByteArrayView firstUtf8, secondUtf8;

    // Of one word of characters, how many the saying holds (NearMatcher::held).
    int held(const NearMatcher& near)
    {
        if (!m_held)
            m_held = near.held(first().points(), second().points());
        return *m_held;
    }
    bool firstBracketed() { return bracketed(m_firstBracketed, firstUtf8); }
    bool secondBracketed() { return bracketed(m_secondBracketed, secondUtf8); }
    const CodePoints& first() { return read(m_first, firstUtf8); }
    const CodePoints& second() { return read(m_second, secondUtf8); }
    // The punch line as its pun reads, UTF-8: empty where it has none.
    QByteArrayView punUtf8()
    {
        if (!m_punUtf8)
            m_punUtf8 = secondBracketed() ? m_rules.punOf(secondUtf8) : QByteArrayView();
        return *m_punUtf8;
    }
    const CodePoints& pun() { return read(m_pun, punUtf8()); }

    template <typename Rule> bool either(const Rule& rule)
    {
        return rule.matches(first().points()) || rule.matches(second().points());
    }
    // A pattern without wildcards is looked for in the bytes, as the engine keeps them;
    // one with wildcards read as code points only in a half that holds a character it
    // must match.
    bool either(const LikePattern& pattern)
    {
        if (!pattern.isLiteral())
            return (pattern.mayMatchWithin(firstUtf8) && pattern.matches(first().points())) ||
                   (pattern.mayMatchWithin(secondUtf8) && pattern.matches(second().points()));
        return pattern.matchesUtf8(firstUtf8) || pattern.matchesUtf8(secondUtf8);
    }
    // Across the halves run together: a pattern with wildcards on the code points read,
    // where either half holds the character it must match (one is never split by the join).
    bool across(const LikePattern& pattern)
    {
        if (pattern.isLiteral())
            return pattern.matchesAcrossUtf8(firstUtf8, secondUtf8);
        return (pattern.mayMatchWithin(firstUtf8) || pattern.mayMatchWithin(secondUtf8)) &&
               pattern.matchesAcross(first().points(), second().points());
    }
    template <typename Rule> quint64 closest(const Rule& rule)
    {
        return std::min(rule.closeness(first().points()), rule.closeness(second().points()));
    }
    // A text of m characters spells at most 6m letters (zhuang), one more with a slip:
    // a longer keyword needs no walk through it.
    static bool maySpell(const PinyinMatcher& pinyin, qsizetype characters)
    {
        return characters > 0 && pinyin.letters() <= 6 * characters + 1;
    }
    static bool maySpell(const PinyinMatcher& pinyin, const CodePoints& text)
    {
        return maySpell(pinyin, text.size());
    }
    // Each text is first asked on its bytes whether its characters hold the letters: most
    // are then never read as code points. The pun's reading is the punch line with
    // characters left out, so it lacks the letters wherever the punch line does: then it
    // is not even looked up.
    bool spells(const PinyinMatcher& pinyin)
    {
        const auto firstRead = [this]() -> const CodePoints& { return first(); };
        const auto punRead = [this]() -> const CodePoints& { return pun(); };
        return spells(pinyin, firstUtf8, firstRead) ||
               (mayHold(pinyin, secondUtf8) &&
                (spellsRead(pinyin, second()) || spells(pinyin, punUtf8(), punRead)));
    }
    quint64 closestSpelling(const PinyinMatcher& pinyin)
    {
        quint64 best = Closeness::none;
        for (const CodePoints* text : {&first(), &second(), &pun()})
            if (maySpell(pinyin, *text))
                best = std::min(best, pinyin.closeness(text->points()));
        return best;
    }

private:
    template <typename Read>
    bool spells(const PinyinMatcher& pinyin, QByteArrayView utf8, Read read)
    {
        return mayHold(pinyin, utf8) && spellsRead(pinyin, read());
    }
    // A keyword longer than a text's characters may spell, which its bytes alone do not
    // tell, is passed by on their count before its letters are asked.
    static bool mayHold(const PinyinMatcher& pinyin, QByteArrayView utf8)
    {
        if (pinyin.mayBeShortFor(utf8.size()) && !maySpell(pinyin, codePointCount(utf8)))
            return false;
        return pinyin.mayHoldUtf8(utf8);
    }
    static bool spellsRead(const PinyinMatcher& pinyin, const CodePoints& text)
    {
        return maySpell(pinyin, text) && pinyin.matches(text.points());
    }
    static const CodePoints& read(std::optional<CodePoints>& points, QByteArrayView utf8)
    {
        if (!points)
            points.emplace(utf8);
        return *points;
    }
    static bool bracketed(std::optional<bool>& known, QByteArrayView utf8)
    {
        if (!known)
            known = BracketsLeftOut::mayHold(utf8);
        return *known;
    }
    std::optional<bool> m_firstBracketed, m_secondBracketed;
    std::optional<int> m_held;
    std::optional<QByteArrayView> m_punUtf8;
    std::optional<CodePoints> m_first, m_second, m_pun;
    const KeywordRules& m_rules;
};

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
        case Unbracketed:
        case Unlabelled:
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
{
    m_typed.patterns.append(LikePattern(keyword));
    // The rules after the first look past what nobody sees or means: spaces and
    // punctuation around the keyword and between its words, quotes, format characters,
    // pictographs, compatibility forms.
    const QString cleaned = KeywordText::cleaned(keyword);
    const QStringList words = KeywordText::words(cleaned);
    const CodePoints points(keyword);
    const bool cleanAsTyped = cleaned == keyword && points.size() > 0 &&
                              !KeywordText::separatesWords(points[0]) &&
                              !KeywordText::separatesWords(points[points.size() - 1]);
    // The keyword's own pinyin is its first group's only where cleaning takes nothing
    // off it: "bc " is spelled with the cleaned keyword, after "bc" as typed.
    if (cleanAsTyped)
        m_typed.pinyin = PinyinMatcher::fromKeyword(keyword, tables.readings);
    if (words.size() == 1) {
        m_cleaned = makeWord(words.first(), tables, false);
        m_cleanedDiffers = words.first() != keyword;
        if (cleanAsTyped)
            m_cleaned->pinyin.reset(); // the typed pinyin already
    }
    // A word matches as typed or simplified: simplifying alone loses the words whose
    // characters are also simplified ones of other words.
    if (words.size() >= 2) {
        for (const QString& word : words)
            m_words.append(makeWord(word, tables, true));
        // A saying is passed by at the words it lacks, whatever their order: those
        // looked for in its bytes alone are tried before those it may spell.
        std::stable_partition(m_words.begin(), m_words.end(),
                              [](const Word& word) { return !word.pinyin; });
    }
    const QStringList rest = KeywordText::unlabelled(cleaned);
    for (const QString& word : rest)
        m_unlabelled.append(makeWord(word, tables, true));

    // The rules for one word: the keyword's, or the one after its label.
    const QStringList& one = words.size() == 1 ? words : rest;
    if (one.size() != 1)
        return;
    const QString& whole = one.first();
    const QString folded = KeywordText::simplified(whole, tables.simplified);
    if (folded != whole) {
        m_simplified.emplace(folded);
        m_simplifiedPinyin = PinyinMatcher::fromKeyword(folded, tables.readings);
    }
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

bool KeywordRules::found(const Word& word, Saying& saying)
{
    return std::any_of(word.patterns.begin(), word.patterns.end(),
                       [&](const LikePattern& pattern) {
                           return saying.either(pattern) || saying.across(pattern);
                       }) ||
           (word.pinyin && saying.spells(*word.pinyin));
}

bool KeywordRules::allFound(const QList<Word>& words, Saying& saying)
{
    return std::all_of(words.begin(), words.end(),
                       [&](const Word& word) { return found(word, saying); });
}

quint64 KeywordRules::wordsCloseness(const QList<Word>& words, Saying& saying)
{
    // Each word where it stands in its half; as typed before simplified, before spelled.
    quint64 total = 0;
    for (const Word& word : words) {
        quint64 best = saying.closest(word.patterns.first());
        if (best == Closeness::none && word.patterns.size() > 1) {
            const quint64 folded = saying.closest(word.patterns[1]);
            if (folded != Closeness::none)
                best = folded + Closeness::of(Closeness::Variant);
        }
        if (best == Closeness::none && word.pinyin) {
            const quint64 spelled = saying.closestSpelling(*word.pinyin);
            if (spelled != Closeness::none)
                best = spelled + Closeness::of(Closeness::Sound);
        }
        total += best == Closeness::none ? Closeness::position(false, false) : best;
    }
    return total;
}

QByteArrayView KeywordRules::punOf(QByteArrayView punchLine) const
{
    // Asked only of a line that may hold a bracket: the rest hold no pun.
    if (!m_puns || m_puns->isEmpty())
        return {};
    const auto found =
        m_puns->constFind(QByteArray::fromRawData(punchLine.data(), punchLine.size()));
    return found == m_puns->cend() ? QByteArrayView() : QByteArrayView(*found);
}

KeywordRules::Match KeywordRules::match(QByteArrayView first, QByteArrayView second,
                                        Group lastGroup) const
{
    Saying saying(first, second, *this);
    return match(saying, lastGroup);
}

KeywordRules::Match KeywordRules::match(Saying& saying, Group lastGroup) const
{
    // The keyword as typed is looked for in the bytes; the halves are read as code
    // points only for a rule that needs them, which most sayings never reach.
    const QByteArrayView first = saying.firstUtf8, second = saying.secondUtf8;
    if (saying.either(m_typed.patterns.first()))
        return Typed;
    // Once a saying is found as typed, only the keyword's own pinyin is still tried.
    if (lastGroup == Group::AsTyped && !m_typed.pinyin)
        return NoMatch;
    const auto tried = [&](Match match) { return group(match) <= lastGroup; };
    // Each pinyin rule finds all that the one before it finds: where the loosest still
    // to try finds nothing, which is nearly everywhere, none of the others is tried.
    const std::optional<PinyinMatcher>& loosest = m_slip && tried(Slip) ? m_slip : m_fuzzy;
    const bool spelled = !loosest || !tried(Fuzzy) || saying.spells(*loosest);
    if (m_typed.pinyin && spelled && saying.spells(*m_typed.pinyin))
        return TypedPinyin;
    // A keyword of one word of characters is found as written, simplified, as a pun
    // or by sound only in a saying that holds each of its characters or one that
    // stands for it, and near one only in a saying that holds all but the slips: most
    // sayings are passed by on that count alone.
    const auto holdsAll = [&] { return !m_near || saying.held(*m_near) == m_near->size(); };
    if (m_cleaned && tried(Cleaned) && holdsAll()) {
        const LikePattern& cleaned = m_cleaned->patterns.first();
        if ((m_cleanedDiffers && saying.either(cleaned)) || saying.across(cleaned))
            return Cleaned;
        if (m_cleaned->pinyin && spelled && saying.spells(*m_cleaned->pinyin))
            return CleanedPinyin;
        // A half read without its brackets holds only bytes it held, in their order.
        QByteArray without;
        if ((cleaned.mayMatchWithin(first) && saying.firstBracketed() &&
             BracketsLeftOut::read(first, without) && cleaned.matchesUtf8(without)) ||
            (saying.secondBracketed() && cleaned.mayMatchWithin(second) &&
             BracketsLeftOut::read(second, without) && cleaned.matchesUtf8(without)))
            return Unbracketed;
    }
    qsizetype missingWords = 0;
    if (!m_words.isEmpty() && tried(Words)) {
        // Of three words or more, one the saying lacks may be one the user added.
        const qsizetype mayMiss = m_words.size() >= 3 && tried(WordsButOne) ? 1 : 0;
        for (const Word& word : m_words)
            if (!found(word, saying) && ++missingWords > mayMiss)
                break;
        if (missingWords == 0)
            return Words;
    }
    if (!m_unlabelled.isEmpty() && tried(Unlabelled) && allFound(m_unlabelled, saying))
        return Unlabelled;
    if (tried(Simplified) && holdsAll() &&
        ((m_simplified && (saying.either(*m_simplified) || saying.across(*m_simplified))) ||
         (m_simplifiedPinyin && saying.spells(*m_simplifiedPinyin))))
        return Simplified;
    if (m_pun && tried(Pun) && holdsAll() && saying.pun().size() > 0 &&
        m_pun->matches(saying.pun().points()))
        return Pun;
    if (m_sound && tried(Sound) && holdsAll() && saying.either(*m_sound))
        return Sound;
    if (m_fuzzy && tried(Fuzzy) && spelled && saying.spells(*m_fuzzy))
        return Fuzzy;
    if (m_slip && tried(Slip) && spelled) // the loosest, tried above
        return Slip;
    // The count of characters held is known by now: most sayings are passed by on it.
    if (m_near && tried(Near) && saying.held(*m_near) >= m_near->size() - m_near->slips() &&
        m_near->matches(saying.first().points(), saying.second().points()))
        return Near;
    if (missingWords == 1 && m_words.size() >= 3 && tried(WordsButOne))
        return WordsButOne;
    return NoMatch;
}

quint64 KeywordRules::closeness(Match match, Saying& saying) const
{
    switch (match) {
    case TypedPinyin:
        return saying.closestSpelling(*m_typed.pinyin);
    case CleanedPinyin:
        return saying.closestSpelling(*m_cleaned->pinyin);
    case Words:
    case WordsButOne:
        return wordsCloseness(m_words, saying);
    case Simplified: {
        const quint64 typed = m_simplified ? saying.closest(*m_simplified) : Closeness::none;
        return typed != Closeness::none || !m_simplifiedPinyin
                   ? typed
                   : saying.closestSpelling(*m_simplifiedPinyin);
    }
    case Near:
        return m_near->closeness(saying.first().points(), saying.second().points());
    case Pun:
        return m_pun->closeness(saying.pun().points());
    case Sound:
        return saying.closest(*m_sound);
    case Fuzzy:
        return saying.closestSpelling(*m_fuzzy);
    case Slip:
        return saying.closestSpelling(*m_slip);
    case Typed:
    case Cleaned:
    case Unbracketed:
    case Unlabelled:
    case NoMatch:
        break;
    }
    return 0;
}

KeywordRules::Rank KeywordRules::rank(QByteArrayView first, QByteArrayView second,
                                      Group lastGroup) const
{
    Saying saying(first, second, *this);
    const Match found = match(saying, lastGroup);
    // Found as typed, a list keeps the collection's order; the closeness of the rest
    // is worked out only for the sayings they find.
    if (found == NoMatch || found == Typed || found == Cleaned || found == Unbracketed ||
        found == Unlabelled)
        return Rank(found) << Closeness::bits;
    const quint64 close = closeness(found, saying);
    constexpr quint64 farthest = (quint64(1) << Closeness::bits) - 1;
    return Rank(found) << Closeness::bits | Rank(std::min(close, farthest));
}

KeywordHighlight KeywordRules::highlight(Group group) const
{
    KeywordHighlight highlight;
    const auto add = [&](const Word& word) {
        highlight.m_patterns += word.patterns;
        if (word.pinyin)
            highlight.m_pinyin.append(*word.pinyin);
    };
    switch (group) {
    case Group::AsTyped:
        add(m_typed);
        break;
    case Group::Cleaned:
        if (m_cleaned) {
            add(*m_cleaned);
            highlight.m_unbracketed.append(m_cleaned->patterns.first());
            highlight.m_across.append(m_cleaned->patterns.first());
        }
        break;
    case Group::Words:
    case Group::WordsButOne: // the one missing is in none of the list's sayings
        for (const Word& word : m_words) {
            add(word);
            highlight.m_across += word.patterns;
        }
        break;
    case Group::Unlabelled:
        for (const Word& word : m_unlabelled) {
            add(word);
            highlight.m_across += word.patterns;
        }
        break;
    case Group::Simplified:
        if (m_simplified) {
            highlight.m_patterns.append(*m_simplified);
            highlight.m_across.append(*m_simplified);
        }
        if (m_simplifiedPinyin)
            highlight.m_pinyin.append(*m_simplifiedPinyin);
        break;
    case Group::Pun:
        if (m_pun)
            highlight.m_puns.append(*m_pun);
        break;
    case Group::Sound:
        if (m_sound)
            highlight.m_sound.append(*m_sound);
        break;
    case Group::Fuzzy:
        if (m_fuzzy)
            highlight.m_pinyin.append(*m_fuzzy);
        break;
    case Group::Slip:
        if (m_slip)
            highlight.m_pinyin.append(*m_slip);
        break;
    case Group::Near:
        if (m_near)
            highlight.m_near.append(*m_near);
        break;
    case Group::None:
        break;
    }
    return highlight;
}
