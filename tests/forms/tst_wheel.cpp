// The wheel over the grid steps the current record, through the real window.
#include "testsupport.h"

#include <QPlainTextEdit>
#include <QScrollBar>

namespace
{

// Sends one wheel event straight to the widget, aimed at its centre, and returns once it has been
// handled, so a test can check the result at once. One notch of an ordinary wheel is 120, and a
// negative y turns down.
void turnWheel(QWidget* widget, QPoint delta, Qt::ScrollPhase phase = Qt::NoScrollPhase)
{
    const QPoint position = widget->rect().center();
    // The empty point is the pixel delta, so the whole turn travels in the angle delta.
    QWheelEvent event(position, widget->mapToGlobal(position), QPoint(), delta, Qt::NoButton,
                      Qt::NoModifier, phase, false);
    QApplication::sendEvent(widget, &event);
}

} // namespace

class TestWheel : public QObject
{
    Q_OBJECT

private:
    WindowFixture m_window;

    QTableView* grid() const { return m_window.grid(); }

private Q_SLOTS:
    void init() { m_window.open(); }
    void cleanup() { m_window.close(); }

    void eachTurnMovesOneRow_data()
    {
        QTest::addColumn<int>("startRow");
        QTest::addColumn<QList<int>>("deltas");
        QTest::addColumn<int>("endRow");
        QTest::addColumn<Qt::ScrollPhase>("phase");
        const Qt::ScrollPhase wheel = Qt::NoScrollPhase;
        QTest::newRow("one notch down") << 0 << QList<int>{-120} << 1 << wheel;
        QTest::newRow("one notch up") << 5 << QList<int>{120} << 4 << wheel;
        QTest::newRow("up at the first row") << 0 << QList<int>{120} << 0 << wheel;
        QTest::newRow("down at the last row") << 12 << QList<int>{-120} << 12 << wheel;
        // Ten notches in a single event still make one step.
        QTest::newRow("a big turn still moves one") << 0 << QList<int>{-1200} << 1 << wheel;
        // Steps follow the number of events, and deltas are not added up to a notch: five events
        // of -8 total -40, yet row 0 becomes row 5.
        QTest::newRow("many small deltas") << 0 << QList<int>{-8, -8, -8, -8, -8} << 5 << wheel;
        // Without a scroll phase a delta of 0 counts as a turn up, 4 to 3; the same 0 at the begin
        // or end of a gesture leaves row 4 alone.
        QTest::newRow("zero moves back") << 4 << QList<int>{0} << 3 << wheel;
        QTest::newRow("touchpad gesture begins") << 4 << QList<int>{0} << 4 << Qt::ScrollBegin;
        QTest::newRow("touchpad gesture ends") << 4 << QList<int>{0} << 4 << Qt::ScrollEnd;
        QTest::newRow("touchpad swipe") << 4 << QList<int>{-8, -8} << 6 << Qt::ScrollUpdate;
    }

    void eachTurnMovesOneRow()
    {
        QFETCH(int, startRow);
        QFETCH(QList<int>, deltas);
        QFETCH(int, endRow);
        QFETCH(Qt::ScrollPhase, phase);
        // In the 内容 column, which the step must not leave.
        grid()->setCurrentIndex(grid()->model()->index(startRow, 1));
        for (int delta : deltas)
            turnWheel(grid()->viewport(), QPoint(0, delta), phase);
        QCOMPARE(grid()->currentIndex().row(), endRow);
        QCOMPARE(grid()->currentIndex().column(), 1);
    }

    void theNewRowIsScrolledIntoView()
    {
        // Twelve steps from row 0, current when the window opens, reach row 12, the last of 13.
        for (int turn = 0; turn < 12; ++turn)
            turnWheel(grid()->viewport(), QPoint(0, -120));
        const QModelIndex last = grid()->model()->index(12, 0);
        QCOMPARE(grid()->currentIndex(), last);
        // visualRect is in viewport coordinates, so the whole cell must lie inside the visible
        // area, not just touch it.
        QVERIFY(grid()->viewport()->rect().contains(grid()->visualRect(last)));
    }

    void theWholeGridTakesTheWheel()
    {
        turnWheel(grid()->verticalScrollBar(), QPoint(0, -120));
        QCOMPARE(grid()->currentIndex().row(), 1);
    }

    void sidewaysTurnIsNotAStep()
    {
        turnWheel(grid()->viewport(), QPoint(-120, 0));
        QCOMPARE(grid()->currentIndex().row(), 0);
    }

    void otherControlsKeepTheirWheel()
    {
        auto* detail = m_window.widget<QPlainTextEdit>("Memo_Info");
        // Forty lines overflow the box, so the turn has room to scroll it.
        detail->setPlainText(QStringLiteral("一行\n").repeated(40));
        turnWheel(detail->viewport(), QPoint(0, -120));
        QVERIFY(detail->verticalScrollBar()->value() > 0);
        QCOMPARE(grid()->currentIndex().row(), 0);
        QCOMPARE(detail->toPlainText(), QStringLiteral("一行\n").repeated(40)); // never the detail
    }
};

VENDARRO_TEST_MAIN(TestWheel)
#include "tst_wheel.moc"
