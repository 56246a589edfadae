// The pinyin walker alone: what a keyword typed in pinyin spells in a text, where and
// how closely, as fuzzy pinyin hears it and with one slip.
#include "search/pinyin.h"

#include "fixturereadings.h"
#include "markedspans.h"

#include <QtTest>

namespace
{

// The characters the cases use beyond the shared ones; ，and 吃 have none here, so
// they end a run.
std::shared_ptr<const PinyinReadings> fixtureReadings()
{
    // The :: reaches the shared helper, which the function of the same name here would otherwise
    // hide. Several readings in one string are parted by spaces, and the cases lean on this: 儿 has
    // only er, and 大 has da and dai but no de.
    return ::fixtureReadings({
        {U'子', u"zi"},     {U'四', u"si"},   {U'石', u"shi dan"}, {U'头', u"tou"},
        {U'车', u"che ju"}, {U'奶', u"nai"},  {U'牛', u"niu"},     {U'风', u"feng"},
        {U'筝', u"zheng"},  {U'航', u"hang"}, {U'兰', u"lan"},     {U'光', u"guang"},
        {U'加', u"jia"},    {U'阿', u"a e"},  {U'上', u"shang"},   {U'的', u"de di"},
        {U'大', u"da dai"}, {U'儿', u"er"},   {U'字', u"zi"},      {U'嗯', u"ng n"},
        {U'噷', u"hm xin"}, {U'元', u"yuan"}, {U'装', u"zhuang"},  {U'窗', u"chuang"},
        {U'一', u"yi"},     {U'无', u"wu"},   {U'所', u"suo"},     {U'获', u"huo"},
        {U'事', u"shi"},
    });
}

// The text is taken by value because remove() changes it in place; the caller's marked string
// stays as it was.
QString unmarked(QString text)
{
    return text.remove(u'«').remove(u'»');
}

// One walk answers whether the keyword is spelled, how closely and where: a text it
// finds has a closeness and runs, one it does not find neither; and the quick answer,
// from the text as the engine hands a saying over, agrees.
void compareWalk(const QString& keyword, PinyinMatcher::Spelling spelling, const QString& expected)
{
    // A failed check in here returns only from this helper. The calling test runs on, so code
    // placed after the call must not count on the checks having passed.
    const auto matcher = PinyinMatcher::fromKeyword(keyword, fixtureReadings(), spelling);
    QVERIFY(matcher);
    const QString text = unmarked(expected);
    // The expected string doubles as the answer: marks in it mean the keyword must be found and
    // show where, and a string without marks means it must not be found.
    const bool found = expected != text;
    const CodePoints points(text);
    const PinyinMatcher::Walk walk = matcher->walk(points.points());
    QCOMPARE(walk.found(), found);
    QCOMPARE(walk.closeness != Closeness::none, found);
    // The text goes through UTF-8 here and through QString above, so both ways of building the
    // code points are held to the same result.
    QCOMPARE(matcher->matches(CodePoints(QByteArrayView(text.toUtf8())).points()), found);
    QCOMPARE(markedSpans(text, matcher->spans(points)), expected);
}

} // namespace

// Nearly every case is a keyword and a text with marks, run through compareWalk. The spelling
// levels build on one another: exact pinyin, then fuzzy pinyin, then fuzzy pinyin with one slip.
class TestPinyin : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Every row here is run with exact spelling. A character can be spelled by a whole reading or
    // by its initial, the two can be mixed in one keyword, and the run of characters has to use up
    // all the letters.
    void spellsPinyin_data()
    {
        QTest::addColumn<QString>("keyword");
        QTest::addColumn<QString>("expected"); // the text, the spelling runs marked
        QTest::newRow("whole readings") << "yinhang"
                                        << "去«银行»取钱";
        QTest::newRow("first letters") << "yh"
                                       << "去«银行»取钱";
        // The letters divide as xian, w, j: one whole reading and then two initials.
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
        // ha is neither the whole of hang nor its initial, and a reading cut short does not count.
        QTest::newRow("not a reading's start") << "yinha"
                                               << "银行";
        // 银行 uses up yinhang, and the x that remains has no character to spell, so the whole
        // keyword fails instead of matching in part.
        QTest::newRow("letters left over") << "yinhangx"
                                           << "银行";
        QTest::newRow("ü as v") << "nv"
                                << "«女»";
        // A typed u is accepted for ü, but not the reverse: in the next row lv does not find 路,
        // whose reading has a plain u.
        QTest::newRow("ü as u") << "lu"
                                << "«吕»布";
        QTest::newRow("a plain u is not typed v") << "lv"
                                                  << "路";
        QTest::newRow("ü reading typed v") << "lvjiang"
                                           << "«绿江»";
        QTest::newRow("ü typed as such") << "lü"
                                         << "«吕»布";
        QTest::newRow("ü with a tone mark") << "lǚ"
                                            << "«吕»布";
        QTest::newRow("tone marks") << "lǎohǔ"
                                    << "«老虎»";
        QTest::newRow("tone numbers") << "lao3hu3"
                                      << "«老虎»";
        QTest::newRow("full-width letters") << "ｌａｏｈｕ"
                                            << "«老虎»";
        QTest::newRow("case, spaces and a hyphen") << "Lao-Hu"
                                                   << "«老虎»";
        // The apostrophe fixes the split as xi and an, which 西安 spells. 先 needs xian in one piece,
        // so it stays unmarked here, and the next row checks it alone.
        QTest::newRow("an apostrophe ends a syllable") << "xi'an"
                                                       << "«西安»先";
        QTest::newRow("no syllable across an apostrophe") << "xi'an"
                                                          << "先";
        QTest::newRow("without it, one syllable too") << "xian"
                                                      << "«先»";
        // zh is taken as one initial, so 猪八戒 matches as zh, b, j. The row after it shows that z
        // alone still stands for 猪.
        QTest::newRow("zh, ch, sh as initials") << "zhbj"
                                                << "«猪八戒»";
        QTest::newRow("z for zh as before") << "zbj"
                                            << "«猪八戒»";
        // bh is no initial, so the h would need a character of its own between 八 and 戒, and there
        // is none.
        QTest::newRow("h after an initial that has none") << "bhj"
                                                          << "猪八戒";
        QTest::newRow("characters and pinyin mixed") << "老hu"
                                                     << "«老虎»";
        QTest::newRow("pinyin and characters mixed") << "lao虎"
                                                     << "«老虎»";
        // 路 shares the l of 老, but a character typed as such is compared as a character, not by
        // its reading.
        QTest::newRow("a character stands only for itself") << "老hu"
                                                            << "路虎";
        // The comma has no reading, so 银 and 行 are not next to each other for the walker, and no
        // run reaches from one to the other.
        QTest::newRow("a character without readings ends a run") << "yh"
                                                                 << "银，行";
        QTest::newRow("one character alone") << "y"
                                             << "«银»，«银»";
        QTest::newRow("every run that spells it") << "lh"
                                                  << "«老虎»吃«老虎»";
        // The keyword fits at the first and second character and again at the second and third.
        // The two runs share the middle one and come back as a single span.
        QTest::newRow("overlapping runs merged") << "xx"
                                                 << "«西西西»";
        // The character takes two UTF-16 units in a QString, so the span has to cover both and the
        // text after it must not be shifted by one.
        QTest::newRow("beyond the first plane") << "he"
                                                << "一«\U00020000»一";
        // Fourteen times five letters make 70, more than the 64 bits of one word can hold.
        QTest::newRow("more letters than a word of offsets")
            << QString("laohu").repeated(14) << "吃«" + QString("老虎").repeated(14) + "»";
    }

    void spellsPinyin()
    {
        QFETCH(QString, keyword);
        QFETCH(QString, expected);
        compareWalk(keyword, PinyinMatcher::Spelling::Exact, expected);
    }

    // Pinyin needs at least one letter, so separators and tone numbers alone do not make a
    // matcher, nor do characters alone. One sign outside the alphabet spoils the keyword as a
    // whole: the diaeresis is taken on u, as in lü, but not on o or e.
    void tellsPinyinFromOtherKeywords_data()
    {
        QTest::addColumn<QString>("keyword");
        QTest::addColumn<bool>("pinyin");
        QTest::newRow("letters") << "laohu" << true;
        QTest::newRow("no letter") << "' 3" << false;
        QTest::newRow("characters alone") << "老虎" << false;
        QTest::newRow("a wildcard") << "lao%" << false;
        QTest::newRow("a letter not in pinyin's alphabet") << "laö" << false;
        QTest::newRow("a diaeresis on another letter") << "aë" << false;
    }

    void tellsPinyinFromOtherKeywords()
    {
        QFETCH(QString, keyword);
        QFETCH(bool, pinyin);
        QCOMPARE(PinyinMatcher::fromKeyword(keyword, fixtureReadings()).has_value(), pinyin);
    }

    // Fuzzy pinyin and one slip, each row beside the spelling before it, which must
    // not find what the row finds.
    void spellsWithSlack_data()
    {
        QTest::addColumn<QString>("keyword");
        QTest::addColumn<int>("spelling"); // PinyinMatcher::Spelling
        QTest::addColumn<QString>("expected");
        // The spelling travels through the table as an int and is cast back to the enum in the
        // test.
        const int fuzzy = int(PinyinMatcher::Spelling::Fuzzy);
        QTest::newRow("z for zh") << "zubajie" << fuzzy << "«猪八戒»";
        QTest::newRow("zh for z") << "zhi" << fuzzy << "«子»";
        QTest::newRow("s for sh") << "sitou" << fuzzy << "«石头»";
        QTest::newRow("sh for s") << "shi" << fuzzy << "«四»";
        QTest::newRow("c for ch") << "ce" << fuzzy << "«车»";
        // Only the first syllable needs the swap: lai is heard as nai, while niu matches as typed.
        QTest::newRow("l for n") << "lainiu" << fuzzy << "«奶牛»";
        QTest::newRow("n for l") << "nao" << fuzzy << "«老»";
        QTest::newRow("h for f") << "hengzheng" << fuzzy << "«风筝»";
        QTest::newRow("f for h") << "fu" << fuzzy << "老«虎»";
        // Fuzzy pinyin is not used up by one place in the keyword: fen is heard as feng and zhen
        // as zheng in the same run.
        QTest::newRow("en for eng, twice") << "fenzhen" << fuzzy << "«风筝»";
        QTest::newRow("an for ang") << "han" << fuzzy << "«航»";
        QTest::newRow("ang for an") << "lang" << fuzzy << "«兰»";
        QTest::newRow("in for ing") << "jin" << fuzzy << "«镜»";
        QTest::newRow("iang for ian") << "xiang" << fuzzy << "«显»";
        QTest::newRow("uan for uang") << "guan" << fuzzy << "«光»";
        QTest::newRow("initials too") << "ln" << fuzzy << "«奶牛»";
        // p and b are not among the pairs that are heard alike, so pa does not reach 八.
        QTest::newRow("no other pairs") << "pa" << fuzzy << "八";
        const int slip = int(PinyinMatcher::Spelling::OneSlip);
        QTest::newRow("a letter added") << "laohuu" << slip << "«老虎»";
        QTest::newRow("a letter added first") << "xlaohu" << slip << "«老虎»";
        QTest::newRow("a letter dropped") << "zhubaje" << slip << "«猪八戒»";
        QTest::newRow("a letter changed") << "zhubajia" << slip << "«猪八戒»";
        QTest::newRow("the first letter changed") << "xaohu" << slip << "«老虎»";
        QTest::newRow("two letters swapped") << "zhubajei" << slip << "«猪八戒»";
        // laohu becomes lahou when o and h trade places, and these belong to two different
        // syllables. The slip therefore has to be followed across the border between characters.
        QTest::newRow("two swapped across syllables") << "lahou" << slip << "«老虎»";
        // The fuzzy step does not use up the slip: zu is heard as zhu, and the swapped ei for ie
        // is the one slip.
        QTest::newRow("a slip and fuzzy pinyin") << "zubajei" << slip << "«猪八戒»";
        QTest::newRow("two slips") << "laohhuu" << slip << "老虎";
        // Two separate swaps, bu for ub and ei for ie, are one more than the single slip allowed.
        QTest::newRow("two swapped twice") << "zhbuajei" << slip << "猪八戒";
        // Six letters and twelve times five make 66, past one 64-bit word, with the slip, the
        // extra u, near the start. It has to be carried along through all the syllables that
        // follow.
        QTest::newRow("a slip in a keyword of 64 letters or more")
            << QStringLiteral("laohuu") + QStringLiteral("laohu").repeated(12) << slip
            << QStringLiteral("«%1»").arg(QStringLiteral("老虎").repeated(13));
        // The same 66 letters against a text that lacks the last 虎: besides the extra u, the
        // closing hu has nothing to spell it, so one slip is not enough.
        QTest::newRow("a slip in a keyword of 64 letters or more, a syllable short")
            << QStringLiteral("laohuu") + QStringLiteral("laohu").repeated(12) << slip
            << QStringLiteral("老虎").repeated(12) + QStringLiteral("老");
    }

    void spellsWithSlack()
    {
        QFETCH(QString, keyword);
        QFETCH(int, spelling);
        QFETCH(QString, expected);
        compareWalk(keyword, PinyinMatcher::Spelling(spelling), expected);
        // Subtracting one gives the next stricter level, which relies on the enum's values
        // standing in order of slack without gaps. Rows here therefore start at Fuzzy; Exact has
        // no level before it.
        const auto stricter = PinyinMatcher::fromKeyword(keyword, fixtureReadings(),
                                                         PinyinMatcher::Spelling(spelling - 1));
        QVERIFY(stricter);
        // Shows that the added slack is what finds the text. For rows that expect no match it
        // holds as well, since a stricter spelling finds no more than a looser one.
        QVERIFY(!stricter->matches(CodePoints(unmarked(expected)).points()));
    }

    // A space, an apostrophe, a hyphen or a tone number marks a syllable off: the one
    // after it starts whole and the one before it ends whole, never as initials.
    void marksSyllablesOff_data()
    {
        QTest::addColumn<QString>("keyword");
        QTest::addColumn<QString>("expected");
        // Without separators the letters may divide as shang, d, e, zi: 大 and 儿 are each spelled
        // by an initial.
        QTest::newRow("run together, de may be d and e") << "shangdezi"
                                                         << "«上大儿子»";
        // The spaces make de one syllable. 大 and 儿 could only share it as two initials, so the
        // text is no longer found, while 的 in the next row has the reading de.
        QTest::newRow("spaces: de whole") << "shang de zi"
                                          << "上大儿子";
        QTest::newRow("spaces: de as read") << "shang de zi"
                                            << "«上的字»";
        QTest::newRow("apostrophes: de whole") << "shang'de'zi"
                                               << "上大儿子";
        QTest::newRow("right quotation marks: de whole") << u"shang’de’zi"_qs << "上大儿子";
        QTest::newRow("hyphens: de whole") << "Shang-De-Zi"
                                           << "上大儿子";
        QTest::newRow("tone numbers: de whole") << "shang4de5zi4"
                                                << "上大儿子";
        // The letters divide as xi, a, n, so 阿 and 牛 stand on their initials. With tone numbers,
        // an has to be one syllable, and the next row finds nothing.
        QTest::newRow("run together, an may be a and n") << "xian"
                                                         << "«西阿牛»";
        QTest::newRow("tone numbers: an whole") << "xi1an1"
                                                << "西阿牛";
        QTest::newRow("a hyphen: an as read") << "xi-an"
                                              << "«西安»";
        // The space ends the syllable at zh, which then has to be a whole reading, and 猪 is read
        // zhu. Without the space, as in the next row, zh is free to be an initial.
        QTest::newRow("initials before a space") << "zh bajie"
                                                 << "猪八戒";
        QTest::newRow("the same run together") << "zhbajie"
                                               << "«猪八戒»";
        QTest::newRow("an initial after an apostrophe") << "lao'h"
                                                        << "老虎";
    }

    void marksSyllablesOff()
    {
        QFETCH(QString, keyword);
        QFETCH(QString, expected);
        compareWalk(keyword, PinyinMatcher::Spelling::Exact, expected);
    }

    // Fuzzy pinyin hears a syllable of the table as another of the table, never letters
    // that are none: ng and hm have no initial to swap.
    void hearsRealSyllablesOnly_data()
    {
        QTest::addColumn<QString>("keyword");
        QTest::addColumn<int>("spelling"); // PinyinMatcher::Spelling
        QTest::addColumn<QString>("expected");
        const int exact = int(PinyinMatcher::Spelling::Exact);
        const int fuzzy = int(PinyinMatcher::Spelling::Fuzzy);
        // ng is a whole reading of 嗯 and matches as typed. The two rows after it keep the pairs l
        // and n, f and h from being applied to the first letter of ng and hm, which is not an
        // initial there.
        QTest::newRow("ng as read") << "ng" << fuzzy << "«嗯»";
        QTest::newRow("lg is not ng") << "lg" << fuzzy << "嗯";
        QTest::newRow("fm is not hm") << "fm" << fuzzy << "噷";
        QTest::newRow("yuang is no syllable") << "yuang" << exact << "元";
        // What is typed need not be a syllable itself: yuang is none, but with uang heard as uan
        // it leads to yuan, which is one.
        QTest::newRow("yuang heard as yuan") << "yuang" << fuzzy << "«元»";
        QTest::newRow("zuang heard as zhuang") << "zuang" << fuzzy << "«装»";
    }

    void hearsRealSyllablesOnly()
    {
        QFETCH(QString, keyword);
        QFETCH(int, spelling);
        QFETCH(QString, expected);
        compareWalk(keyword, PinyinMatcher::Spelling(spelling), expected);
    }

    // A character spells at most six letters, one more with a slip: a longer keyword
    // finds nothing in a text of so few characters, but one as long may find it.
    void spellsAtMostSixLettersACharacter_data()
    {
        // The rows come in steps around the limit of six letters a character plus one for a slip:
        // for one character 6 and 7, for two characters 12 and 13. A limit set one too low would
        // lose the longest keywords that still match.
        QTest::addColumn<QString>("keyword");
        QTest::addColumn<int>("spelling"); // PinyinMatcher::Spelling
        QTest::addColumn<QString>("expected");
        const int exact = int(PinyinMatcher::Spelling::Exact);
        const int slip = int(PinyinMatcher::Spelling::OneSlip);
        QTest::newRow("six letters, one character") << "chuang" << exact << "«窗»";
        QTest::newRow("seven letters, one character") << "chuangg" << exact << "窗";
        QTest::newRow("seven letters, one character, a slip") << "chuangg" << slip << "«窗»";
        QTest::newRow("eight letters, one character, a slip") << "chuanggg" << slip << "窗";
        QTest::newRow("twelve letters, two characters") << "zhuangchuang" << exact << "«装窗»";
        QTest::newRow("thirteen letters, two characters") << "zhuangchuangg" << exact << "装窗";
        QTest::newRow("thirteen letters, two characters, a slip")
            << "zhuangchuangg" << slip << "«装窗»";
        // Thirteen letters for two characters again, but with the extra n inside zhuang: the first
        // character takes seven letters and the second six. The spare letter may fall in any
        // syllable, not just the last.
        QTest::newRow("the slip in the first syllable") << "zhuanngchuang" << slip << "«装窗»";
        // Two characters spell at most twelve letters, and the one slip covers a thirteenth but
        // not a fourteenth: the spare letter is granted once for the keyword, not once for each
        // character.
        QTest::newRow("fourteen letters, two characters, a slip")
            << "zhuangchuanggg" << slip << "装窗";
        // The space marks off the syllables but is no letter, so the keyword still counts twelve
        // and fits two characters.
        QTest::newRow("six letters a character, a space between")
            << "zhuang chuang" << exact << "«装窗»";
        // The characters around the match have a reading of their own, so the run has to begin and
        // end inside a longer stretch that can be spelled.
        QTest::newRow("a longer text") << "zhuangchuang" << exact << "一«装窗»一";
    }

    void spellsAtMostSixLettersACharacter()
    {
        QFETCH(QString, keyword);
        QFETCH(int, spelling);
        QFETCH(QString, expected);
        compareWalk(keyword, PinyinMatcher::Spelling(spelling), expected);
    }

    // Of two texts the keyword spells, the closer has the smaller closeness.
    void ranksTheCloserFirst_data()
    {
        // The rows differ in one respect at a time: the place in the text, whole syllables against
        // initials, how common the reading is, how sh and zh are divided, and the slack used.
        QTest::addColumn<QString>("keyword");
        QTest::addColumn<int>("spelling"); // PinyinMatcher::Spelling
        QTest::addColumn<QString>("closer");
        QTest::addColumn<QString>("farther");
        const int exact = int(PinyinMatcher::Spelling::Exact);
        const int fuzzy = int(PinyinMatcher::Spelling::Fuzzy);
        const int slip = int(PinyinMatcher::Spelling::OneSlip);
        QTest::newRow("the whole text before its start") << "laohu" << exact << "老虎"
                                                         << "老虎吃";
        QTest::newRow("its start before inside it") << "laohu" << exact << "老虎吃"
                                                    << "吃老虎";
        // 安 takes an as one whole syllable; 阿牛 takes it as the initials a and n.
        QTest::newRow("a syllable whole before an initial") << "an" << exact << "安"
                                                            << "阿牛";
        // hang is the one reading 航 has here, while 行 is also read xing.
        QTest::newRow("a common reading before a rare one") << "hang" << exact << "航"
                                                            << "行";
        // Four letters most often mean four characters.
        QTest::newRow("sh as two initials before sh as one") << "ywsh" << exact << "一无所获"
                                                             << "一无事";
        QTest::newRow("zh as two initials before zh as one") << "zhbj" << exact << "子虎八戒"
                                                             << "猪八戒";
        QTest::newRow("as typed before fuzzy") << "shi" << fuzzy << "石"
                                               << "四";
        // 猪八加 needs one letter changed, jie to jia, so it is found only by the slip, and the same
        // matcher must put the text spelled as typed ahead of it.
        QTest::newRow("a spelling before a slip") << "zhubajie" << slip << "猪八戒"
                                                  << "猪八加";
    }

    void ranksTheCloserFirst()
    {
        QFETCH(QString, keyword);
        QFETCH(int, spelling);
        QFETCH(QString, closer);
        QFETCH(QString, farther);
        const auto matcher = PinyinMatcher::fromKeyword(keyword, fixtureReadings(),
                                                        PinyinMatcher::Spelling(spelling));
        QVERIFY(matcher);
        const quint64 near = matcher->walk(CodePoints(closer).points()).closeness;
        const quint64 far = matcher->walk(CodePoints(farther).points()).closeness;
        // The farther text has to be found as well; otherwise the row would compare a match with a
        // miss and say nothing about their order.
        QVERIFY(far != Closeness::none);
        QVERIFY2(near < far,
                 qPrintable(QString::number(near, 16) + u' ' + QString::number(far, 16)));
    }
};

// Runs the cases with a core application object but no graphical one, so the test needs no
// display.
QTEST_GUILESS_MAIN(TestPinyin)
#include "tst_pinyin.moc"
