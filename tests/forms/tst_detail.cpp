// The clicked saying in the detail box, and copying it, through the real window.
#include "testsupport.h"

#include <QClipboard>
#include <QHeaderView>
#include <QPlainTextEdit>

class TestDetail : public QObject
{
    Q_OBJECT

private:
    WindowFixture m_window;

    QTableView* grid() const { return m_window.grid(); }
    QPlainTextEdit* detail() const { return m_window.widget<QPlainTextEdit>("Memo_Info"); }
    // Finds the row by its text, so the tests do not depend on the order in which the grid lists
    // the sayings.
    void clickSaying(const QString& firstHalf) { m_window.clickCell(m_window.rowOf(firstHalf), 0); }

private Q_SLOTS:
    void init()
    {
        m_window.open();
        // The clipboard outlives the window, so a known text is put there for each test; copying
        // nothing can then be told from copying.
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    }
    void cleanup() { m_window.close(); }

    void clickShowsQuestionAndAnswer_data()
    {
        QTest::addColumn<QString>("firstHalf");
        QTest::addColumn<int>("column"); // 0 标题, 1 内容
        QTest::addColumn<QString>("shown");
        QTest::newRow("plain") << "阿斗当皇帝" << 0 << "题目:阿斗当皇帝\n答案:软弱无能";
        QTest::newRow("clicked in the second half")
            << "阿公吃黄连" << 1 << "题目:阿公吃黄连\n答案:苦也（爷）";
        // A break goes before each 【 and none after 】, so 书中【注】一 becomes two lines. The rule holds
        // for both halves.
        QTest::newRow("【 starts a line, # is dropped")
            << "书中【注】一" << 0 << "题目:书中\n【注】一\n答案:井号去掉\n【甲】\n【乙】";
        QTest::newRow("spaces kept") << " 前有空格" << 1 << "题目: 前有空格\n答案:后有空格 ";
    }

    void clickShowsQuestionAndAnswer()
    {
        QFETCH(QString, firstHalf);
        QFETCH(int, column);
        QFETCH(QString, shown);
        // Text already in the box shows that a click replaces the content instead of adding to it.
        detail()->setPlainText(QStringLiteral("earlier text"));
        m_window.clickCell(m_window.rowOf(firstHalf), column);
        QCOMPARE(detail()->toPlainText(), shown);
        QVERIFY(m_window.boxes().all().isEmpty());
    }

    void nullHalfShowsEmpty()
    {
        QVERIFY(m_window.execute(
            QStringLiteral("UPDATE data SET 内容 = NULL WHERE 标题 = '竹篮打水'")));
        // The change is made in the database behind the window, so the grid must reload before the
        // click can meet the NULL.
        m_window.click("Button_Refresh");
        clickSaying(QStringLiteral("竹篮打水"));
        QCOMPARE(detail()->toPlainText(), QStringLiteral("题目:竹篮打水\n答案:"));
    }

    void onlyLeftClicksOnDataCellsCount()
    {
        const int row = m_window.rowOf(QStringLiteral("阿斗当皇帝"));
        m_window.clickCell(row, 0, Qt::RightButton);
        QHeaderView* titles = grid()->horizontalHeader();
        // Section positions are in viewport coordinates, so the click is sent to the header's
        // viewport, five pixels inside the first title.
        QTest::mouseClick(titles->viewport(), Qt::LeftButton, {},
                          QPoint(titles->sectionViewportPosition(0) + 5, titles->height() / 2));
        QHeaderView* indicator = grid()->verticalHeader();
        QTest::mouseClick(
            indicator->viewport(), Qt::LeftButton, {},
            QPoint(indicator->width() / 2, indicator->sectionViewportPosition(row) + 3));
        // One check covers all three clicks, because the box is empty in a newly opened window and
        // any of them would have filled it.
        QCOMPARE(detail()->toPlainText(), QString());
    }

    void movesReloadsAndSearchesLeaveTheBoxAlone()
    {
        clickSaying(QStringLiteral("阿斗当皇帝"));
        const QString shown = detail()->toPlainText();
        // Down and Ctrl+End move the current cell without a click; the refresh and the search then
        // change the rows themselves.
        QTest::keyClick(grid(), Qt::Key_Down);
        QTest::keyClick(grid(), Qt::Key_End, Qt::ControlModifier);
        m_window.click("Button_Refresh");
        m_window.search(QStringLiteral("黄连"));
        QCOMPARE(detail()->toPlainText(), shown);
    }

    void copyPutsTheWholeBoxOnTheClipboardAndSaysSo()
    {
        clickSaying(QStringLiteral("阿斗当皇帝"));
        m_window.click("Button_Copy");
        QCOMPARE(QGuiApplication::clipboard()->text(),
                 QStringLiteral("题目:阿斗当皇帝\n答案:软弱无能"));
        QCOMPARE(m_window.boxes().texts(), QStringList{QStringLiteral("该信息已经拷贝到剪切板.")});
        // Lengths are compared rather than texts, because selectedText() returns U+2029 where
        // toPlainText() has a line break. Both are one character, so equal lengths mean the whole
        // box is selected.
        QCOMPARE(detail()->textCursor().selectedText().size(), detail()->toPlainText().size());
    }

    void copyTakesWhatTheUserTypedIntoTheBox()
    {
        clickSaying(QStringLiteral("阿斗当皇帝"));
        // insertPlainText() writes at the cursor, which has to be at the end for the addition to
        // follow the answer.
        detail()->moveCursor(QTextCursor::End);
        detail()->insertPlainText(QStringLiteral("（补充）"));
        m_window.click("Button_Copy");
        QCOMPARE(QGuiApplication::clipboard()->text(),
                 QStringLiteral("题目:阿斗当皇帝\n答案:软弱无能（补充）"));
    }

    void copyWithAnEmptyBoxAsksForASaying()
    {
        m_window.click("Button_Copy");
        QCOMPARE(m_window.boxes().texts(), QStringList{QStringLiteral("请选择一条信息再复制！")});
        // The text set in init() is still there, so the refusal left the clipboard untouched.
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
    }
};

VENDARRO_TEST_MAIN(TestDetail)
#include "tst_detail.moc"
