// The window behaving as a native one does: the keyboard path, whole clicks,
// plain message boxes, room for every label, Simplified glyphs, tooltips on cut
// cells, copying a row, one-line boxes and what a screen reader is told.
#include "testsupport.h"

#include "forms/tform1.h"

#include <QAccessible>
#include <QClipboard>
#include <QDesktopServices>
#include <QFontDatabase>
#include <QGlyphRun>
#include <QHeaderView>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QRawFont>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTextLayout>
#include <QTimer>
#include <QToolTip>

namespace
{
// Names the controls in the order Tab visits them, starting at the tab bar. The list serves twice:
// as the expected order of the walk, and as the set of names focusedControl() may answer with. Its
// length also sets how many keys the walk presses, so a control added to or moved in the tab order
// has to be changed here too.
QStringList focusCycle()
{
    return {QStringLiteral("PageControl1"),  QStringLiteral("DBGrid1"),
            QStringLiteral("Button_Copy"),   QStringLiteral("Button_Refresh"),
            QStringLiteral("Button_Search"), QStringLiteral("searchkeyword"),
            QStringLiteral("Memo_Info"),     QStringLiteral("Button_Close"),
            QStringLiteral("Button_Updata"), QStringLiteral("Button_Web")};
}

// Whether a face draws the Simplified Chinese forms of shared characters: the
// Windows Song faces, WenQuanYi, and the faces named for Simplified Chinese.
bool drawsSimplifiedForms(const QString& face)
{
    // The pattern is anchored at both ends and the last alternative needs a space before the
    // suffix: "Noto Sans CJK SC" matches, "Noto Sans CJK JP" does not.
    static const QRegularExpression simplified(
        QStringLiteral("^(N?SimSun|宋体|WenQuanYi .*|.* (SC|CN|GB))$"));
    return simplified.match(face).hasMatch();
}

// The control the user sees focused: the tab bar stands for its tab control.
QString focusedControl(const QStringList& names)
{
    // Focus often sits on an inner widget without a listed name, so the search climbs the parents
    // until a listed one turns up.
    for (QWidget* widget = QApplication::focusWidget(); widget; widget = widget->parentWidget())
        if (names.contains(widget->objectName()))
            return widget->objectName();
    // Reached when nothing has focus or no ancestor is listed. The text then stands in the walked
    // list, so a failed comparison shows at which step focus was lost.
    return QStringLiteral("(none)");
}

// The faces that draw a text in a widget's font, as painting picks them.
QStringList facesDrawing(const QString& text, const QFont& font)
{
    // Glyph runs exist only once a line has been laid out between beginLayout() and endLayout().
    // Text that the first face cannot draw completely is split into runs of several faces, which
    // is how a fallback face becomes visible here.
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    QStringList faces;
    for (const QGlyphRun& run : layout.glyphRuns())
        faces.append(run.rawFont().familyName());
    // A face can own several runs; it is kept once, at its first use.
    faces.removeDuplicates();
    return faces;
}

// Shown siblings under one parent, the window's own (not Qt's inner parts),
// whose rectangles overlap.
void collectOverlaps(QWidget* parent, QStringList& overlaps)
{
    // Only siblings are compared, because geometry() is relative to the parent and means nothing
    // between widgets of different parents.
    QList<QWidget*> siblings;
    for (QObject* child : parent->children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        // Invisible widgets are passed over, so the controls of a tab page that is not in front
        // are not looked at. The caller has to bring each page forward and call again.
        if (!widget || widget->isWindow() || !widget->isVisible())
            continue;
        // The descent comes before the name check, so named controls inside an unnamed or Qt-owned
        // container are still compared with each other.
        collectOverlaps(widget, overlaps);
        if (!widget->objectName().isEmpty() &&
            !widget->objectName().startsWith(QLatin1String("qt_")))
            siblings.append(widget);
    }
    // Starting j at i + 1 takes each pair once: three siblings give 0/1, 0/2 and 1/2. Edges that
    // merely touch do not count, as a rectangle ending at x 9 does not intersect one starting at
    // 10.
    for (int i = 0; i < siblings.size(); ++i)
        for (int j = i + 1; j < siblings.size(); ++j)
            if (siblings[i]->geometry().intersects(siblings[j]->geometry()))
                overlaps.append(siblings[i]->objectName() + QLatin1Char('/') +
                                siblings[j]->objectName());
}

} // namespace

// Drives the real window with synthetic keys, clicks and events, and checks what a user or a
// screen reader would get. init() opens a window before each test row and cleanup() closes it, so
// rows start from a new window. Tests that depend on keyboard focus call activate() first.
// Application-wide state, such as the font, the style sheet and the URL handler, outlives a
// window, so whatever changes it also puts it back. Grid cells are addressed by model column: 1 is
// 标题, 2 is 内容, and 编号 is not shown.
class TestNative : public QObject
{
    Q_OBJECT

private:
    WindowFixture m_window;

    QTableView* grid() const { return m_window.grid(); }
    QLineEdit* keywordBox() const { return m_window.widget<QLineEdit>("searchkeyword"); }

    // QApplication::focusWidget() gives nothing while no window of the program is active, so key
    // tests have to wait here before they set or read focus.
    void activate()
    {
        m_window.form().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&m_window.form()));
    }

    // The grid row of a saying, by its first half.
    int rowOf(const QString& firstHalf) const
    {
        // The match starts in column 1, compares whole cells and stops at the first hit. A saying
        // that is not in the list gives -1, so tests need no fixed row numbers.
        const QAbstractItemModel* model = grid()->model();
        const QModelIndexList found =
            model->match(model->index(0, 1), Qt::DisplayRole, firstHalf, 1, Qt::MatchExactly);
        return found.isEmpty() ? -1 : found.first().row();
    }

    // The point is in viewport coordinates, so events using it go to grid()->viewport() and not to
    // the grid itself. It depends on the column widths and scroll position of the moment and has
    // to be taken after changing either.
    QPoint cellCentre(int row, int column) const
    {
        return grid()->visualRect(grid()->model()->index(row, column)).center();
    }

public Q_SLOTS:
    // Has to be a slot, since the URL handler calls it by name. It is public because Qt Test runs
    // the private slots as tests.
    void openUrl(const QUrl&) {} // the links' buttons lead nowhere here

private Q_SLOTS:
    void initTestCase()
    {
        // Covers the http scheme for the whole process, so that the link buttons pressed in the
        // key tests start no browser.
        QDesktopServices::setUrlHandler(QStringLiteral("http"), this, "openUrl");
    }
    // The handler points at this object and has to be taken off before the object is destroyed.
    void cleanupTestCase() { QDesktopServices::unsetUrlHandler(QStringLiteral("http")); }
    void init() { m_window.open(); }
    void cleanup()
    {
        m_window.close();
        // The tooltip belongs to the application rather than the window, so closing the window is
        // not relied on to dismiss it.
        QToolTip::hideText();
    }

    void tabWalksEveryControlOnceAsACycle_data()
    {
        QTest::addColumn<bool>("backwards");
        QTest::newRow("Tab") << false;
        QTest::newRow("Shift+Tab") << true;
    }

    // Presses the key once per control and records where focus lands. Ten controls give eleven
    // entries, the last being the start again, which proves that the walk closes into a cycle and
    // visits nothing twice.
    void tabWalksEveryControlOnceAsACycle()
    {
        QFETCH(bool, backwards);
        activate();
        // Inside the grid, with a current cell: Tab must still leave it.
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, cellCentre(1, 1));
        m_window.widget<QWidget>("PageControl1")->setFocus(Qt::TabFocusReason);

        QStringList walked{focusedControl(focusCycle())};
        for (int step = 0; step < focusCycle().size(); ++step) {
            // The key goes to whichever widget has focus at that step, as a real key press would.
            // Going backwards takes both Key_Backtab and the Shift modifier, which is what Qt
            // delivers for Shift+Tab.
            QTest::keyClick(QApplication::focusWidget(), backwards ? Qt::Key_Backtab : Qt::Key_Tab,
                            backwards ? Qt::ShiftModifier : Qt::NoModifier);
            walked.append(focusedControl(focusCycle()));
        }
        QStringList expected = focusCycle();
        // Backwards the start stays in place and the rest turns round: A B C D becomes A D C B,
        // and the start is then appended to close the cycle.
        if (backwards)
            std::reverse(expected.begin() + 1, expected.end());
        expected.append(focusCycle().first());
        QCOMPARE(walked, expected);
    }

    // Counterpart of the Tab test: the grid gives up Tab but keeps the arrows. From cell (0, 1),
    // Down leads to (1, 1) and Right to (1, 2), with focus still on the grid.
    void arrowsStillMoveInsideTheGrid()
    {
        activate();
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, cellCentre(0, 1));
        QTest::keyClick(grid(), Qt::Key_Down);
        QTest::keyClick(grid(), Qt::Key_Right);
        QCOMPARE(grid()->currentIndex().row(), 1);
        QCOMPARE(grid()->currentIndex().column(), 2);
        QCOMPARE(QApplication::focusWidget(), grid());
    }

    void focusedButtonsTakeReturnEnterAndSpace_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("key");
        for (const char* button : {"Button_Search", "Button_Refresh", "Button_Copy", "Button_Web",
                                   "Button_Updata", "Button_Close"}) {
            // Six buttons times three keys make eighteen rows. The key is converted to int because
            // the value streamed in must have exactly the type declared for its column.
            for (const auto& [name, key] :
                 {std::pair{"Return", Qt::Key_Return}, std::pair{"Enter", Qt::Key_Enter},
                  std::pair{"Space", Qt::Key_Space}})
                QTest::addRow("%s %s", button, name) << QString::fromLatin1(button) << int(key);
        }
    }

    void focusedButtonsTakeReturnEnterAndSpace()
    {
        QFETCH(QString, button);
        QFETCH(int, key);
        activate();
        auto* target = m_window.form().findChild<QPushButton*>(button);
        // The spy listens before the key is sent. Asking for exactly one click catches a key that
        // is ignored as well as one that is handled twice.
        QSignalSpy clicks(target, &QPushButton::clicked);
        target->setFocus(Qt::TabFocusReason);
        QTest::keyClick(target, Qt::Key(key));
        QCOMPARE(clicks.count(), 1);
    }

    // 皇帝 matches two sayings, so a search set off by Return would leave 2 rows instead of 13. The
    // empty box list rules out a message, and the last check that the key altered the keyword.
    void returnInTheKeywordBoxDoesNothing()
    {
        activate();
        keywordBox()->setFocus(Qt::TabFocusReason);
        keywordBox()->setText(QStringLiteral("皇帝"));
        QTest::keyClick(keywordBox(), Qt::Key_Return);
        QCOMPARE(grid()->model()->rowCount(), 13);
        QVERIFY(m_window.boxes().all().isEmpty());
        QCOMPARE(keywordBox()->text(), QStringLiteral("皇帝"));
    }

    void keywordBoxEmptiesOnAWholeClickOnly_data()
    {
        QTest::addColumn<QPoint>("release"); // relative to the box; the press is inside
        QTest::addColumn<bool>("emptied");
        QTest::newRow("released inside") << QPoint(40, 10) << true;
        QTest::newRow("released to the right") << QPoint(300, 10) << false;
        QTest::newRow("released below, over the grid") << QPoint(40, 60) << false;
    }

    // The press is always at (20, 10) inside the box; only the release point varies. The events go
    // straight to the box, which is also where a real release arrives after a press inside it,
    // even with the pointer elsewhere.
    void keywordBoxEmptiesOnAWholeClickOnly()
    {
        QFETCH(QPoint, release);
        QFETCH(bool, emptied);
        keywordBox()->setText(QStringLiteral("皇帝"));
        QTest::mousePress(keywordBox(), Qt::LeftButton, {}, QPoint(20, 10));
        QTest::mouseMove(keywordBox(), release);
        QTest::mouseRelease(keywordBox(), Qt::LeftButton, {}, release);
        QCOMPARE(keywordBox()->text(), emptied ? QString() : QStringLiteral("皇帝"));
    }

    void messageBoxHoldsOneTextAndAPlainOk()
    {
        // The real box this time, on a desktop whose style puts icons on buttons.
        MessageBox::setObserver({});
        // The skin is kept for restoring, since the added rule applies to the whole application.
        // The rule asks for icons on dialog buttons, so a box that merely follows the style would
        // fail the check below.
        const QString skin = qApp->styleSheet();
        qApp->setStyleSheet(skin +
                            QStringLiteral("\n* { dialogbuttonbox-buttons-have-icons: 1; }"));
        // The fields start at values the checks reject, such as the Information icon and true for
        // both icon flags. A field that was never filled in therefore cannot pass.
        struct {
            bool seen = false;
            QMessageBox::Icon icon = QMessageBox::Information;
            bool iconDrawn = true;
            QString title, text;
            QStringList buttons;
            bool buttonIcon = true;
        } box;
        // The click further down does not return while the modal box is open. The timer is set
        // before it and fires inside the box's own event loop, where the box can be read and
        // closed.
        QTimer::singleShot(0, this, [&box] {
            auto* shown = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            // With no message box up there is nothing to read; seen stays false and fails the
            // test.
            if (!shown)
                return;
            box.seen = true;
            box.icon = shown->icon();
            box.iconDrawn = !shown->iconPixmap().isNull();
            box.title = shown->windowTitle();
            box.text = shown->text();
            for (QAbstractButton* button : shown->buttons()) {
                box.buttons.append(button->text());
                box.buttonIcon = !button->icon().isNull();
            }
            // Ends the box's event loop, which lets the click return.
            shown->accept();
        });
        m_window.click("Button_Copy"); // nothing to copy
        // Restored before the checks, because a failing check leaves the method at once and the
        // changed style would reach the tests after it.
        qApp->setStyleSheet(skin);

        QVERIFY(box.seen);
        QCOMPARE(box.title, QStringLiteral("中国Vendarro"));
        QCOMPARE(box.text, QStringLiteral("请选择一条信息再复制！"));
        QCOMPARE(box.icon, QMessageBox::NoIcon);
        QVERIFY(!box.iconDrawn);
        QCOMPARE(box.buttons, QStringList{QStringLiteral("确定")});
        QVERIFY(!box.buttonIcon);
    }

    void noControlOverlapsASibling_data()
    {
        QTest::addColumn<QString>("face");
        // Every face of the window's list that this machine has.
        for (const QString& face : QApplication::font().families())
            QTest::newRow(qPrintable(face)) << face;
    }

    void noControlOverlapsASibling()
    {
        QFETCH(QString, face);
        // Without the face Qt would quietly substitute another, and the row would measure the
        // wrong font.
        if (!QFontDatabase::hasFamily(face))
            QSKIP("face not installed");
        // The window is closed before the font changes and opened afterwards, so that it is built
        // and laid out with the new face from the start.
        m_window.close();
        const QFont song = QApplication::font();
        QFont only = song;
        // Reduces the list of families to this one, so that no other listed face takes part.
        only.setFamilies({face});
        QApplication::setFont(only);
        m_window.open();
        // Runs on every way out, including a failed check. The window goes before the old font
        // returns. cleanup() closes it once more afterwards, so the fixture's close() has to bear
        // a second call.
        const auto restore = qScopeGuard([&] {
            m_window.close();
            QApplication::setFont(song);
        });

        auto* about = m_window.widget<QWidget>("GroupBox2");
        // QFontInfo reports the face really in use rather than the one asked for, which proves
        // that the measurements below belong to this face.
        QCOMPARE(QFontInfo(about->font()).family(), face);
        QStringList overlaps;
        // Each page is brought forward in turn because collectOverlaps() skips hidden widgets.
        // Findings add up in one list, so a clash outside the pages can appear twice.
        for (int page : {0, 1}) {
            m_window.widget<QTabWidget>("PageControl1")->setCurrentIndex(page);
            collectOverlaps(&m_window.form(), overlaps);
        }
        QVERIFY2(overlaps.isEmpty(), qPrintable(overlaps.join(QLatin1String(", "))));

        // Left edges stay where they were drawn, unless the text before needs the room.
        const auto placedAfter = [this](const char* left, const char* right, int defined) {
            // Take Label6, defined at x 96. If Label8 ends at 90, Label6 must stand at exactly 96;
            // if Label8 ends at 100, Label6 must have moved to 101 or beyond.
            const QRect before = m_window.widget<QWidget>(left)->geometry();
            const int x = m_window.widget<QWidget>(right)->x();
            return before.right() < defined ? x == defined : x > before.right();
        };
        QCOMPARE(m_window.widget<QWidget>("Label8")->x(), 8);
        QVERIFY(placedAfter("Label8", "Label6", 96));
        QVERIFY(placedAfter("Label6", "Label7", 156));
        QVERIFY(placedAfter("Label2", "Edit_SoftVer", 106));
        // Label7 may have been pushed to the right by the labels before it, so its far end is
        // checked against the button.
        QVERIFY(m_window.widget<QWidget>("Label7")->geometry().right() <
                m_window.widget<QWidget>("Button_Web")->x());
    }

    void chineseTextUsesSimplifiedForms()
    {
        // 直, 骨 and 说 are drawn differently in Japanese and Traditional faces.
        const QString text = QStringLiteral("题目直骨答案说老虎");
        for (const char* name : {"Memo_Info", "searchkeyword", "DBGrid1", "StatusPanel0"}) {
            // All faces that contribute a glyph are checked, not just the first, so a single
            // character falling back to another face is enough to fail.
            const QStringList faces = facesDrawing(text, m_window.widget<QWidget>(name)->font());
            for (const QString& face : faces)
                QVERIFY2(drawsSimplifiedForms(face),
                         qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(name), face)));
        }
    }

    void cutCellsShowTheirWholeText_data()
    {
        QTest::addColumn<int>("width"); // of the 标题 column, as the user dragged it
        QTest::addColumn<QString>("tip");
        QTest::newRow("cut short") << 40 << QStringLiteral("阿斗当皇帝");
        QTest::newRow("whole text shown") << 300 << QString();
    }

    void cutCellsShowTheirWholeText()
    {
        QFETCH(int, width);
        QFETCH(QString, tip);
        // Set before the cell's centre is taken, since the centre moves with the width.
        grid()->setColumnWidth(1, width);
        const QPoint at = cellCentre(rowOf(QStringLiteral("阿斗当皇帝")), 1);
        // The help event is sent directly, which avoids hovering and waiting for the tooltip
        // delay.
        QHelpEvent help(QEvent::ToolTip, at, grid()->viewport()->mapToGlobal(at));
        QApplication::sendEvent(grid()->viewport(), &help);
        // A hidden tooltip is compared as empty text, which is what the row with the whole text
        // shown expects.
        QCOMPARE(QToolTip::isVisible() ? QToolTip::text() : QString(), tip);
    }

    // Tells two sources of copying apart. Ctrl+C takes the row that is current, while 复制 takes the
    // detail box, which a click fills and the arrows leave alone. Clicking one saying and walking
    // to another makes the two differ.
    void ctrlCCopiesTheWholeSayingOfTheRow()
    {
        activate();
        // Click one saying, then walk to another with the arrows.
        const int clicked = rowOf(QStringLiteral("阿斗当皇帝"));
        const int target = rowOf(QStringLiteral("阿公吃黄连"));
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, cellCentre(clicked, 2));
        auto* memo = m_window.widget<QPlainTextEdit>("Memo_Info");
        const QString detail = memo->toPlainText();
        // Steps one row per key in whichever direction the target lies, so the order of the two
        // sayings in the list does not matter.
        for (int row = clicked; row != target; row += target > clicked ? 1 : -1)
            QTest::keyClick(grid(), target > clicked ? Qt::Key_Down : Qt::Key_Up);
        QCOMPARE(grid()->currentIndex().row(), target);
        QTest::keyClick(grid(), Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("阿公吃黄连——苦也（爷）"));
        // Neither the walk nor the copy may have changed the detail box.
        QCOMPARE(memo->toPlainText(), detail);
        QVERIFY(m_window.boxes().all().isEmpty());

        // 复制 still copies the detail box.
        m_window.click("Button_Copy");
        QCOMPARE(QGuiApplication::clipboard()->text(), detail);
    }

    // The rows fix what goes and what stays: breaks, tabs and NUL vanish without leaving a space
    // behind, while ordinary spaces survive, even at the ends.
    void singleLineBoxesDropControlCharacters_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("kept");
        for (const char* box : {"searchkeyword", "Edit_SoftVer"}) {
            const QString name = QString::fromLatin1(box);
            QTest::addRow("%s: trailing line break", box) << name << "皇帝\n"
                                                          << "皇帝";
            // The NUL is joined in as a QChar, because text converted from a plain char string
            // would end at it.
            QTest::addRow("%s: NUL inside", box)
                << name << QStringLiteral("老") + QChar(0) + QStringLiteral("虎") << "老虎";
            // Six characters go in and three remain: the inner space is kept, the tab, CR and LF
            // are not.
            QTest::addRow("%s: tab, CR LF, spaces kept", box) << name << "\t皇 帝\r\n"
                                                              << "皇 帝";
            // U+2028 and U+2029 are separators in Unicode and not control characters, so a filter
            // on the control category alone would let them through.
            QTest::addRow("%s: line and paragraph separators", box)
                << name << QStringLiteral("皇\u2028帝\u2029") << "皇帝";
            QTest::addRow("%s: spaces only", box) << name << "  "
                                                  << "  ";
        }
    }

    void singleLineBoxesDropControlCharacters()
    {
        QFETCH(QString, box);
        QFETCH(QString, pasted);
        QFETCH(QString, kept);
        auto* edit = m_window.form().findChild<QLineEdit*>(box);
        // Edit_SoftVer lives on the second page, and a widget on a hidden page cannot take focus
        // or keys.
        m_window.widget<QTabWidget>("PageControl1")
            ->setCurrentIndex(box == QLatin1String("Edit_SoftVer") ? 1 : 0);
        activate();
        edit->setFocus();
        edit->clear();
        // The text goes through the clipboard and Ctrl+V, so the box's paste path is tested and
        // not setText().
        QGuiApplication::clipboard()->setText(pasted);
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(edit->text(), kept);
        // The cursor must stand after the text that was kept; an offset counted on the pasted text
        // would be too large.
        QCOMPARE(edit->cursorPosition(), kept.size());
    }

    // Follows the cleaned text through to the search. The pasted 老, NUL, 王, line feed must arrive
    // as 老王, which both the status line and the single row found confirm.
    void pastedKeywordSearchesItsOneLine()
    {
        activate();
        keywordBox()->setFocus();
        keywordBox()->clear();
        QGuiApplication::clipboard()->setText(QStringLiteral("老") + QChar(0) +
                                              QStringLiteral("王\n"));
        QTest::keyClick(keywordBox(), Qt::Key_V, Qt::ControlModifier);
        m_window.click("Button_Search");
        QCOMPARE(m_window.widget<QLabel>("StatusPanel0")->text(),
                 QStringLiteral("关于老王的信息,共搜索到1条"));
        QCOMPARE(grid()->model()->index(0, 1).data().toString(), QStringLiteral("老王's 店"));
    }

    void inputMethodsStillCommitIntoTheKeywordBox()
    {
        activate();
        keywordBox()->setFocus();
        keywordBox()->clear();
        // Composing text is only a preview and not yet part of text(); the commit that follows
        // replaces it.
        QInputMethodEvent composing(QStringLiteral("laohu"), {});
        QApplication::sendEvent(keywordBox(), &composing);
        QInputMethodEvent committed;
        committed.setCommitString(QStringLiteral("老虎"));
        QApplication::sendEvent(keywordBox(), &committed);
        QCOMPARE(keywordBox()->text(), QStringLiteral("老虎"));
        QInputMethodEvent more;
        // The committed text starts with a space, which must survive, and it is added after what
        // the box already holds.
        more.setCommitString(QStringLiteral(" 皇帝"));
        QApplication::sendEvent(keywordBox(), &more);
        QCOMPARE(keywordBox()->text(), QStringLiteral("老虎 皇帝"));
    }

    // The accessible table counts shown columns only, so its column 0 is the model's column 1 and
    // its column 1 the model's 2. Asking for a third column must give no cell.
    void screenReadersAreToldTheShownColumnsOnly()
    {
        QAccessibleInterface* table = QAccessible::queryAccessibleInterface(grid());
        QVERIFY(table);
        QAccessibleTableInterface* cells = table->tableInterface();
        QVERIFY(cells);
        QCOMPARE(cells->columnCount(), 2);
        QCOMPARE(cells->rowCount(), 13);
        QCOMPARE(cells->columnDescription(0), QStringLiteral("标题"));
        QCOMPARE(cells->columnDescription(1), QStringLiteral("内容"));
        const int row = rowOf(QStringLiteral("阿斗当皇帝"));
        QCOMPARE(cells->cellAt(row, 0)->text(QAccessible::Name), QStringLiteral("阿斗当皇帝"));
        QCOMPARE(cells->cellAt(row, 1)->text(QAccessible::Name), QStringLiteral("软弱无能"));
        QVERIFY(!cells->cellAt(row, 2));

        // Walking the children finds no 编号 anywhere.
        QStringList names;
        // Children include headers as well as cells, so this walk would also meet a hidden column
        // that the table interface leaves out.
        for (int i = 0; i < table->childCount(); ++i)
            if (QAccessibleInterface* child = table->child(i))
                names.append(child->text(QAccessible::Name));
        QVERIFY(!names.contains(QStringLiteral("编号")));
        QVERIFY(names.contains(QStringLiteral("内容")));
        QVERIFY(names.contains(QStringLiteral("有苦说不出")));
        // toInt() gives 0 for text that is not a number, so the check fails as soon as a non-zero
        // key is read out as a name.
        for (const QString& name : names)
            QVERIFY2(name.toInt() == 0, qPrintable(name));

        // After a search the table tells the new rows.
        keywordBox()->setText(QStringLiteral("皇帝"));
        m_window.click("Button_Search");
        // The interface was fetched before the search and is used again on purpose: it has to
        // follow the new result rather than keep the old counts.
        QCOMPARE(cells->rowCount(), 2);
        QCOMPARE(cells->columnCount(), 2);
    }
};

VENDARRO_TEST_MAIN(TestNative)
#include "tst_native.moc"
