// The conventions a desktop program keeps, kept by the window: the keyboard path,
// whole clicks, plain message boxes, room for every label, Simplified glyphs,
// tooltips on cut cells, copying a row, one-line boxes and what a screen reader is told.
#include "testsupport.h"

#include <QAccessible>
#include <QClipboard>
#include <QFontDatabase>
#include <QGlyphRun>
#include <QInputMethodEvent>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QRawFont>
#include <QTextLayout>
#include <QTimer>
#include <QToolTip>

namespace
{
// The controls in the order Tab reaches them, starting at the tab control. The same list serves as
// the expected walk and as the set of names focusedControl() may answer with.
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
    // Matches the whole family name: "NSimSun" and "Noto Sans CJK SC" pass, while "Noto Sans CJK
    // JP" fails on its ending. Being static, the pattern is built once.
    static const QRegularExpression simplified(
        QStringLiteral("^(N?SimSun|宋体|WenQuanYi .*|.* (SC|CN|GB))$"));
    return simplified.match(face).hasMatch();
}

// The control the user sees focused: the tab bar stands for its tab control.
QString focusedControl(const QStringList& names)
{
    // Climbs from the focused widget to the nearest ancestor on the list, so a control on a tab
    // page answers with its own name before the tab control around it is reached. With no focus at
    // all the loop is skipped and "(none)" makes the comparison fail readably.
    for (QWidget* widget = QApplication::focusWidget(); widget; widget = widget->parentWidget())
        if (names.contains(widget->objectName()))
            return widget->objectName();
    return QStringLiteral("(none)");
}

// The faces that draw a text in a widget's font, as painting picks them.
QStringList facesDrawing(const QString& text, const QFont& font)
{
    // QTextLayout applies the same font fallback as painting: a character the first family lacks
    // is taken from another face and comes back in a separate glyph run. The runs exist only once
    // the layout has a line.
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    QStringList faces;
    for (const QGlyphRun& run : layout.glyphRuns())
        faces.append(run.rawFont().familyName());
    // One face can supply several runs, for instance before and after a borrowed character, but
    // needs naming once.
    faces.removeDuplicates();
    return faces;
}

// Shown siblings under one parent, the window's own (not Qt's inner parts),
// whose rectangles overlap.
void collectOverlaps(QWidget* parent, QStringList& overlaps)
{
    // Geometry is relative to the parent, so only children of one parent can be compared directly.
    // Hits are appended to the caller's list, which lets one list gather several passes.
    QList<QWidget*> siblings;
    for (QObject* child : parent->children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        // Child windows are placed on the screen rather than in the parent, and hidden widgets,
        // such as those on a tab page not in front, take up no room the user can see.
        if (!widget || widget->isWindow() || !widget->isVisible())
            continue;
        // Descends before the name is looked at, so named controls inside a nameless or
        // Qt-internal container are still compared with each other.
        collectOverlaps(widget, overlaps);
        if (!widget->objectName().isEmpty() &&
            !widget->objectName().startsWith(QLatin1String("qt_")))
            siblings.append(widget);
    }
    // Starting j after i takes each pair once and never pairs a widget with itself: three siblings
    // give 0/1, 0/2 and 1/2. Rectangles that merely touch do not intersect.
    for (int i = 0; i < siblings.size(); ++i)
        for (int j = i + 1; j < siblings.size(); ++j)
            if (siblings[i]->geometry().intersects(siblings[j]->geometry()))
                overlaps.append(siblings[i]->objectName() + QLatin1Char('/') +
                                siblings[j]->objectName());
}

// What a real message box showed, read while it waited for its OK.
struct RealBox {
    // The icon fields start at the values the tests reject, so a box that was never read cannot
    // pass as one without icons.
    bool seen = false;
    QMessageBox::Icon icon = QMessageBox::Information;
    bool iconDrawn = true;
    QString title, text;
    QStringList buttons;
    // Overwritten for each button, so it holds the last one's answer; the test that reads it also
    // requires exactly one button.
    bool buttonIcon = true;
};

// The names a screen reader hears for the children of an accessible object that
// have a role.
QStringList namesOfChildren(QAccessibleInterface* parent, QAccessible::Role role)
{
    QStringList names;
    // Looks at direct children only, in their own order, and passes over an index for which the
    // interface returns null.
    for (int i = 0; i < parent->childCount(); ++i)
        if (QAccessibleInterface* child = parent->child(i); child && child->role() == role)
            names.append(child->text(QAccessible::Name));
    return names;
}

} // namespace

class TestDesktopConventions : public QObject
{
    Q_OBJECT

private:
    WindowFixture m_window;
    QFont m_song; // the application font, which some tests narrow to one face

    QTableView* grid() const { return m_window.grid(); }
    QLineEdit* keywordBox() const { return m_window.keywordBox(); }
    QPlainTextEdit* detail() const { return m_window.widget<QPlainTextEdit>("Memo_Info"); }
    // Asked for anew on every call, because the grid behind it changes when the window is
    // reopened. The result is null if the grid offers no table interface, so callers verify it
    // first; the interface belongs to Qt and is not deleted here.
    QAccessibleTableInterface* screenReaderTable() const
    {
        return QAccessible::queryAccessibleInterface(grid())->tableInterface();
    }

    // Shows the box that 复制 with nothing to copy brings up, for real this time,
    // on a desktop whose style puts icons on buttons.
    RealBox showRealBox()
    {
        // An empty observer takes away the one that stands in for message boxes, so the click
        // below brings up a real QMessageBox.
        MessageBox::setObserver({});
        const QString skin = qApp->styleSheet();
        // Appended to the present sheet so that its rules stay in force. Asking for button icons
        // matters: under a style that shows none anyway, the icon test would prove nothing.
        qApp->setStyleSheet(skin +
                            QStringLiteral("\n* { dialogbuttonbox-buttons-have-icons: 1; }"));
        RealBox box;
        // Queued before the click, because the modal box holds click() until it is closed; the
        // timer then fires in the box's own event loop. Capturing box by reference works since
        // this function is still waiting in click() at that moment. If no message box is active,
        // seen stays false.
        QTimer::singleShot(0, this, [&box] {
            auto* shown = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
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
            // Closes the box as its OK would; without this the click below would not return.
            shown->accept();
        });
        m_window.click("Button_Copy");
        qApp->setStyleSheet(skin);
        return box;
    }

    // Opens the window again with the application font narrowed to one face.
    void reopenInFace(const QString& face)
    {
        // The font is changed between closing and opening, so that the new window measures and
        // places its controls in it. Working on a copy of m_song keeps the size and the rest of
        // the font, and leaves the original for cleanup() to put back.
        m_window.close();
        QFont only = m_song;
        only.setFamilies({face});
        QApplication::setFont(only);
        m_window.open();
    }

    // Clicks one saying, walks to another with the arrows and presses Ctrl+C there.
    // The detail box shows the clicked one.
    static QString clickedDetail() { return QStringLiteral("题目:阿斗当皇帝\n答案:软弱无能"); }
    void copyAnotherRowWithCtrlC()
    {
        QVERIFY(m_window.activate());
        const int clicked = m_window.rowOf(QStringLiteral("阿斗当皇帝"));
        const int target = m_window.rowOf(QStringLiteral("阿公吃黄连"));
        m_window.clickCell(clicked, 1);
        // One key press for each row between the two, in whichever direction the target lies: from
        // row 2 to row 5 it sends Down three times, from 5 to 2 Up three times. Keys move the
        // current row without a click, which is what separates the copied saying from the one in
        // the detail box.
        for (int row = clicked; row != target; row += target > clicked ? 1 : -1)
            QTest::keyClick(grid(), target > clicked ? Qt::Key_Down : Qt::Key_Up);
        QCOMPARE(grid()->currentIndex().row(), target);
        QTest::keyClick(grid(), Qt::Key_C, Qt::ControlModifier);
    }

private Q_SLOTS:
    // Runs before the first init(), while the application font is still the full list of families.
    void initTestCase() { m_song = QApplication::font(); }
    void init() { m_window.open(); }
    void cleanup()
    {
        m_window.close();
        // A tooltip belongs to the application and can outlast the window it was shown for, so a
        // later test could find it still visible.
        QToolTip::hideText();
        if (QApplication::font() != m_song)
            QApplication::setFont(m_song);
    }

    void tabWalksEveryControlOnceAsACycle_data()
    {
        QTest::addColumn<bool>("backwards");
        QTest::newRow("Tab") << false;
        QTest::newRow("Shift+Tab") << true;
    }

    void tabWalksEveryControlOnceAsACycle()
    {
        QFETCH(bool, backwards);
        QVERIFY(m_window.activate());
        // Inside the grid, with a current cell: Tab must still leave it.
        m_window.clickCell(1, 1);
        // Puts the start of the walk on the first name of focusCycle(), which the expected list
        // relies on.
        m_window.widget("PageControl1")->setFocus(Qt::TabFocusReason);

        // The start plus one entry for each of the ten steps makes eleven, and the last must be
        // the start again. A control that swallows Tab shows up as a repeated name.
        QStringList walked{focusedControl(focusCycle())};
        for (int step = 0; step < focusCycle().size(); ++step) {
            QTest::keyClick(QApplication::focusWidget(), backwards ? Qt::Key_Backtab : Qt::Key_Tab,
                            backwards ? Qt::ShiftModifier : Qt::NoModifier);
            walked.append(focusedControl(focusCycle()));
        }
        QStringList expected = focusCycle();
        // Only the part after the start is turned round: A B C D becomes A D C B, and the start is
        // then added at the end to close the circle.
        if (backwards)
            std::reverse(expected.begin() + 1, expected.end());
        expected.append(focusCycle().first());
        QCOMPARE(walked, expected);
    }

    void arrowsStillMoveInsideTheGrid()
    {
        QVERIFY(m_window.activate());
        m_window.clickCell(0, 0);
        QTest::keyClick(grid(), Qt::Key_Down);
        QTest::keyClick(grid(), Qt::Key_Right);
        QCOMPARE(grid()->currentIndex().row(), 1);
        QCOMPARE(grid()->currentIndex().column(), 1);
        QCOMPARE(QApplication::focusWidget(), grid());
    }

    void focusedButtonsTakeReturnEnterAndSpace_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("effect"); // what the button's handler leaves behind
        const std::pair<const char*, const char*> buttons[] = {
            {"Button_Search", "box"}, // the prompt, which matches nothing
            {"Button_Refresh", "full list"}, {"Button_Copy", "box"}, // nothing to copy
            {"Button_Web", "address"},       {"Button_Updata", "address"},
            {"Button_Close", "closed"}};
        // Six buttons times three keys give eighteen rows, named like "Button_Search Return". The
        // effect column picks both the preparation and the check in the test.
        for (const auto& [button, effect] : buttons) {
            for (const auto& [name, key] :
                 {std::pair{"Return", Qt::Key_Return}, std::pair{"Enter", Qt::Key_Enter},
                  std::pair{"Space", Qt::Key_Space}})
                QTest::addRow("%s %s", button, name)
                    << QString::fromLatin1(button) << int(key) << QString::fromLatin1(effect);
        }
    }

    void focusedButtonsTakeReturnEnterAndSpace()
    {
        QFETCH(QString, button);
        QFETCH(int, key);
        QFETCH(QString, effect);
        // Narrows the grid first, since refreshing a list that is already full would leave the
        // same status as a key that did nothing.
        if (effect == QLatin1String("full list"))
            m_window.search(QStringLiteral("皇帝"));
        QVERIFY(m_window.activate());
        auto* target = m_window.widget<QPushButton>(button);
        target->setFocus(Qt::TabFocusReason);
        QTest::keyClick(target, Qt::Key(key));
        // Exactly one box or address is expected, so a key that triggers the button twice fails as
        // well as one that does nothing.
        if (effect == QLatin1String("box"))
            QCOMPARE(m_window.boxes().all().size(), 1);
        else if (effect == QLatin1String("full list"))
            QCOMPARE(m_window.status(), QStringLiteral("共13条信息"));
        else if (effect == QLatin1String("address"))
            QCOMPARE(m_window.openedUrls().size(), 1);
        else
            QVERIFY(!m_window.form().isVisible());
    }

    void keywordBoxEmptiesOnAWholeClickOnly_data()
    {
        QTest::addColumn<QPoint>("release"); // relative to the box; the press is inside
        QTest::addColumn<bool>("emptied");
        QTest::newRow("released inside") << QPoint(40, 10) << true;
        QTest::newRow("released to the right") << QPoint(300, 10) << false;
        QTest::newRow("released below, over the grid") << QPoint(40, 60) << false;
    }

    void keywordBoxEmptiesOnAWholeClickOnly()
    {
        QFETCH(QPoint, release);
        QFETCH(bool, emptied);
        keywordBox()->setText(QStringLiteral("皇帝"));
        // The press always lands in the box and the release decides. Released at (300, 10) it is
        // no longer a click, and the keyword has to survive.
        QTest::mousePress(keywordBox(), Qt::LeftButton, {}, QPoint(20, 10));
        QTest::mouseMove(keywordBox(), release);
        QTest::mouseRelease(keywordBox(), Qt::LeftButton, {}, release);
        QCOMPARE(keywordBox()->text(), emptied ? QString() : QStringLiteral("皇帝"));
    }

    void messageBoxCarriesTheTitleAndItsText()
    {
        const RealBox box = showRealBox();
        // Tells a box that never appeared from one with the wrong content.
        QVERIFY(box.seen);
        QCOMPARE(box.title, QStringLiteral("中国Vendarro"));
        QCOMPARE(box.text, QStringLiteral("请选择一条信息再复制！"));
    }

    void messageBoxShowsNoIcon()
    {
        const RealBox box = showRealBox();
        QVERIFY(box.seen);
        // Both are needed: a box given its own pixmap reports NoIcon and yet draws a picture.
        QCOMPARE(box.icon, QMessageBox::NoIcon);
        QVERIFY(!box.iconDrawn);
    }

    void messageBoxHasOnePlainChineseOk()
    {
        const RealBox box = showRealBox();
        QVERIFY(box.seen);
        QCOMPARE(box.buttons, QStringList{QStringLiteral("确定")});
        QVERIFY(!box.buttonIcon);
    }

    void noControlOverlapsASibling_data() { facesOfTheWindow(); }
    void noControlOverlapsASibling()
    {
        QFETCH(QString, face);
        // Without this, font matching would quietly substitute another family and the row would
        // measure the wrong face. The QFontInfo line below confirms which face was really used.
        if (!QFontDatabase::hasFamily(face))
            QSKIP("face not installed");
        reopenInFace(face);
        QCOMPARE(QFontInfo(m_window.widget("GroupBox2")->font()).family(), face);

        QStringList overlaps;
        // Each page is brought to the front in turn, because the collector skips hidden widgets.
        // An overlap outside the pages is therefore listed twice.
        for (int page : {0, 1}) {
            m_window.widget<QTabWidget>("PageControl1")->setCurrentIndex(page);
            collectOverlaps(&m_window.form(), overlaps);
        }
        QVERIFY2(overlaps.isEmpty(), qPrintable(overlaps.join(QLatin1String(", "))));
    }

    void labelsKeepTheirDefinedLeftEdges_data() { facesOfTheWindow(); }
    void labelsKeepTheirDefinedLeftEdges()
    {
        QFETCH(QString, face);
        if (!QFontDatabase::hasFamily(face))
            QSKIP("face not installed");
        reopenInFace(face);
        QCOMPARE(QFontInfo(m_window.widget("GroupBox2")->font()).family(), face);

        // Left edges stay where they were drawn, unless the text before needs the room.
        const auto placedAfter = [this](const char* left, const char* right, int defined) {
            // right() is the last pixel column inside the label. With a defined edge of 96, a
            // label ending at 87 requires exactly 96, while one ending at 107 requires anything
            // from 108 on.
            const QRect before = m_window.widget(left)->geometry();
            const int x = m_window.widget(right)->x();
            return before.right() < defined ? x == defined : x > before.right();
        };
        QCOMPARE(m_window.widget("Label8")->x(), 8);
        QVERIFY(placedAfter("Label8", "Label6", 96));
        QVERIFY(placedAfter("Label6", "Label7", 156));
        QVERIFY(placedAfter("Label2", "Edit_SoftVer", 106));
        // Labels pushed to the right by a wide face must still end before the button.
        QVERIFY(m_window.widget("Label7")->geometry().right() < m_window.widget("Button_Web")->x());
    }

    void chineseTextUsesSimplifiedForms()
    {
        // 直, 骨 and 说 are drawn differently in Japanese and Traditional faces.
        const QString text = QStringLiteral("题目直骨答案说老虎");
        for (const char* name : {"Memo_Info", "searchkeyword", "DBGrid1", "StatusPanel0"}) {
            // Every face found is tested, not just the first, so a single character borrowed from
            // a Japanese or Traditional face is enough to fail.
            const QStringList faces = facesDrawing(text, m_window.widget(name)->font());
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
        grid()->setColumnWidth(0, width);
        // Worked out after the column is resized, because the centre of the cell moves with its
        // width.
        const QPoint at = m_window.cellCentre(m_window.rowOf(QStringLiteral("阿斗当皇帝")), 0);
        // The help event goes to the viewport, where an item view receives its mouse and tooltip
        // events, so the position is in viewport coordinates and the global one is derived from
        // it.
        QHelpEvent help(QEvent::ToolTip, at, grid()->viewport()->mapToGlobal(at));
        QApplication::sendEvent(grid()->viewport(), &help);
        // A hidden tooltip counts as empty text, which lets the row that expects no tip use the
        // same comparison.
        QCOMPARE(QToolTip::isVisible() ? QToolTip::text() : QString(), tip);
    }

    void ctrlCCopiesTheWholeSayingOfTheCurrentRow()
    {
        copyAnotherRowWithCtrlC();
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("阿公吃黄连——苦也（爷）"));
    }

    void ctrlCLeavesTheDetailBoxAndShowsNoMessage()
    {
        copyAnotherRowWithCtrlC();
        // The arrows and the copy must not have replaced the clicked saying, although the
        // clipboard now holds another.
        QCOMPARE(detail()->toPlainText(), clickedDetail());
        QVERIFY(m_window.boxes().all().isEmpty());
    }

    void copyButtonStillCopiesTheDetailBox()
    {
        copyAnotherRowWithCtrlC();
        // The clipboard holds the other saying by now, so a button that did nothing would be
        // noticed.
        m_window.click("Button_Copy");
        QCOMPARE(QGuiApplication::clipboard()->text(), clickedDetail());
    }

    void singleLineBoxesDropControlCharacters_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("kept");
        for (const char* box : {"searchkeyword", "Edit_SoftVer"}) {
            const QString name = QString::fromLatin1(box);
            // In the keyword box a line break or a tab parts words, as a space does.
            const bool keyword = name == u"searchkeyword";
            QTest::addRow("%s: trailing line break", box) << name << "皇帝\n"
                                                          << (keyword ? "皇帝 " : "皇帝");
            // NUL is dropped in both boxes and does not part words: three characters are pasted
            // and two remain.
            QTest::addRow("%s: NUL inside", box)
                << name << QStringLiteral("老") + QChar(0) + QStringLiteral("虎") << "老虎";
            // The tab and the CR LF pair each become one space in the keyword box, so CR LF does
            // not count twice; the other box drops them. The space between the words stays in
            // both.
            QTest::addRow("%s: tab, CR LF, spaces kept", box) << name << "\t皇 帝\r\n"
                                                              << (keyword ? " 皇 帝 " : "皇 帝");
            QTest::addRow("%s: line and paragraph separators", box)
                << name << QStringLiteral("皇\u2028帝\u2029") << (keyword ? "皇 帝 " : "皇帝");
            QTest::addRow("%s: spaces only", box) << name << "  "
                                                  << "  ";
        }
    }

    void singleLineBoxesDropControlCharacters()
    {
        QFETCH(QString, box);
        QFETCH(QString, pasted);
        QFETCH(QString, kept);
        auto* edit = m_window.widget<QLineEdit>(box);
        // A widget on a hidden page cannot take the focus, so its page has to come forward before
        // the key is sent.
        m_window.bringToFront(edit);
        QVERIFY(m_window.activate());
        edit->setFocus();
        edit->clear();
        QGuiApplication::clipboard()->setText(pasted);
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(edit->text(), kept);
        // The cursor must stand after the text that was kept, not where the longer pasted text
        // would have ended.
        QCOMPARE(edit->cursorPosition(), kept.size());
    }

    void pastedKeywordSearchesItsOneLine()
    {
        QVERIFY(m_window.activate());
        keywordBox()->setFocus();
        keywordBox()->clear();
        QGuiApplication::clipboard()->setText(QStringLiteral("老") + QChar(0) +
                                              QStringLiteral("王\n"));
        QTest::keyClick(keywordBox(), Qt::Key_V, Qt::ControlModifier);
        m_window.click("Button_Search");
        // The space after 老王 is the pasted line break; the NUL has vanished, and the search still
        // finds its one row.
        QCOMPARE(m_window.status(), QStringLiteral("关于老王 的信息,共搜索到1条"));
        QCOMPARE(m_window.shown(0), QStringList{QStringLiteral("老王's 店")});
    }

    void inputMethodsStillCommitIntoTheKeywordBox()
    {
        QVERIFY(m_window.activate());
        keywordBox()->setFocus();
        keywordBox()->clear();
        // Text being composed is not yet part of text(). The commit that follows has to replace
        // it, so "laohu" must not remain in the box.
        QInputMethodEvent composing(QStringLiteral("laohu"), {});
        QApplication::sendEvent(keywordBox(), &composing);
        QInputMethodEvent committed;
        committed.setCommitString(QStringLiteral("老虎"));
        QApplication::sendEvent(keywordBox(), &committed);
        QCOMPARE(keywordBox()->text(), QStringLiteral("老虎"));
        QInputMethodEvent more;
        // The leading space shows that committed text goes in unaltered, behind what is already
        // there.
        more.setCommitString(QStringLiteral(" 皇帝"));
        QApplication::sendEvent(keywordBox(), &more);
        QCOMPARE(keywordBox()->text(), QStringLiteral("老虎 皇帝"));
    }

    void screenReadersAreToldTwoColumnsOfEveryRow()
    {
        QAccessibleTableInterface* table = screenReaderTable();
        QVERIFY(table);
        QCOMPARE(table->columnCount(), 2);
        QCOMPARE(table->rowCount(), 13);
    }

    void screenReadersHearTheColumnTitles()
    {
        QAccessibleTableInterface* table = screenReaderTable();
        QVERIFY(table);
        QCOMPARE(table->columnDescription(0), QStringLiteral("标题"));
        QCOMPARE(table->columnDescription(1), QStringLiteral("内容"));
        // The titles are asked for a second way, as header children of the grid, since a screen
        // reader may walk the children instead of using the table interface.
        QCOMPARE(namesOfChildren(QAccessible::queryAccessibleInterface(grid()),
                                 QAccessible::ColumnHeader),
                 (QStringList{QStringLiteral("标题"), QStringLiteral("内容")}));
    }

    void screenReadersHearTheTwoHalvesOfARow()
    {
        QAccessibleTableInterface* table = screenReaderTable();
        QVERIFY(table);
        const int row = m_window.rowOf(QStringLiteral("阿斗当皇帝"));
        QCOMPARE(table->cellAt(row, 0)->text(QAccessible::Name), QStringLiteral("阿斗当皇帝"));
        QCOMPARE(table->cellAt(row, 1)->text(QAccessible::Name), QStringLiteral("软弱无能"));
    }

    void screenReadersNeverHearTheKey()
    {
        const QStringList cells =
            namesOfChildren(QAccessible::queryAccessibleInterface(grid()), QAccessible::Cell);
        // Two cells for each of the 13 rows; a key column that was exposed would make it three.
        QCOMPARE(cells.size(), 13 * 2);
        // Guards the loop below, which cells with empty names would pass too.
        QVERIFY(cells.contains(QStringLiteral("有苦说不出")));
        // toInt() gives 0 for text that is not a number, so any other result means a numeric key
        // was read out.
        for (const QString& name : cells)
            QVERIFY2(name.toInt() == 0, qPrintable(name));
    }

    void screenReadersFollowASearch()
    {
        m_window.search(QStringLiteral("皇帝"));
        // Fetched after the search, so that the counts describe the narrowed list.
        QAccessibleTableInterface* table = screenReaderTable();
        QVERIFY(table);
        QCOMPARE(table->rowCount(), 2);
        QCOMPARE(table->columnCount(), 2);
    }

private:
    // Every face of the window's list that this machine has.
    static void facesOfTheWindow()
    {
        QTest::addColumn<QString>("face");
        for (const QString& face : QApplication::font().families())
            QTest::newRow(qPrintable(face)) << face;
    }
};

VENDARRO_TEST_MAIN(TestDesktopConventions)
#include "tst_desktop_conventions.moc"
