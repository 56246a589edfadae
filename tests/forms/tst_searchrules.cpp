// What a keyword may find beyond itself as typed: pinyin, the keyword without the
// spaces and punctuation around it, several words, traditional characters; and the
// matched runs marked in the grid. The fixture's readings are Unihan's, embedded as
// the program embeds them.
#include "db/sayingsearch.h"
#include "db/workingdatabase.h"
#include "markedspans.h"
#include "testsupport.h"

#include <QAccessible>
#include <QClipboard>
#include <QGuiApplication>

namespace
{

// The text with each run the grid marks between « and »: asked, as the grid asks, with
// the other half beside it.
QString marked(const QModelIndex& cell, const SayingSearch& search)
{
    // The text is read back through the model, so the offsets in the spans refer to the string the
    // cell shows.
    const QString text = cell.data().toString();
    // Column 1 holds the second half of a saying. The sibling passed along is then column 0, and
    // the other way round for a first half.
    const bool punchLine = cell.column() == 1;
    const TextSpans spans =
        search.highlight().spans(text, punchLine ? Half::Second : Half::First,
                                 cell.siblingAtColumn(punchLine ? 0 : 1).data().toString());
    return markedSpans(text, spans);
}

} // namespace

// Mostly table-driven: each _data slot fills rows that the slot of the same name runs once each,
// typing a keyword through the fixture and comparing the list, the status line and the marks with
// the row.
class TestSearchRules : public QObject
{
    Q_OBJECT

private:
    // Qt Test calls init() and cleanup() around every data row, so each keyword meets a newly
    // opened window and no earlier search can affect it.
    WindowFixture m_window;

    QTableView* grid() const { return m_window.grid(); }
    const SayingSearch& search() const
    {
        // The search object is looked up from the form on every call rather than kept, because the
        // window is opened anew for each row. Call it only while the window is open.
        return *m_window.form().findChild<WorkingDatabase*>()->search();
    }

    // Every cell of the grid with its matched runs marked, row by row.
    QStringList markedCells() const
    {
        QStringList cells;
        const QAbstractItemModel* model = grid()->model();
        for (int row = 0; row < model->rowCount(); ++row)
            for (int column = 0; column < model->columnCount(); ++column)
                cells.append(marked(model->index(row, column), search()));
        return cells;
    }
    // Cells with at least one marked run, still in grid order: rows from the top, first half
    // before second. Expected lists must be written in that order.
    QStringList markedOnly() const
    {
        QStringList cells = markedCells();
        cells.removeIf([](const QString& cell) { return !cell.contains(u'«'); });
        return cells;
    }

private Q_SLOTS:
    void init() { m_window.open(); }
    void cleanup() { m_window.close(); }

    // Each row gives the keyword, the first halves found in whatever order, the note naming the
    // rule, and the marked cells in grid order. An empty note means the status line ends after the
    // count.
    void findsWhatTheUserMeant_data()
    {
        QTest::addColumn<QString>("keyword");
        QTest::addColumn<QStringList>("found"); // first halves
        QTest::addColumn<QString>("note");      // after the count in the status bar
        QTest::addColumn<QStringList>("marked");

        const QString pinyin = QStringLiteral("（按拼音）");
        QTest::newRow("pinyin, whole readings")
            << "laohu" << QStringList{"老虎吃天"} << pinyin << QStringList{"«老虎»吃天"};
        // One letter for each character: x for 显 (xian), w for 微 (wei), j for 镜 (jing).
        QTest::newRow("pinyin, first letters")
            << "xwj" << QStringList{"显微镜下看跳蚤"} << pinyin << QStringList{"«显微镜»下看跳蚤"};
        // Whole readings and first letters may mix in one word: xian is 显 in full, then w and j
        // stand for 微 and 镜.
        QTest::newRow("pinyin, both") << "xianwj" << QStringList{"显微镜下看跳蚤"} << pinyin
                                      << QStringList{"«显微镜»下看跳蚤"};
        QTest::newRow("pinyin, case, spaces and apostrophes")
            << "Yin'Hang" << QStringList{"银行里的算盘"} << pinyin << QStringList{"«银行»里的算盘"};
        // 长 is read both chang and zhang. This row and the next must find the same saying and mark
        // the same run, whichever reading is typed.
        QTest::newRow("pinyin, a polyphone's one reading")
            << "changjiang" << QStringList{"长江后浪推前浪"} << pinyin
            << QStringList{"«长江»后浪推前浪"};
        QTest::newRow("pinyin, a polyphone's other reading")
            << "zhangjiang" << QStringList{"长江后浪推前浪"} << pinyin
            << QStringList{"«长江»后浪推前浪"};
        // 女 is nü, which a keyboard without ü types as nv; er is then 儿. The next row types 吕 (lü)
        // as lu.
        QTest::newRow("pinyin, ü as v")
            << "nver" << QStringList{"女儿回娘家"} << pinyin << QStringList{"«女儿»回娘家"};
        QTest::newRow("pinyin, ü as u")
            << "lubu" << QStringList{"吕布戏貂蝉"} << pinyin << QStringList{"«吕布»戏貂蝉"};
        // The match lies in the second half, 无处 (wu chu), yet the saying is still identified here
        // by its first half.
        QTest::newRow("pinyin in the second half")
            << "wuchu" << QStringList{"老虎吃天"} << pinyin << QStringList{"«无处»下口"};
        // 老虎吃天 ends in tian and its second half begins with wu, so joining the halves would give a
        // match. Pinyin must not join them, though characters typed across the join do match
        // further down.
        QTest::newRow("pinyin in either half, never across")
            << "tianwu" << QStringList{} << QString() << QStringList{};

        const QString words = QStringLiteral("（按多个词）");
        // The words may stand in either order, so 老鼠见了猫 is found as well. Each word is marked
        // where it stands, and the text between them is left plain.
        QTest::newRow("several words") << "猫 老鼠" << QStringList{"猫捉老鼠", "老鼠见了猫"}
                                       << words << QStringList{"«老鼠»见了«猫»", "«猫»捉«老鼠»"};
        QTest::newRow("several words, full-width space")
            << u"猫\u3000老鼠"_qs << QStringList{"猫捉老鼠", "老鼠见了猫"} << words
            << QStringList{"«老鼠»见了«猫»", "«猫»捉«老鼠»"};
        QTest::newRow("several words, one in each half")
            << "老虎 下口" << QStringList{"老虎吃天"} << words
            << QStringList{"«老虎»吃天", "无处«下口»"};
        // Letters match whatever their case, abc finding ABC, and the two words may be in
        // different halves. Both cells of the row are then marked.
        QTest::newRow("several words, letters among them")
            << "abc 从头" << QStringList{"小猫学ABC"} << words
            << QStringList{"小猫学«ABC»", "«从头»开始"};
        // Wildcards work inside each word: % covers 微 in 显微镜, and _ covers the single character 蚤.
        // What a wildcard between typed characters covers is marked too.
        QTest::newRow("several words with wildcards")
            << "显%镜 跳_" << QStringList{"显微镜下看跳蚤"} << words
            << QStringList{"«显微镜»下看«跳蚤»"};
        // 長江 and 後浪 match side by side, and their marks come out as one run. The note names the
        // several words, not the change to simplified characters.
        QTest::newRow("several words, traditional") << "長江 後浪" << QStringList{"长江后浪推前浪"}
                                                    << words << QStringList{"«长江后浪»推前浪"};

        const QString simplified = QStringLiteral("（按简体字）");
        QTest::newRow("traditional characters") << "顯微鏡" << QStringList{"显微镜下看跳蚤"}
                                                << simplified << QStringList{"«显微镜»下看跳蚤"};

        // As typed first: the rules below never add to a list the keyword found, but
        // pinyin's to a keyword that is pinyin.
        QTest::newRow("as typed, then pinyin")
            << "bc" << QStringList{"小猫学ABC", "哑巴吃黄连"} << pinyin
            << QStringList{"小猫学A«BC»", "哑«巴吃»黄连", "有苦说«不出»"};
        QTest::newRow("as typed alone when pinyin adds nothing")
            << "abc" << QStringList{"小猫学ABC"} << QString() << QStringList{"小猫学«ABC»"};
        // The _ covers the middle 0 of 100. The last % is a wildcard that needs to cover nothing,
        // so the percent sign in the saying stays unmarked.
        QTest::newRow("as typed, with a wildcard")
            << "1_0%" << QStringList{"百分百"} << QString() << QStringList{"«100»%的把握"};

        // What the box does not show, and punctuation, are looked past.
        QTest::newRow("a space after")
            << "老虎 " << QStringList{"老虎吃天"} << QString() << QStringList{"«老虎»吃天"};
        QTest::newRow("a no-break space before")
            << u" 老虎"_qs << QStringList{"老虎吃天"} << QString() << QStringList{"«老虎»吃天"};
        // The full-width comma is dropped and 老鼠 is searched as typed, hence no note. Punctuation
        // between two words separates them instead, as the next row shows.
        QTest::newRow("punctuation after")
            << "老鼠，" << QStringList{"猫捉老鼠", "老鼠见了猫", "老鼠过街"} << QString()
            << QStringList{"«老鼠»过街", "«老鼠»见了猫", "猫捉«老鼠»"};
        QTest::newRow("words between punctuation")
            << "猫、老鼠" << QStringList{"猫捉老鼠", "老鼠见了猫"} << words
            << QStringList{"«老鼠»见了«猫»", "«猫»捉«老鼠»"};
        // The dash splits the keyword into two words, each one a whole half, so it is found as
        // several words and both cells are marked from end to end.
        QTest::newRow("a saying written whole") << "老虎吃天——无处下口" << QStringList{"老虎吃天"}
                                                << words << QStringList{"«老虎吃天»", "«无处下口»"};
        // Each word may be pinyin by itself, but the note still says several words, because that
        // is the rule that found the list.
        QTest::newRow("pinyin words") << "laohu wuchu" << QStringList{"老虎吃天"} << words
                                      << QStringList{"«老虎»吃天", "«无处»下口"};

        // Where nothing above finds anything: the pun, the sound, fuzzy pinyin, a slip.
        QTest::newRow("the pun as written")
            << "照舅" << QStringList{"外甥打灯笼"} << QStringLiteral("（按谐音）")
            << QStringList{"«照»旧（«舅»）"};
        const QString sound = QStringLiteral("（按读音）");
        // 屐 and 鸡 are both read ji, and the other three characters are as typed.
        QTest::newRow("by sound") << "屐毛敲钟" << QStringList{"鸡毛敲钟"} << sound
                                  << QStringList{"«鸡毛敲钟»"};
        // 乌 stands for 误, both wu though their tones differ, between two characters that match as
        // typed.
        QTest::newRow("by sound, among characters as typed")
            << "车乌了" << QStringList{"乘车误了点"} << sound << QStringList{"乘«车误了»点"};
        const QString fuzzy = QStringLiteral("（按模糊音）");
        QTest::newRow("fuzzy, z for zh")
            << "zubajie" << QStringList{"猪八戒吃人参果", "猪八戒照镜子"} << fuzzy
            << QStringList{"«猪八戒»吃人参果", "«猪八戒»照镜子"};
        QTest::newRow("fuzzy, zh for z")
            << "jingzhi" << QStringList{"猪八戒照镜子"} << fuzzy << QStringList{"猪八戒照«镜子»"};
        QTest::newRow("fuzzy, s for sh")
            << "sitou" << QStringList{"石头缝里的草"} << fuzzy << QStringList{"«石头»缝里的草"};
        // Only the first syllable is changed, lai for nai. The n of niu stands as typed, so the
        // rule must be able to change one syllable and leave the next.
        QTest::newRow("fuzzy, l for n")
            << "lainiu" << QStringList{"奶牛吃草"} << fuzzy << QStringList{"«奶牛»吃草"};
        // Both syllables lose their g here, fen for feng and zhen for zheng, so more than one may
        // differ in a single word.
        QTest::newRow("fuzzy, en for eng")
            << "fenzhen" << QStringList{"风筝断了线"} << fuzzy << QStringList{"«风筝»断了线"};
        const QString slip = QStringLiteral("（按近似拼写）");
        QTest::newRow("a letter added")
            << "laohuu" << QStringList{"老虎吃天"} << slip << QStringList{"«老虎»吃天"};
        const QStringList zhubajie{"猪八戒吃人参果", "猪八戒照镜子"};
        const QStringList zhubajieMarked{"«猪八戒»吃人参果", "«猪八戒»照镜子"};
        // The full pinyin is zhubajie. This row lacks its i, the next ends in a for e, and the
        // third has ie turned into ei, which compared letter by letter would be two changes.
        QTest::newRow("a letter dropped") << "zhubaje" << zhubajie << slip << zhubajieMarked;
        QTest::newRow("a letter changed") << "zhubajia" << zhubajie << slip << zhubajieMarked;
        QTest::newRow("two letters swapped") << "zhubajei" << zhubajie << slip << zhubajieMarked;
        QTest::newRow("one word no rule finds")
            << "qiongxvfuk" << QStringList{} << QString() << QStringList{};

        // What a keyword carries when it is pasted or written out whole.
        QTest::newRow("letters with a space after")
            << "bc " << QStringList{"小猫学ABC", "哑巴吃黄连"} << pinyin
            << QStringList{"小猫学A«BC»", "哑«巴吃»黄连", "有苦说«不出»"};
        const QStringList bajie{"猪八戒照镜子"};
        const QStringList bajieMarked{"«猪八戒照镜子»"};
        QTest::newRow("quotes") << u"“猪八戒照镜子”"_qs << bajie << QString() << bajieMarked;
        QTest::newRow("a label") << u"歇后语：猪八戒照镜子"_qs << bajie << QString() << bajieMarked;
        // The zero-width space stands inside the saying and the emoji after it. With both gone the
        // characters are one unbroken run, so this counts as found as typed.
        QTest::newRow("a zero-width space and an emoji")
            << u"猪八戒\u200b照镜子\U0001F602"_qs << bajie << QString() << bajieMarked;
        const QStringList bothHalves{"«猪八戒照镜子»", "«里外不是人»"};
        // The tilde separates words, so the note names that rule. The next row has the same text
        // without it, and there the keyword matches the two halves read as one, with no note.
        QTest::newRow("a tilde between the halves")
            << u"猪八戒照镜子～里外不是人"_qs << bajie << words << bothHalves;
        QTest::newRow("the halves run together")
            << u"猪八戒照镜子里外不是人"_qs << bajie << QString() << bothHalves;
        QTest::newRow("across the join")
            << u"哑巴吃黄连有苦"_qs << QStringList{"哑巴吃黄连"} << QString()
            << QStringList{"«哑巴吃黄连»", "«有苦»说不出"};
        // The longest keywords the box takes: one letter said over and over is one word,
        // and no half spells as many letters as the other.
        QTest::newRow("the box full of one-letter words")
            << QString("a ").repeated(16383) + u'a' << QStringList{"小猫学ABC"} << QString()
            << QStringList{"小猫学«A»BC"};
        // Like the row before, this is 2 × 16383 + 1 = 32767 characters, the default maximum
        // length of a QLineEdit. It is made of letters without a break, so every pinyin rule gets
        // its longest input and must still end with nothing found.
        QTest::newRow("the box full of letters")
            << QString("zh").repeated(16383) + u'z' << QStringList{} << QString() << QStringList{};
        // One word may hold a traditional character and pinyin together: 長 becomes 长 and jiang is
        // read as 江. The note names the simplified characters.
        QTest::newRow("a traditional character among pinyin")
            << u"長jiang"_qs << QStringList{"长江后浪推前浪"} << simplified
            << QStringList{"«长江»后浪推前浪"};

        // A saying half remembered, where nothing above finds anything.
        const QString near = QStringLiteral("（按相近字句）");
        // 打 was never typed, so it stays plain between the two marked runs.
        QTest::newRow("a character dropped")
            << "外甥灯笼" << QStringList{"外甥打灯笼"} << near << QStringList{"«外甥»打«灯笼»"};
        QTest::newRow("a character dropped, another saying")
            << "泥菩过江" << QStringList{"泥菩萨过江"} << near << QStringList{"«泥菩»萨«过江»"};
        QTest::newRow("a character changed")
            << "老鼠走街" << QStringList{"老鼠过街"} << near << QStringList{"«老鼠»过«街»"};
        // The marks follow the saying's order, not the keyword's. All four characters were typed,
        // so the swap leaves none of them plain.
        QTest::newRow("two characters swapped")
            << "竹打篮水" << QStringList{"竹篮打水"} << near << QStringList{"«竹篮打水»"};
        // 了 has no counterpart in the saying, so there is nothing to leave plain and the run is
        // unbroken.
        QTest::newRow("a character added")
            << "哑巴吃了黄连" << QStringList{"哑巴吃黄连"} << near << QStringList{"«哑巴吃黄连»"};
        QTest::newRow("a character added, inside")
            << "老鼠过大街" << QStringList{"老鼠过街"} << near << QStringList{"«老鼠过街»"};
        // 老鼠 ends the first half and 本分 begins the second, with 的 as the one character too many.
        // Near matches may therefore run over the join.
        QTest::newRow("across the two halves") << "老鼠的本分" << QStringList{"猫捉老鼠"} << near
                                               << QStringList{"猫捉«老鼠»", "«本分»事"};
        // 峰 sounds like 缝, and 里 is dropped. The keyword has five characters, too few for two
        // slips, so a character right by its sound must not be counted as one.
        QTest::newRow("a character by sound and one dropped")
            << "石头峰的草" << QStringList{"石头缝里的草"} << near
            << QStringList{"«石头缝»里«的草»"};
        // Eight characters with two slips: 生 for 参, and 子 added at the end.
        QTest::newRow("two slips from seven characters")
            << "猪八戒吃人生果子" << QStringList{"猪八戒吃人参果"} << near
            << QStringList{"«猪八戒吃人»参«果»"};
        // Six characters with two slips: 戒 dropped, and 生 for 参. One of the two alone would have
        // been allowed.
        QTest::newRow("two slips in fewer than seven")
            << "猪八吃人生果" << QStringList{} << QString() << QStringList{};
        // With one of two characters forgiven, any saying holding 老 or 猫 would do, so a keyword
        // this short gets no near matches.
        QTest::newRow("two characters are not near")
            << "老猫" << QStringList{} << QString() << QStringList{};
        // Found by sound, 街 for 戒, and a character off 猪八戒吃人参果: the first alone.
        QTest::newRow("by sound before near")
            << "猪八街照" << QStringList{"猪八戒照镜子"} << sound << QStringList{"«猪八戒照»镜子"};

        // A word too many: all words but one, of three or more.
        QTest::newRow("a word too many") << "猪八戒 照镜子 西游记" << QStringList{"猪八戒照镜子"}
                                         << words << QStringList{"«猪八戒照镜子»"};
        QTest::newRow("a word too many, words in pinyin")
            << "zhubajie jingzi xiyouji" << QStringList{"猪八戒照镜子"} << words
            << QStringList{"«猪八戒»照«镜子»"};
        // The first saying lacks 草 and the second lacks 猪八戒. 老虎吃天 holds only 吃, one word of the
        // three, and must stay out.
        QTest::newRow("a word too many, a different one in each saying")
            << "猪八戒 吃 草" << QStringList{"猪八戒吃人参果", "奶牛吃草"} << words
            << QStringList{"«猪八戒吃»人参果", "奶牛«吃草»"};
        // 猫捉老鼠 lacks 见 alone, but 老鼠见了猫 holds every word.
        QTest::newRow("all words before all but one")
            << "猫 老鼠 见" << QStringList{"老鼠见了猫"} << words << QStringList{"«老鼠见»了«猫»"};
        // Leaving out a word needs at least three. Here 猪八戒 alone would match two sayings, but
        // both words are required.
        QTest::newRow("of two words, both")
            << "猪八戒 西游记" << QStringList{} << QString() << QStringList{};
        QTest::newRow("of three words, one is too few")
            << "猪八戒 西游记 唐僧" << QStringList{} << QString() << QStringList{};
    }

    void findsWhatTheUserMeant()
    {
        QFETCH(QString, keyword);
        QFETCH(QStringList, found);
        QFETCH(QString, note);
        // This local hides the function marked() above. The cells are still marked through
        // markedOnly(), which is a member and not affected.
        QFETCH(QStringList, marked);
        m_window.search(keyword);

        if (found.isEmpty()) {
            // Comparing the whole list of texts also checks that exactly one box was shown.
            QCOMPARE(m_window.boxes().texts(),
                     QStringList{QStringLiteral("对不起没有找到相关信息！请重新输入关键词")});
            // The status repeats the keyword as it was typed, including spaces and punctuation
            // that the search itself looked past.
            QCOMPARE(m_window.status(),
                     QStringLiteral("关于") + keyword + QStringLiteral("的信息,共搜索到0条"));
            // A search that finds nothing does not empty the grid: it holds 30 rows, none of them
            // marked.
            QCOMPARE(grid()->model()->rowCount(), 30);
            QCOMPARE(markedOnly(), QStringList{});
            return;
        }
        QVERIFY(m_window.boxes().all().isEmpty());
        QStringList shown = m_window.shown(0);
        // Both lists are sorted because this test is about which sayings are found. Their order is
        // the business of listOrder().
        shown.sort();
        found.sort();
        QCOMPARE(shown, found);
        QCOMPARE(m_window.status(),
                 QStringLiteral("关于") + keyword + QStringLiteral("的信息,共搜索到") +
                     QString::number(found.size()) + QStringLiteral("条") + note);
        // Not sorted, unlike the first halves: the marks are compared in the order the grid shows
        // them.
        QCOMPARE(markedOnly(), marked);
    }

    // Sayings found as typed first, in number order; then those a later rule found,
    // closest first, each closeness in number order.
    void listOrder_data()
    {
        QTest::addColumn<QString>("keyword");
        QTest::addColumn<QStringList>("keys");
        QTest::newRow("pinyin, a half it starts before one it is inside")
            << "lu" << QStringList{"12", "17"};
        QTest::newRow("several words") << "老 猫" << QStringList{"11", "14"};
        QTest::newRow("as typed, then pinyin") << "bc" << QStringList{"22", "23"};
        // 长 is zhang before chang: its common reading.
        QTest::newRow("as typed in a later saying, then pinyin, its rare readings last")
            << "c"
            << QStringList{"22", "2", "3", "9", "12", "15", "17", "19", "21", "23", "27", "26"};
        // Saying 24 comes before 18, so how close the match is outranks the number.
        QTest::newRow("a common reading before a rare one") << "xing" << QStringList{"24", "18"};
        // Both sayings match 猪八戒 in the same way, so only the number is left to order them.
        QTest::newRow("a tie broken by 编号") << "zubajie" << QStringList{"27", "28"};
    }

    void listOrder()
    {
        QFETCH(QString, keyword);
        QFETCH(QStringList, keys);
        m_window.search(keyword);
        // The keys are compared unsorted, since their order is what is tested.
        QCOMPARE(m_window.keys(), keys);
    }

    // Four letters typed as initials most often mean four characters: the saying with a
    // character for each comes before one that reads zh or sh as one initial.
    void readsInitialsACharacterEachFirst_data()
    {
        QTest::addColumn<QString>("keyword");
        QTest::addColumn<QStringList>("found"); // first halves, in the list's order
        // 渔翁收 uses up ywsh in three characters, with sh as the one initial of 收 (shou), so its
        // saying comes second.
        QTest::newRow("ywsh") << "ywsh" << QStringList{"空手钓鱼", "渔翁收网"};
        // 嘴塞黄连 is zui, sai, huang, lian, a character for each letter. 做事留 is zuo, shi, liu, only
        // three, and comes after it.
        QTest::newRow("zshl") << "zshl" << QStringList{"满嘴塞黄连", "做事留一手"};
        QTest::newRow("dtzh") << "dtzh" << QStringList{"倒拿扫帚", "大头针钉木板"};
    }

    void readsInitialsACharacterEachFirst()
    {
        QFETCH(QString, keyword);
        QFETCH(QStringList, found);
        m_window.search(keyword);
        QCOMPARE(m_window.shown(0), found);
    }

    // However long the keyword, the panel shows the count and how the list was found,
    // giving up the middle of the keyword; the whole text is its tooltip and what a
    // screen reader is told.
    void statusShowsCountAndNote_data()
    {
        QTest::addColumn<QString>("keyword");
        QTest::addColumn<QString>("after"); // the keyword
        QTest::addColumn<bool>("cut");
        QTest::newRow("short") << "老虎"
                               << "的信息,共搜索到1条" << false;
        QTest::newRow("characters and a note") << "長江後浪推前浪"
                                               << "的信息,共搜索到1条（按简体字）" << true;
        QTest::newRow("long pinyin") << "changjianghoulangtuiqianlang"
                                     << "的信息,共搜索到1条（按拼音）" << true;
        // Forty characters that match nothing: the text is cut in the same way when the count is 0
        // and there is no note.
        QTest::newRow("nothing found") << QString(40, u'无') << "的信息,共搜索到0条" << true;
    }

    void statusShowsCountAndNote()
    {
        QFETCH(QString, keyword);
        QFETCH(QString, after);
        QFETCH(bool, cut);
        m_window.search(keyword);
        auto* panel = m_window.form().findChild<QLabel*>(QStringLiteral("StatusPanel0"));
        const QString whole = QStringLiteral("关于") + keyword + after;
        const QString shown = panel->text();
        // Both ends must survive the cut, so only the keyword between them can have lost
        // characters.
        QVERIFY2(shown.startsWith(QStringLiteral("关于")) && shown.endsWith(after),
                 qPrintable(shown));
        // Measured in the panel's own font against the room inside its frame, so the label has
        // nothing to clip.
        QVERIFY2(QFontMetrics(panel->font()).horizontalAdvance(shown) <=
                     panel->contentsRect().width(),
                 qPrintable(shown));
        QCOMPARE(shown.contains(u'…'), cut);
        // A text that fits gets no tooltip, as it would only repeat the panel.
        QCOMPARE(panel->toolTip(), cut ? whole : QString());
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(panel);
        QVERIFY(accessible);
        // The accessible name is the whole text in every row, cut or not.
        QCOMPARE(accessible->text(QAccessible::Name), whole);
    }

    void pastedLinesAreWords()
    {
        QLineEdit* box = m_window.keywordBox();
        // The box takes focus and the paste shortcut only in an active window, so this comes
        // before both.
        QVERIFY(m_window.activate());
        box->setFocus();
        box->clear();
        QGuiApplication::clipboard()->setText(u"猪八戒照镜子\r\n里外不是人\n"_qs);
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        // Each line end becomes one space, \r\n included, and the last one leaves a space at the
        // end. The status below keeps that space, while the search reads two words.
        QCOMPARE(box->text(), u"猪八戒照镜子 里外不是人 "_qs);
        m_window.click("Button_Search");
        QCOMPARE(m_window.shown(0), QStringList{"猪八戒照镜子"});
        QCOMPARE(m_window.status(),
                 u"关于猪八戒照镜子 里外不是人 的信息,共搜索到1条（按多个词）"_qs);
    }

    void startUpAndRefreshMarkNothing()
    {
        QCOMPARE(markedOnly(), QStringList{});
        m_window.search(QStringLiteral("老"));
        // Without this check the last comparison could pass even if nothing had ever been marked.
        QVERIFY(!markedOnly().isEmpty());
        m_window.click("Button_Refresh");
        QCOMPARE(markedOnly(), QStringList{});
    }

    void matchedRunsAreDrawnMarked()
    {
        // A highlighter's yellow: red and green high, blue low, unlike the skin's cells.
        const auto yellowColumns = [this](int row, int column) {
            // visualRect() is in the viewport's coordinates, so the viewport is what must be
            // grabbed. The columns returned count from the cell's left edge.
            const QRect cell = grid()->visualRect(grid()->model()->index(row, column));
            const QImage pixels = grid()->viewport()->grab(cell).toImage();
            QList<int> columns;
            for (int x = 0; x < pixels.width(); ++x) {
                // One line of pixels at half the cell's height is enough. Strokes of the
                // characters may interrupt the yellow, so callers look at the first and last
                // column and not at how many there are.
                const QColor c = pixels.pixelColor(x, pixels.height() / 2);
                if (c.red() > 200 && c.green() > 170 && c.blue() < 120)
                    columns.append(x);
            }
            return columns;
        };
        m_window.search(QStringLiteral("跳蚤"));
        QCOMPARE(grid()->model()->rowCount(), 1);
        // A selected cell has colours of its own, which would disturb the search for yellow.
        grid()->clearSelection();
        const QList<int> marked = yellowColumns(0, 0);
        QVERIFY(!marked.isEmpty());
        // Only the two characters, after the five before them.
        const QFontMetrics metrics(grid()->font());
        // The mark may not begin before the width of the five unmarked characters, measured in the
        // grid's font.
        QVERIFY2(marked.first() >= metrics.horizontalAdvance(QStringLiteral("显微镜下看")),
                 qPrintable(QString::number(marked.first())));
        // From first to last column the yellow spans no more than the two characters, with two
        // pixels to spare for rounding.
        QVERIFY(marked.last() - marked.first() <
                metrics.horizontalAdvance(QStringLiteral("跳蚤")) + 2);
        QVERIFY(yellowColumns(0, 1).isEmpty());

        m_window.click("Button_Refresh");
        grid()->clearSelection();
        // After a refresh the yellow must be gone from the first halves of all rows, not only from
        // the row that was found.
        for (int row = 0; row < grid()->model()->rowCount(); ++row)
            QVERIFY(yellowColumns(row, 0).isEmpty());
    }
};

// The moc output is included after this because the Q_OBJECT class is defined in a source file and
// not in a header.
VENDARRO_TEST_MAIN(TestSearchRules)
#include "tst_searchrules.moc"
