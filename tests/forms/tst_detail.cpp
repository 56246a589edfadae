// The clicked saying in the detail box, and copying it, through the real window.
#include "testsupport.h"

#include "forms/tform1.h"

#include <QClipboard>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>

class TestDetail : public QObject
{
    Q_OBJECT

private:
    WindowFixture m_window;

    QTableView* grid() const { return m_window.grid(); }
    QPlainTextEdit* detail() const { return m_window.widget<QPlainTextEdit>("Memo_Info"); }

    int rowOf(const QString& firstHalf) const
    {
        const QAbstractItemModel* model = grid()->model();
        for (int row = 0; row < model->rowCount(); ++row)
            if (model->index(row, 1).data().toString() == firstHalf)
                return row;
        return -1;
    }

    void clickCell(int row, int column, Qt::MouseButton button = Qt::LeftButton)
    {
        const QModelIndex index = grid()->model()->index(row, column);
        grid()->scrollTo(index);
        QTest::mouseClick(grid()->viewport(), button, {}, grid()->visualRect(index).center());
    }

private Q_SLOTS:
    void init()
    {
        m_window.open();
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    }
    void cleanup() { m_window.close(); }

    void clickShowsQuestionAndAnswer_data()
    {
        QTest::addColumn<QString>("firstHalf");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("shown");
        QTest::newRow("plain") << "阿斗当皇帝" << 1 << "题目:阿斗当皇帝\n答案:软弱无能";
        QTest::newRow("clicked in the second half")
            << "阿公吃黄连" << 2 << "题目:阿公吃黄连\n答案:苦也（爷）";
        QTest::newRow("【 starts a line, # is dropped")
            << "书中【注】一" << 1 << "题目:书中\n【注】一\n答案:井号去掉\n【甲】\n【乙】";
        QTest::newRow("spaces kept") << " 前有空格" << 2 << "题目: 前有空格\n答案:后有空格 ";
    }

    void clickShowsQuestionAndAnswer()
    {
        QFETCH(QString, firstHalf);
        QFETCH(int, column);
        QFETCH(QString, shown);
        detail()->setPlainText(QStringLiteral("earlier text"));
        clickCell(rowOf(firstHalf), column);
        QCOMPARE(detail()->toPlainText(), shown);
        QVERIFY(m_window.boxes().all().isEmpty());
    }

    void nullHalfShowsEmpty()
    {
        QVERIFY(m_window.execute(
            QStringLiteral("UPDATE data SET 内容 = NULL WHERE 标题 = '竹篮打水'")));
        m_window.click("Button_Refresh");
        clickCell(rowOf(QStringLiteral("竹篮打水")), 1);
        QCOMPARE(detail()->toPlainText(), QStringLiteral("题目:竹篮打水\n答案:"));
    }

    void onlyLeftClicksOnDataCellsCount()
    {
        const int row = rowOf(QStringLiteral("阿斗当皇帝"));
        clickCell(row, 1, Qt::RightButton);
        QHeaderView* titles = grid()->horizontalHeader();
        QTest::mouseClick(titles->viewport(), Qt::LeftButton, {},
                          QPoint(titles->sectionViewportPosition(1) + 5, titles->height() / 2));
        QHeaderView* indicator = grid()->verticalHeader();
        QTest::mouseClick(
            indicator->viewport(), Qt::LeftButton, {},
            QPoint(indicator->width() / 2, indicator->sectionViewportPosition(row) + 3));
        QCOMPARE(detail()->toPlainText(), QString());
    }

    void movesReloadsAndSearchesLeaveTheBoxAlone()
    {
        clickCell(rowOf(QStringLiteral("阿斗当皇帝")), 1);
        const QString shown = detail()->toPlainText();
        QTest::keyClick(grid(), Qt::Key_Down);
        QTest::keyClick(grid(), Qt::Key_End, Qt::ControlModifier);
        m_window.click("Button_Refresh");
        m_window.widget<QLineEdit>("searchkeyword")->setText(QStringLiteral("黄连"));
        m_window.click("Button_Search");
        QCOMPARE(detail()->toPlainText(), shown);
    }

    void copyPutsTheBoxOnTheClipboard()
    {
        clickCell(rowOf(QStringLiteral("阿斗当皇帝")), 1);
        m_window.click("Button_Copy");
        QCOMPARE(QGuiApplication::clipboard()->text(),
                 QStringLiteral("题目:阿斗当皇帝\n答案:软弱无能"));
        QCOMPARE(m_window.boxes().texts(), QStringList{QStringLiteral("该信息已经拷贝到剪切板.")});
        QCOMPARE(detail()->textCursor().selectedText().size(), detail()->toPlainText().size());
    }

    void copyTakesWhatTheUserTypedIntoTheBox()
    {
        clickCell(rowOf(QStringLiteral("阿斗当皇帝")), 1);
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
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
    }
};

VENDARRO_TEST_MAIN(TestDetail)
#include "tst_detail.moc"
