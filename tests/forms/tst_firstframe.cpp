// The window's first frame shows the whole list, taken at start-up from the list
// built with the embedded database rather than read. Whatever the user sees or does
// at that moment must be what the database gives, and the full list is the same
// list whichever way it is brought back.
#include "testsupport.h"

#include "db/adoquery.h"
#include "db/datasource.h"
#include "forms/tform1.h"

#include <QClipboard>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QWheelEvent>

#include <functional>

namespace
{

// Looked up by object name on every call, so no pointer to the grid outlives its form; the callers
// use the result unchecked and need a form that has a child of that name.
QTableView* grid(TForm1& form)
{
    return form.findChild<QTableView*>(QStringLiteral("DBGrid1"));
}

ADOQuery* query(TForm1& form)
{
    return form.findChild<ADOQuery*>();
}

using Action = std::function<void(TForm1&)>;

// The text goes in before the click, since the click is what starts the search. mouseClick
// delivers its events before returning, so whatever the button does directly is done by the time
// this returns.
void search(TForm1& form, const QString& keyword)
{
    form.findChild<QLineEdit*>(QStringLiteral("searchkeyword"))->setText(keyword);
    QTest::mouseClick(form.findChild<QPushButton*>(QStringLiteral("Button_Search")),
                      Qt::LeftButton);
}

void searchWithNoMatch(TForm1& form)
{
    search(form, QStringLiteral("火星"));
}

void refresh(TForm1& form)
{
    QTest::mouseClick(form.findChild<QPushButton*>(QStringLiteral("Button_Refresh")),
                      Qt::LeftButton);
}

// Everything of the list a user can see or reach after an action.
struct Seen {
    QString count;
    QString detail;
    // -1 is also what an invalid index gives, so a grid with no current cell reads as row -1,
    // column -1.
    int currentRow = -1;
    int currentColumn = -1;
    // A hidden column has no entry, so a column that changes between hidden and shown makes two
    // snapshots differ.
    QMap<QString, int> columnWidths; // of the columns shown, by title
    int scrollMaximum = 0;
    QStringList rows;

    // The defaulted comparison takes in every member, so a field added here is compared by the
    // tests without further change.
    bool operator==(const Seen&) const = default;
};

// The braces fill Seen in the order its members are declared, so reordering them there means
// reordering here. The widths and the rows start empty and are filled by the loops below.
Seen seen(TForm1& form)
{
    QTableView* view = grid(form);
    const QAbstractItemModel* model = view->model();
    Seen what{form.findChild<QLabel*>(QStringLiteral("StatusPanel0"))->text(),
              form.findChild<QPlainTextEdit*>(QStringLiteral("Memo_Info"))->toPlainText(),
              view->currentIndex().row(),
              view->currentIndex().column(),
              {},
              view->verticalScrollBar()->maximum(),
              {}};
    for (int column = 0; column < model->columnCount(); ++column)
        if (!view->isColumnHidden(column))
            what.columnWidths.insert(model->headerData(column, Qt::Horizontal).toString(),
                                     view->columnWidth(column));
    // Rows are read from the model, not the screen: rows scrolled out of view and the cells of
    // hidden columns count too. A row with cells 1, a and b becomes "1|a|b".
    for (int row = 0; row < model->rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < model->columnCount(); ++column)
            cells.append(model->index(row, column).data().toString());
        what.rows.append(cells.join(QLatin1Char('|')));
    }
    return what;
}

// The 编号 of every row of the result set behind the grid, top to bottom.
QList<int> keys(TForm1& form)
{
    QList<int> keys;
    for (int row = 0; row < query(form)->recordCount(); ++row)
        keys.append(query(form)->value(row, 0).toInt());
    return keys;
}

// Runs an action the moment the grid first paints.
class AtFirstPaint : public QObject
{
public:
    // The filter sits on the viewport, because that is the widget a table view paints on.
    // Construct this before the form is shown, or the first paint is missed.
    AtFirstPaint(TForm1& form, Action action) : m_form(form), m_action(std::move(action))
    {
        grid(form)->viewport()->installEventFilter(this);
    }
    // Set only after the action has returned, so a test waiting on it never sees an action half
    // done.
    bool done = false;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // Painting goes on after the first frame, and an action may itself cause more of it, as
        // grab() does; the flag lets only the first paint queue the action.
        if (event->type() == QEvent::Paint && !m_queued) {
            m_queued = true;
            // Installed after the window's own hook, so queued ahead of its read.
            QMetaObject::invokeMethod(
                this,
                [this] {
                    m_action(m_form);
                    done = true;
                },
                Qt::QueuedConnection);
        }
        // False passes the event on, so the viewport still paints; true would swallow the frame
        // under test.
        return false;
    }

private:
    // Held by reference, so the form must outlive this object; the tests declare it after the
    // form, which destroys it first.
    TForm1& m_form;
    Action m_action;
    bool m_queued = false;
};

} // namespace

// Each test declares its runtime directory and box recorder ahead of any form, so both are in
// place while the form is built and are still there when it is destroyed.
class TestFirstFrame : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The clipboard outlasts a form, and Qt Test calls init before each data row, so text copied
    // in one row cannot pass for the result of the next.
    void init() { QGuiApplication::clipboard()->clear(); }

    void actionAtFirstPaintSeesTheWholeList_data()
    {
        QTest::addColumn<Action>("action");
        QTest::newRow("search") << Action([](TForm1& form) { search(form, QStringLiteral("人")); });
        QTest::newRow("search with no match") << Action(searchWithNoMatch);
        QTest::newRow("刷新") << Action(refresh);
        QTest::newRow("wheel turns") << Action([](TForm1& form) {
            QWidget* viewport = grid(form)->viewport();
            const QPointF at(viewport->rect().center());
            for (int turn = 0; turn < 30; ++turn) {
                // An angle delta of 120 is one notch of a common wheel, and negative turns it
                // down, so the loop scrolls 30 notches towards the end of the list.
                QWheelEvent down(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, -120),
                                 Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
                QApplication::sendEvent(viewport, &down);
            }
        });
        QTest::newRow("cell click") << Action([](TForm1& form) {
            QTableView* view = grid(form);
            // Row 3, column 2 is the fourth row's third cell. visualRect answers in viewport
            // coordinates, which is why the click goes to the viewport. The copy button then puts
            // the outcome on the clipboard, which the test compares.
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                              view->visualRect(view->model()->index(3, 2)).center());
            QTest::mouseClick(form.findChild<QPushButton*>(QStringLiteral("Button_Copy")),
                              Qt::LeftButton);
        });
        QTest::newRow("edit of the last row") << Action([](TForm1& form) {
            // The last row is reached through rowCount() - 1, so the edit lands on the end of
            // whatever list the model has at that moment.
            QAbstractItemModel* model = grid(form)->model();
            model->setData(model->index(model->rowCount() - 1, 2), QStringLiteral("改过了"));
        });
    }

    // Runs the same action on two forms in turn, at the first paint of one and after the other is
    // exposed, and expects the same outcome. Each form lives in its own block, so the first is
    // gone before the second is built; what is compared is copied out beforehand.
    void actionAtFirstPaintSeesTheWholeList()
    {
        QFETCH(Action, action);
        const RuntimeDirectory runtime;
        RecordedBoxes boxes;
        Seen early, late;
        QStringList earlyBoxes, lateBoxes;
        QString earlyClipboard;
        {
            TForm1 form;
            AtFirstPaint atFirstPaint(form, action);
            form.show();
            QTRY_VERIFY(atFirstPaint.done);
            early = seen(form);
            earlyBoxes = boxes.texts();
            earlyClipboard = QGuiApplication::clipboard()->text();
        }
        // Boxes and clipboard are shared by both runs; without clearing them, the second run could
        // be credited with what the first left behind.
        boxes.clear();
        QGuiApplication::clipboard()->clear();
        {
            TForm1 form;
            form.show();
            QVERIFY(QTest::qWaitForWindowExposed(&form));
            action(form);
            late = seen(form);
            lateBoxes = boxes.texts();
        }
        // The separate comparisons name the part that differs when one fails; the whole comparison
        // after them adds the current column, the column widths and the scroll range.
        QCOMPARE(early.count, late.count);
        QCOMPARE(early.detail, late.detail);
        QCOMPARE(early.currentRow, late.currentRow);
        QCOMPARE(early.rows, late.rows);
        QVERIFY(early == late);
        QCOMPARE(earlyBoxes, lateBoxes);
        QCOMPARE(earlyClipboard, QGuiApplication::clipboard()->text());
    }

    void firstFrameShowsTheWholeCount()
    {
        const RuntimeDirectory runtime;
        const RecordedBoxes boxes;
        TForm1 form;
        QString count;
        // The count is taken inside the action, as it stands at the first paint; read after the
        // wait, it could already come from a later state.
        AtFirstPaint atFirstPaint(form, [&count](TForm1& shown) { count = seen(shown).count; });
        form.show();
        QTRY_VERIFY(atFirstPaint.done);
        QCOMPARE(count, QStringLiteral("共64条信息"));
    }

    void firstFrameLooksLikeTheLoadedList()
    {
        const RuntimeDirectory runtime;
        const RecordedBoxes boxes;
        TForm1 form;
        QImage first;
        Seen atFirst;
        AtFirstPaint atFirstPaint(form, [&](TForm1& shown) {
            first = shown.grab().toImage();
            atFirst = seen(shown);
        });
        form.show();
        QTRY_VERIFY(atFirstPaint.done);
        QCOMPARE(atFirst.currentRow, 0);
        // value() gives 0 for a title not in the map, so this also fails if the column is hidden.
        QCOMPARE(atFirst.columnWidths.value(QStringLiteral("标题")), 300);
        QVERIFY(!atFirst.columnWidths.contains(QStringLiteral("编号")));

        QCOMPARE(seen(form), atFirst);
        QCOMPARE(form.grab().toImage(), first);
    }

    // Headers sized by the model are the size the headers give themselves.
    void headersMeasuredByTheModelKeepTheirOwnSize()
    {
        const RuntimeDirectory runtime;
        const RecordedBoxes boxes;
        TForm1 form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        const QImage measured = form.grab().toImage();
        form.findChild<DataSource*>()->setHeaderMeasure({});
        // Delivers what the change has posted so far, so that a layout waiting in the queue is
        // done before the second picture is taken.
        QCoreApplication::sendPostedEvents();
        QCOMPARE(form.grab().toImage(), measured);
    }

    // Every way back to the full list gives the one list, in 编号 order.
    void fullListIsInKeyOrderWhicheverWayItComes_data()
    {
        QTest::addColumn<Action>("action");
        QTest::newRow("start-up") << Action([](TForm1&) {});
        QTest::newRow("刷新 after a search") << Action([](TForm1& form) {
            search(form, QStringLiteral("人"));
            refresh(form);
        });
        QTest::newRow("search with no match") << Action(searchWithNoMatch);
    }

    // What start-up shows without reading is what the working copy holds: 刷新 reads
    // the same rows.
    void startUpShowsWhatTheDatabaseHolds()
    {
        const RuntimeDirectory runtime;
        const RecordedBoxes boxes;
        TForm1 form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        const Seen atStart = seen(form);
        // The size is checked first, as two empty lists would also compare equal.
        QCOMPARE(atStart.rows.size(), 64);
        refresh(form);
        QCOMPARE(seen(form), atStart);
    }

    void fullListIsInKeyOrderWhicheverWayItComes()
    {
        QFETCH(Action, action);
        const RuntimeDirectory runtime;
        const RecordedBoxes boxes;
        TForm1 form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        action(form);
        QList<int> inKeyOrder;
        for (int key = 1; key <= 64; ++key)
            inKeyOrder.append(key);
        // Comparing with 1 to 64 in sequence catches a missing or repeated key as well as a wrong
        // order.
        QCOMPARE(keys(form), inKeyOrder);
    }
};

VENDARRO_TEST_MAIN(TestFirstFrame)
#include "tst_firstframe.moc"
