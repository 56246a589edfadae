// Feeds any keyword, as UTF-8, to the search's rules against a few sayings of our own:
// with pinyin, a pun, brackets, letters, a character beyond the first plane, an empty
// half. The rules must never crash, must rank a saying by the way they match it, must
// find it again when only the groups up to that way are tried, and must mark only runs
// inside the text, in order, apart.
#include "search/keywordrules.h"

#include <cstdint>
#include <cstdlib>

namespace
{

const SearchTables& tables()
{
    static const SearchTables made = [] {
        auto readings = std::make_shared<PinyinReadings>();
        const std::pair<char32_t, const char16_t*> table[] = {
            {U'老', u"lao"},        {U'虎', u"hu"},          {U'吃', u"chi"},
            {U'天', u"tian"},       {U'长', u"zhang chang"}, {U'江', u"jiang"},
            {U'行', u"xing hang"},  {U'外', u"wai"},         {U'黄', u"huang"},
            {U'猪', u"zhu"},        {U'八', u"ba"},          {U'戒', u"jie"},
            {U'乐', u"le yue"},     {U'落', u"luo la lao"},  {U'在', u"zai"},
            {U'其', u"qi ji"},      {U'中', u"zhong"},       {U'照', u"zhao"},
            {U'旧', u"jiu"},        {U'舅', u"jiu"},         {U'女', u"nv ru"},
            {U'\U00020000', u"he"}, {U'庄', u"zhuang"},      {U'阿', u"a e"},
        };
        for (const auto& [character, spelled] : table)
            readings->insert(character, QStringView(spelled));
        return SearchTables{readings,
                            {{U'長', U'长'}, {U'顯', U'显'}},
                            std::make_shared<PunReadings>(PunReadings{
                                {QByteArray("乐（落）在其中"), QByteArray("落在其中")},
                                {QByteArray("外行（黄）"), QByteArray("外黄")},
                                {QByteArray("照旧（舅）"), QByteArray("照舅")},
                            })};
    }();
    return made;
}

void checkSpans(const TextSpans& spans, const QString& text)
{
    qsizetype end = 0;
    for (const TextSpan& span : spans) {
        if (span.length <= 0 || span.start < end || span.start + span.length > text.size())
            std::abort();
        end = span.start + span.length + 1; // merged where they meet
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const std::pair<QString, QString> sayings[] = {
        {QStringLiteral("老虎吃天"), QStringLiteral("无处下口")},
        {QStringLiteral("长江后浪推前浪"), QStringLiteral("乐（落）在其中")},
        {QStringLiteral("卖杂货的（abc）"), QStringLiteral("外行（黄）")},
        {QStringLiteral("猪八戒照镜子"), QStringLiteral("照旧（舅）")},
        {QStringLiteral("阿 Q 100%_"), QString()},
        {QStringLiteral("庄\U00020000長"), QStringLiteral("横行霸（八）道")},
    };
    const QString keyword = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const KeywordRules rules(keyword, tables());
    for (const auto& [first, second] : sayings) {
        const QByteArray firstUtf8 = first.toUtf8(), secondUtf8 = second.toUtf8();
        const KeywordRules::Match found = rules.match(firstUtf8, secondUtf8);
        if (KeywordRules::matchOf(rules.rank(firstUtf8, secondUtf8)) != found)
            std::abort();
        if (found == KeywordRules::NoMatch)
            continue;
        const KeywordRules::Group group = KeywordRules::group(found);
        if (rules.match(firstUtf8, secondUtf8, group) != found)
            std::abort();
        const KeywordHighlight highlight = rules.highlight(group);
        checkSpans(highlight.spans(first, Half::First), first);
        checkSpans(highlight.spans(second, Half::Second), second);
    }
    return 0;
}
