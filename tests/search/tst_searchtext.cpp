// The search's text rules alone: the words of a keyword, the engine's LIKE, simplified
// characters, sounds and puns, the order the rules are tried in (pinyin's among them;
// the pinyin walker itself in tst_pinyin), and the runs of a text that are marked.
#include "db/sqlite.h"
#include "search/keywordrules.h"
#include "search/pun.h"

#include "fixturereadings.h"
#include "markedspans.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace
{

// The characters the cases use beyond the shared ones; ，and 吃 have none here, so
// they end a run.
std::shared_ptr<const PinyinReadings> fixtureReadings()
{
    // The leading :: is needed: without it, lookup would stop at the function of the same name in
    // this unnamed namespace and never reach the shared helper. Readings are spelled without
    // tones, a character's several readings separated by a space. Some rows lean on a later one: 石
    // is found by dan, its second.
    return ::fixtureReadings({
        {U'外', u"wai"},         {U'甥', u"sheng"},
        {U'灯', u"deng ding"},   {U'笼', u"long"},
        {U'打', u"da"},          {U'猫', u"mao miao"},
        {U'鼠', u"shu"},         {U'哪', u"na nai ne nei nie nuo"},
        {U'吒', u"zha"},         {U'海', u"hai"},
        {U'闹', u"nao"},         {U'心', u"xin"},
        {U'里', u"li"},          {U'石', u"shi dan"},
        {U'头', u"tou"},         {U'奶', u"nai"},
        {U'牛', u"niu"},         {U'风', u"feng"},
        {U'筝', u"zheng"},       {U'四', u"si"},
        {U'子', u"zi"},          {U'鸡', u"ji"},
        {U'毛', u"mao"},         {U'敲', u"qiao"},
        {U'钟', u"zhong"},       {U'屐', u"ji"},
        {U'乘', u"cheng sheng"}, {U'车', u"che ju"},
        {U'误', u"wu"},          {U'了', u"le liao"},
        {U'点', u"dian"},        {U'乌', u"wu"},
        {U'航', u"hang"},        {U'杭', u"hang kang"},
        {U'照', u"zhao"},        {U'旧', u"jiu"},
        {U'舅', u"jiu"},         {U'兰', u"lan"},
        {U'光', u"guang"},       {U'中', u"zhong"},
        {U'船', u"chuan"},       {U'家', u"jia gu jie"},
        {U'鐘', u"zhong"},       {U'阿', u"a e"},
        {U'加', u"jia"},         {U'乐', u"le yue"},
        {U'落', u"luo la lao"},  {U'在', u"zai"},
        {U'其', u"qi ji"},       {U'黄', u"huang"},
    });
}

// Builds the three tables the rules work from: readings, traditional to simplified forms, and
// puns. The pun table is keyed by a whole half exactly as written, brackets included, in UTF-8,
// and gives the half as it sounds with the pun put in. A half that differs from its key by one
// character, such as 照旧（舅）了, is therefore not in it.
SearchTables fixtureTables()
{
    // 吒 folds as a conversion table folds it, though 哪吒 is written so.
    return {fixtureReadings(),
            {{U'顯', U'显'},
             {U'鏡', U'镜'},
             {U'長', U'长'},
             {U'裡', U'里'},
             {U'吒', U'咤'},
             {U'鐘', U'钟'},
             {U'雞', U'鸡'}},
            std::make_shared<PunReadings>(PunReadings{
                {QByteArray("照旧（舅）"), QByteArray("照舅")},
                {QByteArray("一切照旧（舅）"), QByteArray("一切照舅")},
                {QByteArray("乐（落）在其中"), QByteArray("落在其中")},
                {QByteArray("外行（黄）"), QByteArray("外黄")},
            })};
}

// Lets one string serve as both input and expectation: «鸡毛»敲钟 gives the text 鸡毛敲钟 to search and
// the runs that must come out marked. A case's own text therefore cannot contain either guillemet.
QString unmarked(QString text)
{
    return text.remove(u'«').remove(u'»');
}

} // namespace

// Qt Test runs each private slot as a test, and where a slot of the same name ending in _data
// exists, runs the test once for each row it adds. A row's values must follow the order and the
// types of the columns added before it, since QFETCH looks them up by name and type at run time.
class TestSearchText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void splitsWords_data()
    {
        // An expected list is exact in order and length, so a stray empty word between two
        // separators or at either end would fail a row.
        QTest::addColumn<QString>("keyword");
        QTest::addColumn<QStringList>("words");
        QTest::newRow("spaces") << "Xi'an Lao HU" << QStringList{"Xi'an", "Lao", "HU"};
        QTest::newRow("ideographic space and a tab")
            << u"猫\u3000\u3000老鼠\t米"_qs << QStringList{"猫", "老鼠", "米"};
        QTest::newRow("a no-break space at the end") << u"老虎\u00a0"_qs << QStringList{"老虎"};
        QTest::newRow("spaces around one word") << " 猫 " << QStringList{"猫"};
        QTest::newRow("full-width punctuation")
            << "猫，老鼠、米。" << QStringList{"猫", "老鼠", "米"};
        // Two dashes in a row part the halves once; no empty word comes from between them.
        QTest::newRow("a dash between the halves")
            << "外甥打灯笼——照旧" << QStringList{"外甥打灯笼", "照旧"};
        QTest::newRow("ASCII punctuation") << "猫,老鼠;米!" << QStringList{"猫", "老鼠", "米"};
        // The wildcards of LIKE, _ and %, are the exception among punctuation: were they
        // separators, a word could not carry a pattern.
        QTest::newRow("wildcards stay in words") << "皇_ 阿%能" << QStringList{"皇_", "阿%能"};
        // Separators alone give an empty list, not a list of one empty word, which a search would
        // find everywhere.
        QTest::newRow("nothing but separators") << " ，" << QStringList{};
        // What a keyword carries when it is pasted.
        const QStringList saying{"猪八戒照镜子"};
        QTest::newRow("curly quotes") << "“猪八戒照镜子”" << saying;
        QTest::newRow("title brackets") << "《猪八戒照镜子》" << saying;
        QTest::newRow("corner brackets") << "「猪八戒照镜子」" << saying;
        // An invisible character inside a word is dropped without splitting it, unlike the visible
        // blanks above: the saying must come back as one word, not as 猪八戒 and 照镜子.
        QTest::newRow("a zero-width space") << u"猪八戒\u200b照镜子"_qs << saying;
        QTest::newRow("a combining mark on a han character") << u"猪八\u0301戒照镜子"_qs << saying;
        QTest::newRow("an emoji") << u"猪八戒照镜子\U0001F602"_qs << saying;
        QTest::newRow("an emoji with a skin tone and a joiner")
            << u"\U0001F44D\U0001F3FD\u200d猪八戒照镜子\uFE0F"_qs << saying;
        // Marks are dropped from han characters but must survive on letters, because in pinyin lü
        // and lu are different syllables.
        QTest::newRow("a mark on a letter stays") << u"lu\u0308"_qs << QStringList{u"lü"_qs};
        // The full-width ８ comes back as the ASCII 8, so a keyword typed in either width asks for
        // the same text.
        QTest::newRow("full-width digits") << "阿拉伯数字８" << QStringList{"阿拉伯数字8"};
        const QStringList halves{"猪八戒照镜子", "里外不是人"};
        // Each separator must give the same two halves, whether it is one character or a run such
        // as …… or "...". The separator goes into the row's name so that a failure shows which one
        // was at fault.
        for (const char16_t* between : {u"～", u"~", u"……", u"―", u"－", u"─", u"——", u"—", u"-",
                                        u"--", u"：", u"...", u"〜", u"⋯", u"\u00a0", u"\t"})
            QTest::addRow("%s between the halves", qPrintable(QStringView(between).toString()))
                << u"猪八戒照镜子"_qs + QString::fromUtf16(between) + u"里外不是人"_qs << halves;
        // Words repeated are kept once, at the place they were first seen: a comes before b
        // although the keyword also ends in a. The 2000 repeats also make sure that a long pasted
        // keyword shrinks to the few words it really asks for.
        QTest::newRow("a word said again asks once")
            << QString("a ").repeated(2000) + "b a" << QStringList{"a", "b"};
        // The straight and the curly apostrophe both stay inside the word and are not made alike,
        // so the two spellings count as different words and neither is removed as a repeat.
        QTest::newRow("apostrophes end syllables, not words")
            << u"xi'an xi’an"_qs << QStringList{"xi'an", u"xi’an"_qs};
    }

    void splitsWords()
    {
        QFETCH(QString, keyword);
        QFETCH(QStringList, words);
        // words() is given what cleaned() returns, so a row checks both steps together: width,
        // marks and invisible characters as well as the splitting.
        QCOMPARE(KeywordText::words(KeywordText::cleaned(keyword)), words);
    }

    void dropsALabel_data()
    {
        QTest::addColumn<QString>("keyword");
        QTest::addColumn<QStringList>("rest");
        // The label and its colon go, and what is left comes back already split into words, as the
        // next row shows with its two halves.
        QTest::newRow("full-width colon") << "歇后语：猪八戒照镜子" << QStringList{"猪八戒照镜子"};
        QTest::newRow("ASCII colon, words after")
            << "歇后语: 猪八戒照镜子——里外不是人" << QStringList{"猪八戒照镜子", "里外不是人"};
        // An empty list is the answer both when there is no label to drop and when nothing follows
        // one, so a caller needs to tell only empty from not empty.
        QTest::newRow("no colon") << "歇后语 猪八戒照镜子" << QStringList{};
        QTest::newRow("nothing after") << "歇后语：" << QStringList{};
        // Here two words come before the colon, so it does not end a label and nothing may be
        // dropped: otherwise 猪八戒 照镜子 would be lost from the search.
        QTest::newRow("a colon later") << "猪八戒 照镜子：里外" << QStringList{};
    }

    void dropsALabel()
    {
        QFETCH(QString, keyword);
        QFETCH(QStringList, rest);
        // The keyword goes in as typed, not through cleaned() first.
        QCOMPARE(KeywordText::unlabelled(keyword), rest);
    }

    void hearsCharacters_data()
    {
        QTest::addColumn<QString>("keyword");
        QTest::addColumn<QString>("expected"); // the text, the runs that sound like it marked
        QTest::newRow("one character by its sound") << "屐毛敲钟"
                                                    << "«鸡毛敲钟»";
        // 乌 and 误 are both wu, while 车 and 了 are the same characters on both sides. The run starts
        // after 乘 and stops before 点, so only the characters that answer the keyword are marked.
        QTest::newRow("among other characters") << "车乌了"
                                                << "乘«车误了»点";
        // 乘 is read cheng or sheng, and 生 only sheng: a character is heard when any of its
        // readings agrees, not just the first. The next row is the same from the text's side, with
        // 石 read shi or dan.
        QTest::newRow("the keyword's polyphone, its other reading") << "乘"
                                                                    << "«生»";
        QTest::newRow("the text's polyphone, its other reading") << "蛋"
                                                                 << "«石»头";
        QTest::newRow("simplified") << "雞毛"
                                    << "«鸡毛»";
        // The first three characters agree, but 门 does not sound like 钟, so nothing is marked: a
        // keyword is found whole or not at all.
        QTest::newRow("every character must sound like it") << "屐毛敲钟"
                                                            << "鸡毛敲门";
        // 屐 is ji and 七 is qi. Only tones are ignored, so syllables that are merely close do not
        // count.
        QTest::newRow("tones aside, the letters must agree") << "屐"
                                                             << "七";
    }

    void hearsCharacters()
    {
        QFETCH(QString, keyword);
        QFETCH(QString, expected);
        // The shared readings are const, so a copy is made to take three more characters. They are
        // wanted here alone and stay out of the tables the other tests use.
        auto readings = std::make_shared<PinyinReadings>(*fixtureReadings());
        readings->insert(U'生', u"sheng");
        readings->insert(U'蛋', u"dan");
        readings->insert(U'七', u"qi");
        const auto matcher =
            SoundMatcher::fromKeyword(keyword, readings, fixtureTables().simplified);
        // fromKeyword gives a null pointer for a keyword it cannot hear, so this check must come
        // before the matcher is used.
        QVERIFY(matcher);
        const QString text = unmarked(expected);
        const CodePoints points(QByteArrayView(text.toUtf8()));
        // A row without guillemets is equal to its unmarked text, which makes it a row that must
        // not match. matches() is given code points read from UTF-8 and spans() code points read
        // from UTF-16, so both ways of building them are covered.
        QCOMPARE(matcher->matches(points.points()), expected != text);
        QCOMPARE(markedSpans(text, matcher->spans(CodePoints(text))), expected);
    }

    void hearsOnlyCharactersWithReadings()
    {
        const SearchTables tables = fixtureTables();
        // One letter is enough to refuse a keyword, even beside 屐, which has a reading. Characters
        // without readings refuse it only when there is nothing else: 火星 gives no matcher, but 火屐
        // does, through 屐.
        QVERIFY(!SoundMatcher::fromKeyword(u"屐mao", tables.readings, tables.simplified));
        QVERIFY(!SoundMatcher::fromKeyword(u"火星", tables.readings, tables.simplified));
        QVERIFY(SoundMatcher::fromKeyword(u"火屐", tables.readings, tables.simplified));
    }

    void readsPuns_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("pun"); // empty: none
        // The characters in brackets take the place of as many characters just before them: one in
        // brackets, 舅, replaces 旧. With two, as in the next row, 捣煤 replaces 倒霉.
        QTest::newRow("one character") << "照旧（舅）"
                                       << "照舅";
        QTest::newRow("two characters") << "倒霉（捣煤）"
                                        << "捣煤";
        QTest::newRow("inside a line") << "想投机（偷鸡）了"
                                       << "想偷鸡了";
        // Each bracket is read on its own and the text between them is kept: 画 replaces 话 in both
        // places and 里有 stays.
        QTest::newRow("twice") << "话（画）里有话（画）"
                               << "画里有画";
        // Only the first bracket is a pun. The note after it stays in the reading, brackets and
        // all, instead of making the whole text no pun.
        QTest::newRow("a note after the pun") << "难浇（交）（比喻难处）"
                                              << "难交（比喻难处）";
        QTest::newRow("ASCII brackets") << "不怕(爬)"
                                        << "不爬";
        // The character before the bracket takes two UTF-16 units. Replacing a single unit would
        // leave half a surrogate pair in front of 二, so the count must be in characters.
        QTest::newRow("beyond the first plane") << "一\U00020000（二）"
                                                << "一二";
        QTest::newRow("a note") << "抬不起头来（比喻受压制。）" << QString();
        QTest::newRow("a spelling") << "走（zou）" << QString();
        // Two characters in brackets have only one before them to replace, so there is nothing
        // they could stand for.
        QTest::newRow("more characters than before") << "不（不怕）" << QString();
        // Four characters follow four, so equal length alone does not make a pun.
        QTest::newRow("a phrase, not a pun") << "小题大作（大材小用）" << QString();
        QTest::newRow("right after another bracket") << "走（zou）（走）" << QString();
        QTest::newRow("never closed") << "犟（ji" << QString();
    }

    void readsPuns()
    {
        QFETCH(QString, text);
        QFETCH(QString, pun);
        const PunReading reading(text);
        // A text that is no pun must also give an empty reading, so the one column decides both
        // checks.
        QCOMPARE(reading.isPun(), !pun.isEmpty());
        QCOMPARE(reading.text(), pun);
    }

    void findsLikeSpans_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("expected"); // the text, the matched runs marked
        // The pattern is looked for anywhere in the text and needs no % around it, unlike a bare
        // LIKE, which has to match the whole text.
        QTest::newRow("literal") << "皇帝"
                                 << "阿斗当«皇帝»";
        QTest::newRow("no match") << "皇帝"
                                  << "软弱无能";
        // SQLite's LIKE ignores case for ASCII letters only, by default. The rule has to do the
        // same, which is why ä does not find Ä in the next row.
        QTest::newRow("ASCII letters in either case") << "abc"
                                                      << "x«ABC»x";
        QTest::newRow("other letters exactly") << "ä"
                                               << "Ä";
        QTest::newRow("underscore is one character") << "皇_"
                                                     << "阿斗当«皇帝»";
        QTest::newRow("underscore needs a character") << "帝_"
                                                      << "阿斗当皇帝";
        QTest::newRow("underscore beyond the first plane") << "一_二"
                                                           << "«一\U00020000二»";
        QTest::newRow("percent inside spans the run") << "阿%帝"
                                                      << "«阿斗当皇帝»";
        QTest::newRow("a run of percent is one") << "阿%%%%%帝"
                                                 << "«阿斗当皇帝»";
        QTest::newRow("percent at the ends adds nothing") << "%%皇帝%"
                                                          << "阿斗当«皇帝»";
        // Such a pattern matches any text, yet there is no particular run to show, so a match does
        // not always come with a mark.
        QTest::newRow("only percent marks nothing") << "%%"
                                                    << "阿斗";
        // From the first a the run ends at the nearest b, giving a1b and not a1b2b. The search
        // goes on after that run, passes over 2b, which has no a, and then finds ab.
        QTest::newRow("shortest from each start") << "a%b"
                                                  << "«a1b»2b «ab»";
        // Five letters hold two separate pairs. The next search starts after the end of a match,
        // so the last a is left without a partner.
        QTest::newRow("each match, none overlapping") << "aa"
                                                      << "«aa»«aa»a";
        QTest::newRow("parts in order") << "b%a"
                                        << "a1b";
        QTest::newRow("apostrophe is plain text") << "'s"
                                                  << "老王«'s» 店";
    }

    void findsLikeSpans()
    {
        QFETCH(QString, pattern);
        QFETCH(QString, expected);
        const QString text = unmarked(expected);
        QCOMPARE(markedSpans(text, LikePattern(pattern).spans(CodePoints(text))), expected);
    }

    // The rule matches where the engine's own LIKE does, and marks some run wherever
    // it does (the pattern being more than % alone).
    void likeAgreesWithTheEngine_data() { findsLikeSpans_data(); }

    // Uses the rows of findsLikeSpans again, so a case added there is checked against SQLite as
    // well.
    void likeAgreesWithTheEngine()
    {
        QFETCH(QString, pattern);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("like.db"));
        // An empty file is a valid, empty SQLite database, so the database has a file to open. The
        // temporary QFile closes it at the end of this statement, before SQLite opens it.
        QFile(path).open(QIODevice::WriteOnly);
        Sqlite::Database db;
        QVERIFY(db.open(path));
        Sqlite::Statement like;
        QVERIFY(like.prepare(db, u"select ?1 like ?2"));
        const QString text = unmarked(expected);
        // In the query ?1 is the text and ?2 the pattern. LIKE must match the whole text, so a %
        // is put on either side to make it search anywhere, as the rule does by itself.
        QVERIFY(like.bindAll({text, u'%' + pattern + u'%'}));
        QCOMPARE(like.step(), Sqlite::Statement::Step::Row);
        const bool engineFinds = like.columnInt64(0) == 1;
        const LikePattern rule(pattern);
        QCOMPARE(rule.matches(CodePoints(text).points()), engineFinds);
        // The rule can be asked with code points or with UTF-8 directly, and the two must not give
        // different answers.
        QCOMPARE(rule.matchesUtf8(text.toUtf8()), engineFinds);
        // Patterns of % alone are set apart because they match without marking: for %% and 阿斗 the
        // engine finds a match though the expected text has no guillemet. For every other pattern
        // the marks and the engine's answer must agree.
        const bool onlyPercent = pattern.count(u'%') == pattern.size();
        QCOMPARE(engineFinds, onlyPercent || expected.contains(u'«'));
    }

    void foldsToSimplified()
    {
        const SimplifiedForms forms = fixtureTables().simplified;
        // 微 has no entry in the table and passes through unchanged; so do the space and the
        // two-unit character in the next line.
        QCOMPARE(KeywordText::simplified(u"顯微鏡", forms), u"显微镜"_qs);
        QCOMPARE(KeywordText::simplified(u"長\U00020000 江", forms), u"长\U00020000 江"_qs);
    }

    // Which rule finds a saying, tried in order: the first that does.
    void triesTheRulesInOrder_data()
    {
        QTest::addColumn<QString>("keyword");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<int>("match");
        QTest::newRow("as typed") << "老虎"
                                  << "老虎吃天"
                                  << "无处下口" << int(KeywordRules::Typed);
        // Both rules could find this saying, the letters hu in the first half and 虎 by pinyin in
        // the second. The earlier rule must win.
        QTest::newRow("letters as typed before pinyin") << "hu"
                                                        << "攥（hu）"
                                                        << "老虎" << int(KeywordRules::Typed);
        QTest::newRow("pinyin") << "laohu"
                                << "老虎吃天"
                                << "无处下口" << int(KeywordRules::TypedPinyin);
        QTest::newRow("a space the box does not show") << "老虎 "
                                                       << "老虎吃天"
                                                       << "无处下口" << int(KeywordRules::Cleaned);
        QTest::newRow("a no-break space in front") << u"\u00a0老虎"_qs << "老虎吃天"
                                                   << "无处下口" << int(KeywordRules::Cleaned);
        QTest::newRow("punctuation after pinyin") << "laohu，"
                                                  << "老虎吃天"
                                                  << "无处下口" << int(KeywordRules::CleanedPinyin);
        // Each word may be in a different half; together they must all be found.
        QTest::newRow("words, one in each half") << "猫，老鼠"
                                                 << "猫捉"
                                                 << "老鼠" << int(KeywordRules::Words);
        QTest::newRow("words, a saying written whole") << "外甥打灯笼——照旧"
                                                       << "外甥打灯笼"
                                                       << "照旧" << int(KeywordRules::Words);
        // The fixture folds 吒 to 咤, so the simplified word would be 哪咤, which the saying does not
        // contain. A word must therefore be tried as typed too, not only after folding.
        QTest::newRow("words, as typed though simplifying changes them")
            << "哪吒 闹海"
            << "哪吒闹海"
            << "翻江倒海" << int(KeywordRules::Words);
        QTest::newRow("words, simplified") << "心裡 老虎"
                                           << "心里有只老虎"
                                           << "" << int(KeywordRules::Words);
        QTest::newRow("words in pinyin") << "waisheng denglong"
                                         << "外甥打灯笼"
                                         << "照旧" << int(KeywordRules::Words);
        // 猫 is in the first half but 老虎 is in neither, and one word missing is enough for the
        // saying not to be found.
        QTest::newRow("words, each must be found") << "猫 老虎"
                                                   << "猫捉"
                                                   << "老鼠" << int(KeywordRules::NoMatch);
        QTest::newRow("simplified") << "心裡"
                                    << "心里有数"
                                    << "" << int(KeywordRules::Simplified);
        QTest::newRow("simplified, trimmed") << "顯微鏡 "
                                             << "显微镜"
                                             << "" << int(KeywordRules::Simplified);
        QTest::newRow("the pun as written") << "照舅"
                                            << "外甥打灯笼"
                                            << "照旧（舅）" << int(KeywordRules::Pun);
        // The table holds 照旧（舅） only as a punch line. Here it is the first half, and the second
        // half ends in 了, so the pun rule finds nothing. The keyword is then heard in 照旧, as 舅 and
        // 旧 are both jiu.
        QTest::newRow("a punch line the table does not hold: by sound")
            << "照舅"
            << "照旧（舅）"
            << "照旧（舅）了" << int(KeywordRules::Sound);
        QTest::newRow("as written before the pun") << "照旧"
                                                   << "外甥打灯笼"
                                                   << "照旧（舅）" << int(KeywordRules::Typed);
        QTest::newRow("by sound") << "屐毛敲钟"
                                  << "鸡毛敲钟"
                                  << "不想（响）" << int(KeywordRules::Sound);
        QTest::newRow("by sound, trimmed") << "屐毛敲钟 "
                                           << "鸡毛敲钟"
                                           << "不想（响）" << int(KeywordRules::Sound);
        QTest::newRow("simplified before sound") << "雞毛"
                                                 << "鸡毛敲钟"
                                                 << "" << int(KeywordRules::Simplified);
        // zu is taken for zhu, the reading of 猪; the other syllables are spelled exactly.
        QTest::newRow("fuzzy pinyin") << "zubajie"
                                      << "猪八戒照镜子"
                                      << "" << int(KeywordRules::Fuzzy);
        QTest::newRow("one slip") << "laohuu"
                                  << "老虎吃天"
                                  << "无处下口" << int(KeywordRules::Slip);
        // Two differences are allowed together here: zu for zhu, which the fuzzy spelling accepts,
        // and the extra a at the end, which is the one slip.
        QTest::newRow("a slip on fuzzy pinyin") << "zubajiea"
                                                << "猪八戒"
                                                << "猪八戒" << int(KeywordRules::Slip);
        // laohu with its o left out is also one slip, but the keyword has only four letters, and
        // so short a word would come close to too many others.
        QTest::newRow("no slip in under five letters") << "lahu"
                                                       << "老虎吃天"
                                                       << "" << int(KeywordRules::NoMatch);
        // Each word could be found alone, 屐毛 by sound and zubajie by fuzzy pinyin. With several
        // words those rules are not tried, so the result is no match.
        QTest::newRow("several words: none of the rules for one")
            << "屐毛 zubajie"
            << "鸡毛猪八戒"
            << "" << int(KeywordRules::NoMatch);
        QTest::newRow("nothing") << "火星人"
                                 << "老虎吃天"
                                 << "无处下口" << int(KeywordRules::NoMatch);

        // What a keyword carries that no saying does.
        const auto tiger = [](const char* name, const QString& keyword, int match) {
            // These rows share one saying, so only the keyword and the rule expected to find it
            // change from row to row.
            QTest::newRow(name) << keyword << "老虎吃天"
                                << "无处下口" << match;
        };
        tiger("quotes", u"“老虎吃天”"_qs, KeywordRules::Cleaned);
        tiger("a label", u"歇后语：老虎吃天"_qs, KeywordRules::Unlabelled);
        // Once the label is gone the rest still has to be split at the tilde. The result is named
        // after the label, not after the words.
        tiger("a label before the halves", u"歇后语:老虎吃天～无处下口"_qs,
              KeywordRules::Unlabelled);
        tiger("a tilde between the halves", u"老虎吃天～无处下口"_qs, KeywordRules::Words);
        tiger("a horizontal bar between the halves", u"老虎吃天―无处下口"_qs, KeywordRules::Words);
        tiger("a zero-width space", u"老虎\u200b吃天"_qs, KeywordRules::Cleaned);
        tiger("an emoji", u"老虎吃天\U0001F602"_qs, KeywordRules::Cleaned);
        // Neither half holds the whole keyword, so it can only be found in the two halves joined.
        // In the next row 吃天 ends the first half and 无处 starts the second.
        tiger("the halves run together", u"老虎吃天无处下口"_qs, KeywordRules::Cleaned);
        tiger("across the join", u"吃天无处"_qs, KeywordRules::Cleaned);
        tiger("across the join, with a wildcard", u"天_处"_qs, KeywordRules::Cleaned);
        // Its one character typed exactly is in the second half alone.
        tiger("across the join, the wildcard first", u"_无处"_qs, KeywordRules::Cleaned);
        QTest::newRow("a wildcard after a letter in the other case")
            << "H_"
            << "攥（hu）"
            << "" << int(KeywordRules::Typed);
        tiger("pinyin spelled with a space after", u"laohu "_qs, KeywordRules::CleanedPinyin);
        // 長 folds to 长, and only then can the keyword be read as a character followed by pinyin,
        // so the match counts as simplified and not as pinyin.
        QTest::newRow("a traditional character folded among pinyin")
            << u"長jiang"_qs << "长江"
            << "" << int(KeywordRules::Simplified);
        QTest::newRow("full-width digits") << u"数字８"_qs << "阿拉伯数字8字分家"
                                           << "" << int(KeywordRules::Cleaned);
        // What the collection carries that no person types.
        QTest::newRow("a half read without its brackets")
            << "横行霸道"
            << "属螃蟹的"
            << "横行霸（八）道" << int(KeywordRules::Unbracketed);
        // Leaving out the bracket with its contents turns a（x）b into ab, which AB finds because
        // ASCII case is still ignored.
        QTest::newRow("without its brackets, letters in the other case")
            << "AB"
            << "a（x）b"
            << "" << int(KeywordRules::Unbracketed);
        QTest::newRow("without two brackets") << "亲上加亲"
                                              << "亲（青）上加亲（青）"
                                              << "" << int(KeywordRules::Unbracketed);
        // Read as written, the half is only a character off: no bracket is left out.
        QTest::newRow("an unclosed bracket stays") << "扬长而"
                                                   << "扬长（场而去"
                                                   << "" << int(KeywordRules::Near);
        // The keyword spells 落在其中, the reading the pun table gives. As written the half starts
        // with 乐, read le or yue, which luo does not spell.
        QTest::newRow("the pun's own pinyin") << "luozaiqizhong"
                                              << "幸福"
                                              << "乐（落）在其中" << int(KeywordRules::TypedPinyin);
        QTest::newRow("the pun's pinyin, initials")
            << "waihuang"
            << "卖杂货的"
            << "外行（黄）" << int(KeywordRules::TypedPinyin);
        QTest::newRow("the pun's pinyin, fuzzy") << "luozaiqizong"
                                                 << "幸福"
                                                 << "乐（落）在其中" << int(KeywordRules::Fuzzy);
        // The same text and keyword as in the pun's row, but in the first half, where brackets are
        // not read as a pun.
        QTest::newRow("a riddle's brackets are no pun") << "luozaiqizhong"
                                                        << "乐（落）在其中"
                                                        << "" << int(KeywordRules::NoMatch);
    }

    void triesTheRulesInOrder()
    {
        QFETCH(QString, keyword);
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(int, match);
        const KeywordRules rules(keyword, fixtureTables());
        QCOMPARE(int(rules.match(first.toUtf8(), second.toUtf8())), match);
    }

    void triesNoRuleAfterAListFound()
    {
        const KeywordRules rules(u"屐毛敲钟", fixtureTables());
        const QByteArray saying = QByteArray("鸡毛敲钟");
        // The same saying and keyword are asked twice, and only the group of rules allowed
        // changes. Sound finds it when its own group is given; with the group of Pun it must not
        // be tried, though it would match.
        QCOMPARE(rules.match(saying, {}, KeywordRules::group(KeywordRules::Sound)),
                 KeywordRules::Sound);
        QCOMPARE(rules.match(saying, {}, KeywordRules::group(KeywordRules::Pun)),
                 KeywordRules::NoMatch);
    }

    // Of two sayings one rule finds, the closer ranks first: each row's sayings are
    // given as first half, second half.
    void ranksTheCloserFirst_data()
    {
        QTest::addColumn<QString>("keyword");
        QTest::addColumn<QStringList>("closer");
        QTest::addColumn<QStringList>("farther");
        QTest::addColumn<int>("match");
        const int pinyin = KeywordRules::TypedPinyin;
        QTest::newRow("a whole half before one it starts")
            << "changjiang" << QStringList{"长江", ""} << QStringList{"长江后浪", ""} << pinyin;
        // Where the keyword stands in its half counts for more than which half it is in: the
        // closer saying has it in the second half, the farther one in the first.
        QTest::newRow("starting a half before inside one")
            << "changjiang" << QStringList{"", "长江后浪"} << QStringList{"看长江", ""} << pinyin;
        // an is the whole reading of 安, but for 阿牛 it is a and only the first letter of niu.
        QTest::newRow("whole syllables before initials")
            << "an" << QStringList{"安", ""} << QStringList{"阿牛", ""} << pinyin;
        QTest::newRow("a common reading before a rare one")
            << "hang" << QStringList{"航", ""} << QStringList{"行", ""} << pinyin;
        QTest::newRow("simplified, a whole half first")
            << "顯微鏡" << QStringList{"显微镜", ""} << QStringList{"用显微镜", ""}
            << int(KeywordRules::Simplified);
        QTest::newRow("a pun, a whole half first")
            << "照舅" << QStringList{"", "照旧（舅）"} << QStringList{"", "一切照旧（舅）"}
            << int(KeywordRules::Pun);
        // 毛 is typed exactly in 鸡毛, so only 屐 is matched by sound. In 鸡猫 both characters are,
        // which makes one against two.
        QTest::newRow("fewer characters by sound first")
            << "屐毛" << QStringList{"鸡毛", ""} << QStringList{"鸡猫", ""}
            << int(KeywordRules::Sound);
        // 鐘 folds to 钟, so the first saying holds the character itself in its simplified form,
        // while 中 only shares the sound zhong.
        QTest::newRow("a simplified form before a sound")
            << "屐鐘" << QStringList{"鸡钟", ""} << QStringList{"鸡中", ""}
            << int(KeywordRules::Sound);
        QTest::newRow("a sound by a common reading before a rare one")
            << "航船" << QStringList{"杭船", ""} << QStringList{"行船", ""}
            << int(KeywordRules::Sound);
        // 石 is shi exactly and 四 is si, so the closer saying needs one fuzzy syllable and the
        // farther one two.
        QTest::newRow("fewer fuzzy syllables first")
            << "shishi" << QStringList{"石四", ""} << QStringList{"四四", ""}
            << int(KeywordRules::Fuzzy);
        // zhubajei is zhubajie with two neighbouring letters exchanged, which counts as a single
        // slip.
        QTest::newRow("a slip, a whole half first")
            << "zhubajei" << QStringList{"猪八戒", ""} << QStringList{"", "看猪八戒"}
            << int(KeywordRules::Slip);
        QTest::newRow("words: each starting a half before inside one")
            << "猫 老鼠" << QStringList{"猫捉", "老鼠"} << QStringList{"小猫捉老鼠", ""}
            << int(KeywordRules::Words);
        // 猫 is inside a half in both sayings, so the difference comes from 老鼠, which is a whole
        // half in one and inside a half in the other.
        QTest::newRow("words: a whole half before one inside it")
            << "老鼠 猫" << QStringList{"老鼠", "见了猫"} << QStringList{"", "大老鼠见了猫"}
            << int(KeywordRules::Words);
        QTest::newRow("words as typed before simplified")
            << "心裡 老虎" << QStringList{"心裡有只老虎", ""} << QStringList{"心里有只老虎", ""}
            << int(KeywordRules::Words);
    }

    void ranksTheCloserFirst()
    {
        QFETCH(QString, keyword);
        QFETCH(QStringList, closer);
        QFETCH(QStringList, farther);
        QFETCH(int, match);
        const KeywordRules rules(keyword, fixtureTables());
        const KeywordRules::Rank near = rules.rank(closer[0].toUtf8(), closer[1].toUtf8());
        const KeywordRules::Rank far = rules.rank(farther[0].toUtf8(), farther[1].toUtf8());
        // Both sayings must first be found by the expected rule. Otherwise the comparison below
        // could succeed just because two different rules found them, and would say nothing about
        // the order within one rule.
        QCOMPARE(int(KeywordRules::matchOf(near)), match);
        QCOMPARE(int(KeywordRules::matchOf(far)), match);
        // A lower rank is a closer match. Both ranks are shown in hexadecimal when the check
        // fails.
        QVERIFY2(near < far,
                 qPrintable(QString::number(near, 16) + u' ' + QString::number(far, 16)));
    }

    void marksWhatTheNewRulesMatched_data()
    {
        QTest::addColumn<QString>("keyword");
        QTest::addColumn<int>("match");
        QTest::addColumn<bool>("punchLine");
        QTest::addColumn<QString>("expected"); // the text, the marked runs marked
        // The match is made in the reading 照舅 but shown in the text as written, so each character
        // is traced back to its place: 舅 is marked inside the brackets and 旧, which it replaces,
        // is not.
        QTest::newRow("a pun, where it is written")
            << "照舅" << int(KeywordRules::Pun) << true << "«照»旧（«舅»）";
        QTest::newRow("a pun of two characters")
            << "煤" << int(KeywordRules::Pun) << true << "倒霉（捣«煤»）";
        QTest::newRow("no pun, no marks") << "照舅" << int(KeywordRules::Pun) << true << "照旧";
        QTest::newRow("a riddle's brackets, no pun marks")
            << "照舅" << int(KeywordRules::Pun) << false << "照旧（舅）";
        QTest::newRow("the pun's pinyin")
            << "luozaiqizhong" << int(KeywordRules::TypedPinyin) << true << "乐（«落»）«在其中»";
        QTest::newRow("a riddle's pinyin, as written")
            << "luozaiqizhong" << int(KeywordRules::TypedPinyin) << false << "乐（落）在其中";
        // The run 横行霸道 is broken by the bracket in the written text, so it is marked in two parts
        // and the character in brackets is left out.
        QTest::newRow("without brackets")
            << "横行霸道" << int(KeywordRules::Unbracketed) << true << "«横行霸»（八）«道»";
        QTest::newRow("by sound") << "屐毛" << int(KeywordRules::Sound) << false << "«鸡毛»敲钟";
        QTest::newRow("fuzzy") << "zubajie" << int(KeywordRules::Fuzzy) << false
                               << "«猪八戒»照镜子";
        QTest::newRow("a slip") << "zhubajei" << int(KeywordRules::Slip) << false
                                << "«猪八戒»照镜子";
        QTest::newRow("a traditional character among pinyin")
            << u"長jiang"_qs << int(KeywordRules::Simplified) << false << "«长江»后浪";
        QTest::newRow("a label") << u"歇后语：老虎"_qs << int(KeywordRules::Unlabelled) << false
                                 << "«老虎»吃天";
    }

    void marksWhatTheNewRulesMatched()
    {
        QFETCH(QString, keyword);
        QFETCH(int, match);
        QFETCH(bool, punchLine);
        QFETCH(QString, expected);
        const KeywordRules rules(keyword, fixtureTables());
        const QString text = unmarked(expected);
        // The highlight is asked for by group, so marks come from the rules of the group the match
        // belongs to.
        const KeywordHighlight highlight =
            rules.highlight(KeywordRules::group(KeywordRules::Match(match)));
        // The half has to be given because brackets are read as a pun only in the second one: the
        // same text and keyword are marked there and left plain in the first.
        QCOMPARE(markedSpans(text, highlight.spans(text, punchLine ? Half::Second : Half::First)),
                 expected);
    }

    void marksWhatTheRulesOfAGroupMatched()
    {
        // 鼠 is also part of 老鼠, so two words match on the same character. Their runs must come out
        // as one, without a mark inside another.
        const KeywordRules words(u"猫 鼠 老鼠", fixtureTables());
        const KeywordHighlight highlight =
            words.highlight(KeywordRules::group(KeywordRules::Words));
        QCOMPARE(markedSpans("猫捉老鼠", highlight.spans(u"猫捉老鼠", Half::First)),
                 u"«猫»捉«老鼠»"_qs);
        // Matching stops at the first rule that finds the saying, but highlighting applies the
        // whole group: the letters hu are marked as typed, and 虎 as well, by its pinyin.
        const KeywordRules pinyin(u"hu", fixtureTables());
        QCOMPARE(markedSpans("攥（hu）老虎", pinyin.highlight(KeywordRules::Group::AsTyped)
                                                 .spans(u"攥（hu）老虎", Half::First)),
                 u"攥（«hu»）老«虎»"_qs);
        // A highlight built from nothing is null and can still be asked for spans, which are then
        // empty.
        QVERIFY(KeywordHighlight().isNull());
        QVERIFY(KeywordHighlight().spans(u"猫捉老鼠", Half::First).isEmpty());
    }
};

// The tests need an application object but no window system. The .moc file has to be included here
// because a class with Q_OBJECT is defined in a source file and not in a header.
QTEST_GUILESS_MAIN(TestSearchText)
#include "tst_searchtext.moc"
