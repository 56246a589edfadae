// A keyword of characters a character or two off a saying: which sayings hold it, which
// closer, and which characters matched.
#include "search/nearmatch.h"

#include "fixturereadings.h"
#include "markedspans.h"

#include <QtTest>

namespace
{

// The characters the cases use by sound: 登 sounds like 灯 and 燈, 身 like 参.
std::shared_ptr<const PinyinReadings> fixtureReadings()
{
    // The leading :: is needed: this function hides the shared helper of the same name, and an
    // unqualified call would find only this one, which takes no arguments.
    return ::fixtureReadings({
        {U'外', u"wai"},   {U'甥', u"sheng"},   {U'打', u"da"},           {U'灯', u"deng"},
        {U'登', u"deng"},  {U'笼', u"long"},    {U'竹', u"zhu"},          {U'篮', u"lan"},
        {U'水', u"shui"},  {U'人', u"ren"},     {U'参', u"shen can cen"}, {U'身', u"shen"},
        {U'生', u"sheng"}, {U'果', u"guo"},     {U'子', u"zi"},           {U'走', u"zou"},
        {U'看', u"kan"},   {U'了', u"le liao"}, {U'吃', u"chi"},          {U'鼠', u"shu"},
        {U'过', u"guo"},   {U'街', u"jie"},     {U'大', u"da dai"},       {U'桥', u"qiao"},
        {U'照', u"zhao"},  {U'旧', u"jiu"},     {U'燈', u"deng"},
    });
}

// Gives an empty optional for a keyword the matcher does not take, so callers check it before use.
// The map turns 燈 into 灯, its simplified form; the two also share the reading deng in the table
// above.
std::optional<NearMatcher> matcher(const QString& keyword)
{
    return NearMatcher::fromKeyword(keyword, fixtureReadings(), {{U'燈', U'灯'}});
}

} // namespace

// Qt Test runs each slot once per row of the slot named after it with _data. The keyword's length
// sets how many slips are allowed, and the later cases build on that: a keyword of four characters
// may be off by one, one of eight by two.
class TestNearMatch : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The rows sit on both sides of each limit: two characters give no matcher and three do, six
    // allow one slip and seven allow two, 64 are still taken and 65 are not. One letter or digit
    // among the characters is enough to refuse the keyword.
    void takesKeywordsOfCharacters_data()
    {
        QTest::addColumn<QString>("keyword");
        QTest::addColumn<int>("slips"); // 0: no matcher
        QTest::newRow("three characters") << "外甥打" << 1;
        QTest::newRow("six characters") << "外甥打灯笼了" << 1;
        QTest::newRow("seven characters, two slips") << "猪八戒吃人参果" << 2;
        QTest::newRow("two characters") << "外甥" << 0;
        QTest::newRow("letters") << "waisheng" << 0;
        QTest::newRow("characters and letters") << "外甥da" << 0;
        QTest::newRow("a digit") << "外甥3灯" << 0;
        QTest::newRow("64 characters") << QString(64, u'话') << 2;
        QTest::newRow("65 characters") << QString(65, u'话') << 0;
    }

    void takesKeywordsOfCharacters()
    {
        QFETCH(QString, keyword);
        QFETCH(int, slips);
        const std::optional<NearMatcher> made = matcher(keyword);
        // Zero in the slips column stands for no matcher at all, so the count is read only when
        // there is one; reading an empty optional would be undefined.
        QCOMPARE(made.has_value(), slips > 0);
        if (made)
            QCOMPARE(made->slips(), slips);
    }

    void findsSayingsASlipAway_data()
    {
        QTest::addColumn<QString>("keyword");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<bool>("found");
        // Four characters allow one slip, and it is spent on 打, which the saying has between 甥 and
        // 灯 and the keyword lacks.
        QTest::newRow("a character dropped") << "外甥灯笼"
                                             << "外甥打灯笼"
                                             << "" << true;
        QTest::newRow("a character added") << "外甥打大灯笼"
                                           << "外甥打灯笼"
                                           << "" << true;
        QTest::newRow("a character changed") << "外甥走灯笼"
                                             << "外甥打灯笼"
                                             << "" << true;
        // Swapped neighbours count as one slip. Counted as two changed characters, 打篮 for 篮打 would
        // go over the single slip that four characters allow.
        QTest::newRow("two neighbours swapped") << "竹打篮水"
                                                << "竹篮打水"
                                                << "" << true;
        // 水 and 竹 stand at opposite ends, so this is no swap of neighbours but two changed
        // characters, one more than four characters allow.
        QTest::newRow("two apart swapped") << "水篮打竹"
                                           << "竹篮打水"
                                           << "" << false;
        QTest::newRow("in the second half") << "人参果子"
                                            << "猪八戒吃"
                                            << "人参果" << true;
        // The end of the first half and the start of the second are read as one run: 灯笼 and then
        // 照旧 give the keyword with no slip at all.
        QTest::newRow("across the halves") << "灯笼照旧"
                                           << "外甥打灯笼"
                                           << "照旧" << true;
        // 登 matches 灯 through the shared reading deng at no cost, which leaves the one slip for
        // the missing 打. If the sound were a slip too, this would need two and fail.
        QTest::newRow("a sound is no slip") << "外甥登笼"
                                            << "看外甥打灯笼"
                                            << "" << true;
        // 燈 would be found here by its sound as well; the ranking row on simplified forms is the
        // one that tells the two ways apart.
        QTest::newRow("a simplified form is no slip") << "外甥燈笼"
                                                      << "外甥打灯笼"
                                                      << "" << true;
        QTest::newRow("two slips in six") << "外甥灯笼照"
                                          << "外甥打灯笼"
                                          << "" << false;
        // Eight characters allow two slips, and both are used: 生 (sheng) does not sound like 参
        // (shen, can, cen), and 子 has nothing to match.
        QTest::newRow("two slips in eight") << "猪八戒吃人生果子"
                                            << "猪八戒吃人参果"
                                            << "" << true;
        QTest::newRow("three slips in eight") << "猪八吃人生果子"
                                              << "猪八戒吃人参果"
                                              << "" << false;
        QTest::newRow("a half too short") << "外甥灯笼"
                                          << "外甥"
                                          << "" << false;
        // Three characters, 看了打, part the keyword's two pairs, and a single slip bridges only one
        // of them.
        QTest::newRow("the keyword's characters, apart") << "外甥灯笼"
                                                         << "外甥看了打灯笼"
                                                         << "" << false;
    }

    void findsSayingsASlipAway()
    {
        QFETCH(QString, keyword);
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(bool, found);
        const std::optional<NearMatcher> near = matcher(keyword);
        QVERIFY(near);
        const CodePoints firstPoints(first);
        const CodePoints secondPoints(second);
        // The yes-or-no answer and the closeness must agree on every row: a saying is found
        // exactly when its closeness is not Closeness::none.
        QCOMPARE(near->matches(firstPoints.points(), secondPoints.points()), found);
        QCOMPARE(near->closeness(firstPoints.points(), secondPoints.points()) != Closeness::none,
                 found);
    }

    // Each row's sayings are given as first half, second half.
    void ranksTheCloserFirst_data()
    {
        // Both lists need two entries, even when a half is empty, because the test reads entries 0
        // and 1 of each. The farther saying must still be a match, so a row needs two sayings
        // within the keyword's slips.
        QTest::addColumn<QString>("keyword");
        QTest::addColumn<QStringList>("closer");
        QTest::addColumn<QStringList>("farther");
        // The closer saying lacks only 子, one slip; the farther one also has 生 in place of 参, two
        // slips.
        QTest::newRow("fewer slips") << "猪八戒吃人参果子" << QStringList{"猪八戒吃人参果", ""}
                                     << QStringList{"猪八戒吃人生果", ""};
        // 身 is read shen like 参 and costs no slip, so only 子 counts there, while 生 adds a second
        // slip.
        QTest::newRow("a character that sounds alike before one that does not")
            << "猪八戒吃人参果子" << QStringList{"猪八戒吃人身果", ""}
            << QStringList{"猪八戒吃人生果", ""};
        // Each saying has one extra character after 外甥, so the slips are equal and only 登, matched
        // by sound, sets the farther one back.
        QTest::newRow("as typed before a sound")
            << "外甥灯笼" << QStringList{"外甥走灯笼", ""} << QStringList{"外甥打登笼", ""};
        QTest::newRow("a simplified form before a sound")
            << "外甥燈笼" << QStringList{"外甥打灯笼", ""} << QStringList{"外甥打登笼", ""};
        // Both sayings are whole halves of four characters, so neither place nor length decides,
        // only the kind of slip: 篮打 is a swap, 子 for 水 a change.
        QTest::newRow("a swap before a change")
            << "竹打篮水" << QStringList{"竹篮打水", ""} << QStringList{"竹打篮子", ""};
        QTest::newRow("a dropped character before a changed one")
            << "外甥灯笼" << QStringList{"外甥打灯笼", ""} << QStringList{"外甥走笼", ""};
        QTest::newRow("a dropped character before an added one")
            << "老鼠过大街" << QStringList{"老鼠过大长街", ""} << QStringList{"老鼠过街", ""};
        // Here 过 replaces 走 in the closer saying. In the farther one the keyword's 街 finds no
        // match, and 老鼠 stands two characters in, so the place settles the order.
        QTest::newRow("an added or a changed character: the start of a half first")
            << "老鼠走街" << QStringList{"老鼠过街", ""} << QStringList{"苏州老鼠走到", ""};
        QTest::newRow("the start of a half before inside")
            << "外甥灯笼" << QStringList{"外甥打灯笼了", ""} << QStringList{"看外甥打灯笼", ""};
        QTest::newRow("a whole half before its start")
            << "外甥灯笼" << QStringList{"外甥打灯笼", ""} << QStringList{"外甥打灯笼了", ""};
        // Both sayings need the same slip, the missing 打; the farther one is split after 外甥, so
        // its match runs over the join of the halves.
        QTest::newRow("the second half's start before across the halves")
            << "外甥灯笼" << QStringList{"看", "外甥打灯笼了"} << QStringList{"看外甥", "打灯笼"};
    }

    void ranksTheCloserFirst()
    {
        QFETCH(QString, keyword);
        QFETCH(QStringList, closer);
        QFETCH(QStringList, farther);
        const std::optional<NearMatcher> near = matcher(keyword);
        QVERIFY(near);
        const auto closeness = [&](const QStringList& saying) {
            return near->closeness(CodePoints(saying[0]).points(), CodePoints(saying[1]).points());
        };
        const quint64 nearer = closeness(closer);
        const quint64 further = closeness(farther);
        // A farther saying that is not found at all would make the comparison below meaningless,
        // so each row has to rank two real matches.
        QVERIFY(further != Closeness::none);
        QVERIFY2(nearer < further,
                 qPrintable(QString::number(nearer, 16) + u' ' + QString::number(further, 16)));
    }

    // The marks « and » in the expected text show the runs; the test strips them to get the text
    // it searches, so no row's text may contain them for its own sake. At most one of before and
    // after is filled.
    void marksWhatMatched_data()
    {
        QTest::addColumn<QString>("keyword");
        QTest::addColumn<QString>("before"); // the other half, when it comes first
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("after"); // the other half, when it comes after
        QTest::newRow("around a dropped character") << "外甥灯笼"
                                                    << ""
                                                    << "«外甥»打«灯笼»"
                                                    << "";
        QTest::newRow("not a changed character") << "老鼠走街"
                                                 << ""
                                                 << "«老鼠»过«街»"
                                                 << "";
        // The two swapped characters count as matched, so they join 竹 and 水 in one unbroken run.
        QTest::newRow("both swapped characters") << "竹打篮水"
                                                 << ""
                                                 << "«竹篮打水»"
                                                 << "";
        QTest::newRow("a character by sound") << "外甥登笼"
                                              << ""
                                              << "看«外甥»打«灯笼»"
                                              << "";
        // 外甥走笼 is within one slip too, but with a changed character, which ranks below the dropped
        // 打 of the second run. Only the better run is marked, even though the other one opens the
        // text.
        QTest::newRow("the closest run alone") << "外甥灯笼"
                                               << ""
                                               << "外甥走笼，«外甥»打«灯笼»"
                                               << "";
        QTest::newRow("across, the first half") << "灯笼照旧"
                                                << ""
                                                << "外甥打«灯笼»"
                                                << "照旧";
        QTest::newRow("across, the second half") << "灯笼照旧"
                                                 << "外甥打灯笼"
                                                 << "«照旧»"
                                                 << "";
        // Without 照旧 to read on into, the last two characters of the keyword match nothing, which
        // is two slips where four characters allow one. Nothing is marked.
        QTest::newRow("across, without the other half") << "灯笼照旧"
                                                        << ""
                                                        << "外甥打灯笼"
                                                        << "";
    }

    void marksWhatMatched()
    {
        QFETCH(QString, keyword);
        QFETCH(QString, before);
        QFETCH(QString, expected);
        QFETCH(QString, after);
        const std::optional<NearMatcher> near = matcher(keyword);
        QVERIFY(near);
        QString text = expected;
        text.remove(u'«').remove(u'»');
        const CodePoints beforePoints(before);
        const CodePoints afterPoints(after);
        // The text is one half and the two other arguments are what stands before and after it; an
        // empty one stands for no half on that side. The spans are given for the text alone, so a
        // match across the halves shows only its own part.
        QCOMPARE(markedSpans(text, near->spans(CodePoints(text), beforePoints.points(),
                                               afterPoints.points())),
                 expected);
    }
};

// Runs the cases without creating an application object; they need neither an event loop nor a
// window.
QTEST_APPLESS_MAIN(TestNearMatch)
#include "tst_nearmatch.moc"
