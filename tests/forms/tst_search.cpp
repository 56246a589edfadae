// Keyword search through the real window: matches, wildcards, messages, the prompt box,
// Return in it.
#include "testsupport.h"

#include <QInputMethodEvent>

// Types keywords into the real window and compares rows, status line and message boxes with what
// the search should give. Each test row gets a window opened by init() and closed by cleanup(),
// starting from the full list of 13 sayings. The three outcomes are kept apart throughout: a hit
// narrows the list silently, a miss shows a message and the full list, and an empty keyword shows
// a message and leaves everything as it was. The _data slots supply the keywords for the tests
// they are named after.
class TestSearch : public QObject
{
    Q_OBJECT

private:
    WindowFixture m_window;

    QLineEdit* keywordBox() const { return m_window.keywordBox(); }
    QTableView* grid() const { return m_window.grid(); }
    // The text the box holds when the window opens. It is ordinary text in the box, so searching
    // without touching it searches for these words.
    static QString prompt() { return QStringLiteral("请输入搜索关键词"); }

    // Sorted, so that tests compare which sayings are shown and not their order. The expected list
    // has to be sorted the same way.
    QStringList shownFirstHalves() const
    {
        QStringList halves = m_window.shown(0);
        halves.sort();
        return halves;
    }

private Q_SLOTS:
    void init() { m_window.open(); }
    void cleanup() { m_window.close(); }

    void keywordsMatchEitherHalf_data()
    {
        QTest::addColumn<QString>("keyword");
        QTest::addColumn<QStringList>("matches"); // first halves
        QTest::newRow("plain hit in the first half")
            << "皇帝" << QStringList{"皇帝的女儿", "阿斗当皇帝"};
        QTest::newRow("hit in the second half") << "苦" << QStringList{"哑巴吃黄连", "阿公吃黄连"};
        // A lone space is a keyword like any other and must not be treated as an empty box.
        QTest::newRow("one space") << " " << QStringList{" 前有空格", "老王's 店"};
        // An apostrophe ends a string in SQL, so this passes only if the keyword reaches the match
        // as plain text.
        QTest::newRow("apostrophe") << "王's" << QStringList{"老王's 店"};
        // The first half of this saying has no double quotes, so the hit comes from the second.
        QTest::newRow("double quotes") << "\"招牌\"" << QStringList{"老王's 店"};
        QTest::newRow("underscore is any one character")
            << "黄_" << QStringList{"哑巴吃黄连", "阿公吃黄连"};
        // The percent sign covers the three characters 甥打灯 between 外 and 笼.
        QTest::newRow("percent is any run") << "外%笼" << QStringList{"外甥打灯笼"};
        // As typed it finds nothing; what the box does not show is looked past then.
        QTest::newRow("trailing space") << "皇帝的女儿 " << QStringList{"皇帝的女儿"};
        // Fills the box to its limit, yet asks for no more than the two characters.
        QTest::newRow("percent run as long as the box takes")
            << "外" + QString(32765, QLatin1Char('%')) + "笼" << QStringList{"外甥打灯笼"};
        QTest::newRow("percent typed by itself")
            << "%"
            << QStringList{" 前有空格",  "下划线_连",  "书中【注】一", "哑巴吃黄连", "外甥打灯笼",
                           "孔夫子搬家", "泥菩萨过江", "百分百",       "皇帝的女儿", "竹篮打水",
                           "老王's 店",  "阿斗当皇帝", "阿公吃黄连"};
    }

    void keywordsMatchEitherHalf()
    {
        QFETCH(QString, keyword);
        QFETCH(QStringList, matches);
        m_window.search(keyword);
        QVERIFY(m_window.boxes().all().isEmpty());
        matches.sort();
        QCOMPARE(shownFirstHalves(), matches);
        // The status line repeats the keyword exactly as typed, wildcards and trailing space
        // included, even where the match looked past that space.
        QCOMPARE(m_window.status(), QStringLiteral("关于") + keyword +
                                        QStringLiteral("的信息,共搜索到") +
                                        QString::number(matches.size()) + QStringLiteral("条"));
    }

    void searchLaysOutTheGridAfresh_data()
    {
        QTest::addColumn<QString>("keyword");
        QTest::newRow("matches") << "黄连";
        QTest::newRow("no match, full list back") << "没有这句";
    }

    // The width and the current cell are first moved away from their starting values, as a user
    // might do. Width 300 and cell (0, 0) afterwards show that the layout was really done again,
    // for a hit and for a miss alike.
    void searchLaysOutTheGridAfresh()
    {
        QFETCH(QString, keyword);
        grid()->setColumnWidth(0, 120);
        grid()->setCurrentIndex(grid()->model()->index(1, 1));
        m_window.search(keyword);
        QCOMPARE(grid()->columnWidth(0), 300);
        QCOMPARE(grid()->currentIndex(), grid()->model()->index(0, 0));
    }

    void noMatchBringsBackEverySaying_data()
    {
        QTest::addColumn<QString>("keyword");
        // A null string marks the row in which the test leaves the box alone; an empty string
        // would not be null.
        QTest::newRow("the untouched prompt") << QString(); // the box as the window opens
        QTest::newRow("no such words") << "没有这句";
        QTest::newRow("longer than any saying, as long as the box takes")
            << QString(32767, QChar(0x8BDD));
        // Were this read as part of the statement, it could select every row. The list shows 13
        // rows either way, so it is the message and the count of 0 that prove it was matched as
        // mere text.
        QTest::newRow("statement text") << "' or 1=1 --";
        QTest::newRow("SQL words") << "Select * from data";
    }

    void noMatchBringsBackEverySaying()
    {
        QFETCH(QString, keyword);
        if (keyword.isNull())
            keyword = prompt();
        else
            keywordBox()->setText(keyword);
        // Confirms the starting point: the prompt is really there, or the box took the long
        // keyword without cutting it.
        QCOMPARE(keywordBox()->text(), keyword);
        // Clicks the button directly, so that nothing touches the box in the row with the
        // untouched prompt.
        m_window.click("Button_Search");

        QCOMPARE(m_window.boxes().texts(),
                 QStringList{QStringLiteral("对不起没有找到相关信息！请重新输入关键词")});
        QCOMPARE(m_window.boxes().all().at(0).title, QStringLiteral("中国Vendarro"));
        // The full list is back although the status line reports 0 hits; the two are meant to
        // differ here.
        QCOMPARE(grid()->model()->rowCount(), 13);
        QCOMPARE(m_window.status(),
                 QStringLiteral("关于") + keyword + QStringLiteral("的信息,共搜索到0条"));
    }

    // Searches for 皇帝 first, so that the list and status differ from those of a new window. Only
    // then can the checks tell "left alone" from "reset to the full list".
    void emptyKeywordChangesNothing()
    {
        m_window.search(QStringLiteral("皇帝"));
        m_window.search(QString());
        QCOMPARE(m_window.boxes().texts(), QStringList{QStringLiteral("请输入搜索关键词！")});
        QCOMPARE(grid()->model()->rowCount(), 2);
        QCOMPARE(m_window.status(), QStringLiteral("关于皇帝的信息,共搜索到2条"));
    }

    void refreshAfterASearchRestoresTheList()
    {
        m_window.search(QStringLiteral("皇帝"));
        m_window.click("Button_Refresh");
        QCOMPARE(grid()->model()->rowCount(), 13);
        QCOMPARE(m_window.status(), QStringLiteral("共13条信息"));
    }

    void everyClickEmptiesTheBox_data()
    {
        QTest::addColumn<bool>("doubleClick");
        QTest::newRow("click") << false;
        QTest::newRow("double click") << true;
    }

    void everyClickEmptiesTheBox()
    {
        QFETCH(bool, doubleClick);
        QLineEdit* box = keywordBox();
        QCOMPARE(box->text(), prompt());
        // Two rounds show that the box is emptied on each click and not just while it holds the
        // prompt.
        for (const char* typed : {"皇帝", "again"}) {
            box->setText(QString::fromUtf8(typed));
            // Through the window, as the platform delivers a double click: press,
            // release, press, double click, release.
            if (doubleClick)
                QTest::mouseDClick(box->window()->windowHandle(), Qt::LeftButton, {},
                                   box->mapTo(box->window(), box->rect().center()));
            else
                QTest::mouseClick(box, Qt::LeftButton);
            QCOMPARE(box->text(), QString());
        }
    }

    void returnInTheBoxSearchesAsTheButtonDoes_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("keyword");
        QTest::addColumn<QStringList>("boxes");
        QTest::addColumn<QString>("status");
        QTest::addColumn<int>("rows");
        // Qt marks keys of the number pad with this modifier, so the rows for keypad Enter send it
        // as a keyboard would.
        const int keypad = Qt::KeypadModifier;
        const QString found = QStringLiteral("关于皇帝的信息,共搜索到2条");
        const QString notFound = QStringLiteral("关于没有这句的信息,共搜索到0条");
        const QStringList noMatch{QStringLiteral("对不起没有找到相关信息！请重新输入关键词")};
        const QStringList empty{QStringLiteral("请输入搜索关键词！")};
        // An empty keyword runs no search, so the status line still has its opening text.
        const QString untouched = QStringLiteral("共13条信息");
        QTest::newRow("Return, found")
            << int(Qt::Key_Return) << 0 << "皇帝" << QStringList() << found << 2;
        QTest::newRow("Return, nothing found")
            << int(Qt::Key_Return) << 0 << "没有这句" << noMatch << notFound << 13;
        QTest::newRow("Return, empty")
            << int(Qt::Key_Return) << 0 << "" << empty << untouched << 13;
        QTest::newRow("keypad Enter, found")
            << int(Qt::Key_Enter) << keypad << "皇帝" << QStringList() << found << 2;
        QTest::newRow("keypad Enter, nothing found")
            << int(Qt::Key_Enter) << keypad << "没有这句" << noMatch << notFound << 13;
        QTest::newRow("keypad Enter, empty")
            << int(Qt::Key_Enter) << keypad << "" << empty << untouched << 13;
    }

    // One body checks all outcomes for both keys. The expected boxes, status and row count come
    // from the data, and the column width tells whether a search ran at all.
    void returnInTheBoxSearchesAsTheButtonDoes()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, keyword);
        QFETCH(QStringList, boxes);
        QFETCH(QString, status);
        QFETCH(int, rows);
        QVERIFY(m_window.activate());
        // A width that the window does not choose itself, as a marker: a search sets it back to
        // 300, a refused empty keyword leaves it at 120.
        grid()->setColumnWidth(0, 120);
        // As the user does it: a click into the box, which empties it, then the
        // keyword from a Chinese input method, then the key.
        QTest::mouseClick(keywordBox(), Qt::LeftButton);
        QVERIFY(keywordBox()->hasFocus());
        QInputMethodEvent typed;
        // For the rows without a keyword this commits nothing, and the box stays as the click left
        // it, empty.
        typed.setCommitString(keyword);
        QApplication::sendEvent(keywordBox(), &typed);
        QTest::keyClick(keywordBox(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));

        QCOMPARE(m_window.boxes().texts(), boxes);
        QCOMPARE(m_window.status(), status);
        QCOMPARE(grid()->model()->rowCount(), rows);
        // Laid out afresh after every search that ran, as after a click on 搜索.
        QCOMPARE(grid()->columnWidth(0), keyword.isEmpty() ? 120 : 300);
        // The key must neither clear the box nor add anything to it.
        QCOMPARE(keywordBox()->text(), keyword);
    }

    void databaseErrorIsReportedAndTheProgramGoesOn()
    {
        // Renaming the table makes the next search fail inside the database while the window stays
        // open.
        QVERIFY(m_window.execute(QStringLiteral("ALTER TABLE data RENAME TO gone")));
        m_window.search(QStringLiteral("皇帝"));
        // The box carries the database's own message, and the Critical icon sets it apart from a
        // plain notice.
        QCOMPARE(m_window.boxes().texts(), QStringList{QStringLiteral("no such table: data")});
        QCOMPARE(m_window.boxes().all().at(0).icon, QMessageBox::Critical);
        QCOMPARE(m_window.status(), QStringLiteral("共13条信息")); // untouched by the failed search
        QVERIFY(m_window.form().isVisible());
    }
};

VENDARRO_TEST_MAIN(TestSearch)
#include "tst_search.moc"
