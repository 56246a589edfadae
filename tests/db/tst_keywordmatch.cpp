// The text side of the search: what kind of keyword was typed, which characters spell
// a pinyin keyword, the simplified form, and the matched part of a text.
#include "db/keywordmatch.h"
#include "db/sqlite.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace
{

// Readings as Unihan gives them, for the few characters the cases use; ，and 吃
// have none here, so they end a run.
std::shared_ptr<const PinyinReadings> fixtureReadings()
{
    // A character's readings are lower-case and parted by spaces, with ü written as v: 女 has nv
    // and ru.
    auto readings = std::make_shared<PinyinReadings>();
    // The keys are char32_t because one of the characters lies beyond the first plane and does not
    // fit in a single char16_t.
    const std::pair<char32_t, const char16_t*> table[] = {
        {U'银', u"yin"},         {U'行', u"hang heng xing"},
        {U'长', u"chang zhang"}, {U'江', u"jiang"},
        {U'显', u"xian"},        {U'微', u"wei"},
        {U'镜', u"jing"},        {U'女', u"nv ru"},
        {U'绿', u"lu lv"},       {U'吕', u"lv"},
        {U'老', u"lao"},         {U'虎', u"hu"},
        {U'\U00020000', u"he"},  {U'西', u"xi"},
        {U'安', u"an"},          {U'路', u"lu"},
    };
    for (const auto& [character, spelled] : table)
        readings->insert(character, QStringView(spelled));
    return readings;
}

// The spans, shown as marks around each in the text: "去«银行»取钱".
QString marked(const QString& text, const TextSpans& spans)
{
    QString result = text;
    // Works from the last span to the first, and puts in the closing mark before the opening one,
    // so that no insertion shifts an offset still to be used. For 去银行取钱 with a span at 1 of length
    // 2, » goes in at 3, then « at 1. The spans must be in text order and must not overlap.
    for (auto it = spans.crbegin(); it != spans.crend(); ++it) {
        result.insert(it->start + it->length, u'»');
        result.insert(it->start, u'«');
    }
    return result;
}

// The reverse of marked(), so one string in a data row gives both the input and the expected
// spans. The texts themselves therefore cannot contain these two marks.
QString unmarked(QString text)
{
    return text.remove(u'«').remove(u'»');
}

} // namespace

// Checks the matching on plain strings, with a small table of readings in place of the full one.
// The span tests compare marked text instead of offsets, which keeps the rows readable. Only the
// comparison with the engine's LIKE opens a database.
class TestKeywordMatch : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void classifiesKeywords_data()
    {
        QTest::addColumn<QString>("keyword");
        QTest::addColumn<bool>("pinyin");
        QTest::addColumn<QString>("letters");
        QTest::addColumn<QStringList>("words");
        QTest::newRow("letters") << "laohu" << true << "laohu" << QStringList{"laohu"};
        // The letters are lower-cased and joined without spaces or apostrophe, while the words
        // keep both their case and the apostrophe.
        QTest::newRow("case, spaces, apostrophe")
            << "Xi'an Lao HU" << true << "xianlaohu" << QStringList{"Xi'an", "Lao", "HU"};
        QTest::newRow("full-width space")
            << u"lao\u3000hu"_qs << true << "laohu" << QStringList{"lao", "hu"};
        // Apostrophes and spaces are allowed in pinyin, but at least one letter is needed.
        QTest::newRow("no letter") << "' '" << false << "" << QStringList{"'", "'"};
        QTest::newRow("digit") << "lao3" << false << "lao" << QStringList{"lao3"};
        // Only plain ASCII letters count as pinyin, so ü itself makes this an ordinary keyword; v
        // is the way to type it.
        QTest::newRow("ü typed as such") << "lü" << false << "l" << QStringList{"lü"};
        QTest::newRow("two words") << "猫 老鼠" << false << "" << QStringList{"猫", "老鼠"};
        // Two separators in a row must not produce an empty word between them.
        QTest::newRow("ideographic space and a tab")
            << u"猫\u3000\u3000老鼠\t米"_qs << false << "" << QStringList{"猫", "老鼠", "米"};
        QTest::newRow("spaces around one word") << " 猫 " << false << "" << QStringList{"猫"};
        QTest::newRow("wildcards stay in words")
            << "皇_ 阿%能" << false << "" << QStringList{"皇_", "阿%能"};
    }

    void classifiesKeywords()
    {
        QFETCH(QString, keyword);
        QFETCH(bool, pinyin);
        QFETCH(QString, letters);
        QFETCH(QStringList, words);
        QCOMPARE(KeywordMatch::isPinyin(keyword), pinyin);
        // The letters mean something only for a pinyin keyword, so that column is not compared in
        // the other rows.
        if (pinyin)
            QCOMPARE(QString::fromLatin1(KeywordMatch::pinyinLetters(keyword)), letters);
        QCOMPARE(KeywordMatch::words(keyword), words);
    }

    void spellsPinyin_data()
    {
        QTest::addColumn<QString>("keyword");
        QTest::addColumn<QString>("expected"); // the text, the spelling runs marked
        QTest::newRow("whole readings") << "yinhang"
                                        << "去«银行»取钱";
        QTest::newRow("first letters") << "yh"
                                       << "去«银行»取钱";
        // Each character may take its whole reading or just its first letter: xian is 显, w is 微
        // and j is 镜.
        QTest::newRow("whole and first letters") << "xianwj"
                                                 << "用«显微镜»看";
        QTest::newRow("first letters then whole") << "xwjing"
                                                  << "«显微镜»";
        QTest::newRow("a polyphone's one reading") << "changjiang"
                                                   << "«长江»";
        QTest::newRow("a polyphone's other reading") << "zhangjiang"
                                                     << "«长江»";
        QTest::newRow("a polyphone's third reading") << "xing"
                                                     << "银«行»";
        // After yin, the letters ha are more than the first letter of hang but less than all of
        // it, so 行 cannot take them.
        QTest::newRow("not a reading's start") << "yinha"
                                               << "银行";
        // The run must use up the keyword: yin and hang fit, but the x has no character left to
        // spell.
        QTest::newRow("letters left over") << "yinhangx"
                                           << "银行";
        QTest::newRow("ü as v") << "nv"
                                << "«女»";
        // The reading is lv, and a typed u is accepted for its v. The reverse does not hold, as
        // the case of 路 shows.
        QTest::newRow("ü as u") << "lu"
                                << "«吕»布";
        QTest::newRow("a plain u is not typed v") << "lv"
                                                  << "路";
        QTest::newRow("ü reading typed v") << "lvjiang"
                                           << "«绿江»";
        // The comma has no reading, so y and h cannot be taken from either side of it.
        QTest::newRow("a character without readings ends a run") << "yh"
                                                                 << "银，行";
        QTest::newRow("one character alone") << "y"
                                             << "«银»，«银»";
        QTest::newRow("every run that spells it") << "lh"
                                                  << "«老虎»吃«老虎»";
        // Runs start at the first and at the second character and share the middle one, so they
        // come back as one span of three.
        QTest::newRow("overlapping runs merged") << "xx"
                                                 << "«西西西»";
        // This character takes two UTF-16 units, and the marks have to fall outside the pair, not
        // between its halves.
        QTest::newRow("beyond the first plane") << "he"
                                                << "一«\U00020000»一";
        // Five letters fourteen times make 70, more than a 64-bit word could hold with one bit for
        // each offset.
        QTest::newRow("more letters than a word of offsets")
            << QString("laohu").repeated(14) << "吃«" + QString("老虎").repeated(14) + "»";
    }

    void spellsPinyin()
    {
        QFETCH(QString, keyword);
        QFETCH(QString, expected);
        const PinyinMatcher matcher(KeywordMatch::pinyinLetters(keyword), fixtureReadings());
        const QString text = unmarked(expected);
        // Marks in the expected text mean a match, so a row without any is a case that must not be
        // found.
        const bool found = expected != text;
        QCOMPARE(matcher.matches(text), found);
        // The same question asked of UTF-8 bytes must get the same answer as on the QString.
        QCOMPARE(matcher.matchesUtf8(text.toUtf8()), found);
        QCOMPARE(marked(text, matcher.spans(text)), expected);
    }

    void findsLikeSpans_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("expected"); // the text, the matched runs marked
        QTest::newRow("literal") << "皇帝"
                                 << "阿斗当«皇帝»";
        QTest::newRow("no match") << "皇帝"
                                  << "软弱无能";
        QTest::newRow("ASCII letters in either case") << "abc"
                                                      << "x«ABC»x";
        // SQLite's built-in LIKE ignores case for ASCII letters only, and the spans have to follow
        // it.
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
        // Taken literally, a % at either end would stretch the mark over the rest of the text.
        QTest::newRow("percent at the ends adds nothing") << "%%皇帝%"
                                                          << "阿斗当«皇帝»";
        QTest::newRow("only percent marks nothing") << "%%"
                                                    << "阿斗";
        // From the first a the match ends at the nearest b, giving a1b; the longest match would
        // have run on to the last b.
        QTest::newRow("shortest from each start") << "a%b"
                                                  << "«a1b»2b «ab»";
        // The search goes on after the end of a match: units 0 to 1, then 2 to 3, and the fifth a
        // is left alone. Pinyin runs, by contrast, may overlap and are merged.
        QTest::newRow("each match, none overlapping") << "aa"
                                                      << "«aa»«aa»a";
        QTest::newRow("apostrophe is plain text") << "'s"
                                                  << "老王«'s» 店";
    }

    void findsLikeSpans()
    {
        QFETCH(QString, pattern);
        QFETCH(QString, expected);
        const QString text = unmarked(expected);
        QCOMPARE(marked(text, KeywordMatch::likeSpans(text, pattern)), expected);
    }

    // The marks are where the engine's own LIKE finds the keyword: none where it finds
    // nothing, some wherever it finds it (the pattern being more than % alone).
    void likeSpansAgreeWithTheEngine_data() { findsLikeSpans_data(); }

    void likeSpansAgreeWithTheEngine()
    {
        QFETCH(QString, pattern);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("like.db"));
        // Creates an empty file to open, which SQLite accepts as a database without tables; the
        // query needs none.
        QFile(path).open(QIODevice::WriteOnly);
        Sqlite::Database db;
        QVERIFY(db.open(path));
        Sqlite::Statement like;
        QVERIFY(like.prepare(db, u"select ?1 like ?2"));
        // The first value is the text and the second the pattern, with % on both sides so that it
        // may match anywhere in the text.
        QVERIFY(like.bindAll({unmarked(expected), u'%' + pattern + u'%'}));
        QCOMPARE(like.step(), Sqlite::Statement::Step::Row);
        const bool engineFinds = like.columnInt64(0) == 1;
        // A pattern such as %% matches any text but gives nothing to mark, so the engine's yes is
        // expected there without marks.
        const bool onlyPercent = pattern.count(u'%') == pattern.size();
        QCOMPARE(engineFinds, onlyPercent || expected.contains(u'«'));
    }

    void foldsToSimplified()
    {
        const SimplifiedForms forms = {{U'顯', U'显'}, {U'鏡', U'镜'}, {U'長', U'长'}};
        // 微 has no entry in the table and must come through as it is.
        QCOMPARE(KeywordMatch::simplified(u"顯微鏡", forms), u"显微镜"_qs);
        // The pair of units beyond the first plane and the space must also survive, in their
        // places.
        QCOMPARE(KeywordMatch::simplified(u"長\U00020000 江", forms), u"长\U00020000 江"_qs);
    }

    void highlightsEachWordMerged()
    {
        // 鼠 lies inside 老鼠, so the two share one mark, and 猫 comes first because the spans follow
        // the text, not the order of the words.
        const KeywordHighlight words = KeywordHighlight::like({"老鼠", "猫", "鼠"});
        QCOMPARE(marked("猫捉老鼠", words.spans(u"猫捉老鼠")), u"«猫»捉«老鼠»"_qs);
        // A highlight made without words is null, and asking it for spans is still allowed and
        // gives none.
        QVERIFY(KeywordHighlight().isNull());
        QVERIFY(KeywordHighlight().spans(u"猫捉老鼠").isEmpty());
    }
};

// The tests work on strings and one small database, so no display is needed.
QTEST_GUILESS_MAIN(TestKeywordMatch)
#include "tst_keywordmatch.moc"
