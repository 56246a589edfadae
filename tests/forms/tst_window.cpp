// The window as the user meets it: its controls and their places, frame, focus
// order, look, accessible names, the platform's own texts, and the web links.
#include "testsupport.h"

#include "siteconfig.h"

#include <QAccessible>
#include <QGroupBox>
#include <QHeaderView>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScreen>
#include <QStatusBar>

namespace
{

// The host macro must expand to a string literal, because it is joined to the scheme at compile
// time. The same holds for the two functions below.
QString official()
{
    return QStringLiteral("http://" VENDARRO_OFFICIAL_HOST);
}
QString support()
{
    return QStringLiteral("http://" VENDARRO_SUPPORT_HOST);
}
QString shippedVersion()
{
    return QStringLiteral(VENDARRO_SHOWN_VERSION);
}

// Tries the widget's type case by case and returns the text the user reads on it. Grids, group
// boxes and other controls without a case give an empty string, which the control table expects
// for them. The widget must have a parent, since the last case looks two levels up.
QString displayedText(QWidget* widget)
{
    if (auto* label = qobject_cast<QLabel*>(widget))
        return label->text();
    if (auto* button = qobject_cast<QPushButton*>(widget))
        return button->text();
    if (auto* edit = qobject_cast<QLineEdit*>(widget))
        return edit->text();
    if (auto* memo = qobject_cast<QPlainTextEdit*>(widget))
        return memo->toPlainText();
    // A page's title belongs to the tab widget, not to the page. The page's parent is Qt's inner
    // stacked widget and the grandparent is the tab widget, so for TabSheet1 this finds the tab
    // and reads its text.
    if (auto* pages = qobject_cast<QTabWidget*>(widget->parentWidget()->parentWidget()))
        return pages->tabText(pages->indexOf(widget));
    return QString();
}

// Every visible object of the accessibility tree that is one of the window's own
// widgets (not one of Qt's inner parts) and has no name.
void collectUnnamed(QAccessibleInterface* node, QStringList& unnamed, int& named)
{
    for (int i = 0; i < node->childCount(); ++i) {
        QAccessibleInterface* child = node->child(i);
        // Skipping an invisible child drops its whole subtree, so controls on the page behind are
        // not counted in either list.
        if (!child || child->state().invisible)
            continue;
        // Items such as table cells may have no object behind them; the cast then gives null and
        // the item is passed over without being counted.
        if (auto* widget = qobject_cast<QWidget*>(child->object());
            widget && !widget->objectName().isEmpty() &&
            !widget->objectName().startsWith(QLatin1String("qt_"))) {
            // A name made of nothing but spaces counts as missing.
            if (child->text(QAccessible::Name).trimmed().isEmpty())
                unnamed.append(widget->objectName());
            else
                ++named;
        }
        // The walk goes on below nodes that were not counted themselves, because the window's own
        // controls sit inside Qt's inner parts, such as the stacked widget that holds the pages.
        collectUnnamed(child, unnamed, named);
    }
}

// Marks a part of a place that is not fixed. As a width it means the label takes its size hint; as
// an x it means the status bar's layout decides the position.
constexpr int autoSize = -1;
// Means that the cursor is not checked. Qt's arrow has the value 0, so the mark has to lie outside
// the enum.
constexpr int anyCursor = -1;

} // namespace

// Drives the real window through the fixture, which opens a new one before each test row and
// closes it afterwards, so edits and page changes do not carry over. One control table feeds the
// four tests of place, text, colour and cursor, and font; it stands outside the slots so that the
// test runner does not take it for a test. The link tests type and click as a user would, then
// read the addresses and message boxes the fixture recorded.
class TestWindow : public QObject
{
    Q_OBJECT

private:
    WindowFixture m_window;

    QWidget* control(const QString& name) const { return m_window.widget(name); }

    // Clicks a control on whichever page holds it, as the user would.
    void clickControl(const QString& name)
    {
        QWidget* widget = control(name);
        // A control on the hidden page is not visible and could not be clicked, so its page has to
        // come forward first.
        m_window.bringToFront(widget);
        QVERIFY(widget->isVisible());
        QTest::mouseClick(widget, Qt::LeftButton);
    }

    // Clears the version box and types a new version, as the user would.
    void typeVersion(const QString& version)
    {
        clickControl(QStringLiteral("Edit_SoftVer"));
        auto* edit = m_window.widget<QLineEdit>(QStringLiteral("Edit_SoftVer"));
        // Selecting everything lets a single Delete empty the box, so the old version does not mix
        // with the new one. An empty version then types nothing and leaves the box blank.
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, version);
        QCOMPARE(edit->text(), version);
    }

private Q_SLOTS:
    void init() { m_window.open(); }
    void cleanup() { m_window.close(); }

private:
    // Every control as the window definition places and dresses it.
    static void controlTable()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("kind");
        QTest::addColumn<QString>("parent");
        QTest::addColumn<QRect>("place"); // width autoSize: the label sizes itself
        QTest::addColumn<bool>("visible");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QColor>("colour"); // invalid: the style's own
        QTest::addColumn<int>("cursor");

        // The control's name serves twice, as the row's tag and as its first column, so a failure
        // report names the control. Rows that leave out colour and cursor get values the tests
        // pass over.
        const auto row = [](const char* name, const char* kind, const char* parent, QRect place,
                            bool visible, const QString& text, QColor colour = QColor(),
                            int cursor = anyCursor) {
            QTest::newRow(name) << QString::fromLatin1(name) << QByteArray(kind)
                                << QString::fromLatin1(parent) << place << visible << text << colour
                                << cursor;
        };
        // A default rectangle is null, which the place test reads as "covers the parent's whole
        // area".
        const QRect fillsParent;
        const int arrow = Qt::ArrowCursor;
        const int help = Qt::WhatsThisCursor;
        const int hand = Qt::PointingHandCursor;

        row("Image1", "QLabel", "clientArea", {0, 0, 543, 130}, true, QString());
        row("PageControl1", "QTabWidget", "clientArea", {0, 130, 543, 383}, true, QString());
        row("TabSheet1", "QWidget", "qt_tabwidget_stackedwidget", fillsParent, true, "信息管理");
        row("GroupBox1", "QGroupBox", "TabSheet1", {0, 0, 535, 355}, true, QString());
        row("searchkeyword", "QLineEdit", "GroupBox1", {8, 19, 273, 21}, true, "请输入搜索关键词");
        row("Button_Search", "QPushButton", "GroupBox1", {292, 16, 75, 25}, true, "搜索");
        row("Button_Refresh", "QPushButton", "GroupBox1", {372, 16, 75, 25}, true, "刷新");
        row("Button_Copy", "QPushButton", "GroupBox1", {452, 16, 75, 25}, true, "复制");
        row("DBGrid1", "QTableView", "GroupBox1", {7, 48, 520, 193}, true, QString());
        row("Memo_Info", "QPlainTextEdit", "GroupBox1", {7, 248, 519, 102}, true, QString());
        // This page and its contents are expected to be hidden because the window opens on the
        // first page.
        row("TabSheet2", "QWidget", "qt_tabwidget_stackedwidget", fillsParent, false, "关于我们");
        row("GroupBox2", "QGroupBox", "TabSheet2", {0, 0, 535, 355}, false, QString());
        // Of this place, y must match exactly and x is a lower bound; the height of 0 is not
        // compared. The empty braces stand for an invalid colour, needed here to reach the cursor
        // argument.
        row("Label1", "QLabel", "GroupBox2", {40, 56, autoSize, 0}, false, "软件名称：Vendarro", {},
            arrow);
        row("Label2", "QLabel", "GroupBox2", {40, 80, autoSize, 0}, false, "软件版本：", {}, arrow);
        row("Edit_SoftVer", "QLineEdit", "GroupBox2", {106, 76, 121, 21}, false, shippedVersion());
        row("Label3", "QLabel", "GroupBox2", {40, 104, autoSize, 0}, false,
            "官方网站：Quibrook网 " VENDARRO_OFFICIAL_HOST, {}, help);
        row("Label4", "QLabel", "GroupBox2", {40, 128, autoSize, 0}, false,
            "联系方式：" VENDARRO_CONTACT_EMAIL, {}, arrow);
        row("Label5", "QLabel", "GroupBox2", {40, 152, autoSize, 0}, false,
            "技术支持：Tessaly网 " VENDARRO_SUPPORT_HOST, {}, hand);
        row("Label8", "QLabel", "clientArea", {8, 525, autoSize, 0}, true, "Tessaly网",
            QColor(0x00, 0x80, 0x00), help);
        row("Label6", "QLabel", "clientArea", {96, 525, autoSize, 0}, true, "Parvendel",
            QColor(0x00, 0x00, 0x80), hand);
        row("Label7", "QLabel", "clientArea", {156, 525, autoSize, 0}, true, "Ostrivel",
            QColor(0xFF, 0x00, 0xFF), arrow);
        row("Button_Web", "QPushButton", "clientArea", {272, 518, 75, 25}, true, "在线版本");
        row("Button_Updata", "QPushButton", "clientArea", {368, 518, 75, 25}, true, "软件升级");
        row("Button_Close", "QPushButton", "clientArea", {464, 518, 75, 25}, true, "退出");
        // The bar starts where the client area ends: 549 plus its height of 23 gives the window's
        // height of 572.
        row("StatusBar1", "QStatusBar", "Form1", {0, 549, 543, 23}, true, QString());
        // The status bar lays out its own panels, so of this place the width of 300 is the part
        // that gets compared.
        row("StatusPanel0", "QLabel", "StatusBar1", {autoSize, autoSize, 300, autoSize}, true,
            "共13条信息");
        row("StatusPanel1", "QLabel", "StatusBar1", {autoSize, autoSize, 150, autoSize}, true,
            "TessalyQQ群:" VENDARRO_GROUP_NUMBER, {}, arrow);
    }

private Q_SLOTS:
    void controlsSitWhereDefined_data() { controlTable(); }
    void controlsSitWhereDefined()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, kind);
        QFETCH(QString, parent);
        QFETCH(QRect, place);
        QFETCH(bool, visible);

        QWidget* widget = control(name);
        // Accepts subclasses as well, so a control may be a specialised version of the kind in the
        // table. On failure the real class name is printed.
        QVERIFY2(widget->inherits(kind.constData()), widget->metaObject()->className());
        QCOMPARE(widget->parentWidget()->objectName(), parent);
        // Has to come before the page is brought forward, which would make the second page's
        // controls visible.
        QCOMPARE(widget->isVisible(), visible);

        m_window.bringToFront(widget); // a hidden page is laid out when it shows
        const QRect actual = widget->geometry();
        // The kinds of place are told apart in order. The empty rectangle is null; {40, 56,
        // autoSize, 0} is not, because its width is -1, and takes the second branch; {autoSize,
        // autoSize, 300, autoSize} has a real width and falls to the third. Everything else must
        // match exactly.
        if (place.isNull()) {
            QCOMPARE(actual, widget->parentWidget()->rect());
        } else if (place.width() == autoSize) {
            // A label moves right only to clear a wider neighbour.
            QCOMPARE(actual.y(), place.y());
            QVERIFY(actual.x() >= place.x());
            QVERIFY(actual.width() > 0);
            // A label at its size hint shows its text in full, in whatever font the system
            // supplies.
            QCOMPARE(actual.size(), widget->sizeHint());
        } else if (place.x() == autoSize) {
            QCOMPARE(actual.width(), place.width());
        } else {
            QCOMPARE(actual, place);
        }
        // Applies to all kinds of place, including labels that have been moved right and could run
        // over the edge.
        QVERIFY2(widget->parentWidget()->rect().contains(actual), "sticks out of its parent");
    }

    void controlsShowTheirDefinedText_data() { controlTable(); }
    void controlsShowTheirDefinedText()
    {
        QFETCH(QString, name);
        QFETCH(QString, text);
        QCOMPARE(displayedText(control(name)), text);
    }

    void controlsHaveTheirDefinedColourAndCursor_data() { controlTable(); }
    void controlsHaveTheirDefinedColourAndCursor()
    {
        QFETCH(QString, name);
        QFETCH(QColor, colour);
        QFETCH(int, cursor);
        QWidget* widget = control(name);
        // Style sheet colours and fonts reach a widget when it is polished, which may not have
        // happened yet on a page that was never shown.
        widget->ensurePolished();
        // The colour is read through the widget's own foreground role, since labels and buttons
        // may draw their text with different palette entries.
        if (colour.isValid())
            QCOMPARE(widget->palette().color(widget->foregroundRole()), colour);
        if (cursor != anyCursor)
            QCOMPARE(int(widget->cursor().shape()), cursor);
    }

    void controlsUseTheSongFace_data() { controlTable(); }
    void controlsUseTheSongFace()
    {
        QFETCH(QString, name);
        QWidget* widget = control(name);
        widget->ensurePolished();
        // "宋体" at 13 pixels, or the Simplified-Chinese Song face that stands in for it.
        const QStringList song = {QStringLiteral("SimSun"), QStringLiteral("宋体"),
                                  QStringLiteral("Noto Serif CJK SC"),
                                  QStringLiteral("AR PL UMing CN")};
        // QFontInfo reports the face the system really matched, while the font itself would just
        // repeat the family that was asked for. The size below is the requested one.
        QVERIFY2(song.contains(QFontInfo(widget->font()).family()),
                 qPrintable(QFontInfo(widget->font()).family()));
        QCOMPARE(widget->font().pixelSize(), 13);
    }

    void windowKeepsItsFixedSize()
    {
        TForm1& form = m_window.form();
        QCOMPARE(form.size(), QSize(543, 572));
        QCOMPARE(control(QStringLiteral("clientArea"))->geometry(), QRect(0, 0, 543, 549));
        // A fixed size shows as equal minimum and maximum, and resize is held within them, so
        // asking for 800 by 700 changes nothing.
        form.resize(800, 700);
        QCOMPARE(form.size(), QSize(543, 572));
        QCOMPARE(form.minimumSize(), form.maximumSize());
    }

    void frameOffersOnlyTheCloseBoxAndMenu()
    {
        const Qt::WindowFlags flags = m_window.form().windowFlags();
        QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
        QVERIFY(flags.testFlag(Qt::WindowSystemMenuHint));
        QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
        QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
    }

    void opensOnTheFirstPage()
    {
        QCOMPARE(m_window.widget<QTabWidget>(QStringLiteral("PageControl1"))->currentWidget(),
                 control(QStringLiteral("TabSheet1")));
    }

    void captionTakesTheVersionOnceAtCreation()
    {
        QCOMPARE(m_window.form().windowTitle(), QStringLiteral("中国Vendarro ") + shippedVersion());
        // The title must still carry the shipped version after this edit. Links behave
        // differently: they take the version as it stands in the box.
        typeVersion(QStringLiteral("2.0"));
        QCOMPARE(m_window.form().windowTitle(), QStringLiteral("中国Vendarro ") + shippedVersion());
    }

    void windowOpensCentred()
    {
        TForm1& form = m_window.form();
        // Centred on the desktop; the frame is the desktop's, unknown until shown,
        // so it may put the window off by up to its own thickness.
        const QPoint offCentre =
            form.frameGeometry().center() - form.screen()->availableGeometry().center();
        // The outer size minus the inner size is the frame's total thickness, and half of it is
        // allowed as an offset, plus one pixel for rounding in the centre points. A frame that
        // adds 16 pixels to the width, for example, allows 16 / 2 + 1 = 9 pixels sideways.
        const QSize frame = form.frameGeometry().size() - form.size();
        QVERIFY2(std::abs(offCentre.x()) <= frame.width() / 2 + 1 &&
                     std::abs(offCentre.y()) <= frame.height() / 2 + 1,
                 qPrintable(QStringLiteral("%1, %2").arg(offCentre.x()).arg(offCentre.y())));
    }

    void groundBetweenLinksAndButtonsIsTheButtonFace()
    {
        TForm1& form = m_window.form();
        // The point lies in the bottom strip, right of where the last link label starts at x 156
        // and left of the first button at x 272. Moving those controls may put something else
        // under it.
        QCOMPARE(form.grab().toImage().pixelColor(240, 530),
                 form.palette().color(QPalette::Button));
    }

    void gridTitlesAreSongToo()
    {
        TForm1& form = m_window.form();
        auto* grid = m_window.widget<QTableView>(QStringLiteral("DBGrid1"));
        // A header view has a font of its own, so the window's font reaching the grid does not
        // prove that it reached the titles.
        QCOMPARE(grid->horizontalHeader()->font(), form.font());
        QCOMPARE(grid->horizontalHeader()->font().pixelSize(), 13);
    }

    void bannerIsTheEmbeddedArtUnscaled()
    {
        auto* banner = m_window.widget<QLabel>(QStringLiteral("Image1"));
        // The picture's size equals the label's place in the control table, so it fills the label
        // without being stretched.
        QCOMPARE(banner->pixmap().size(), QSize(543, 130));
        QVERIFY(!banner->hasScaledContents());
    }

    void iconComesInTheUsualSizes()
    {
        const QList<QSize> icons = m_window.form().windowIcon().availableSizes();
        for (const QSize size : {QSize(16, 16), QSize(32, 32), QSize(48, 48)})
            QVERIFY2(icons.contains(size), qPrintable(QString::number(size.width())));
    }

    void embeddedSkinIsApplied() { QVERIFY(qApp->styleSheet().contains(QLatin1String("(Good)"))); }

    void focusChainFollowsTheDefinition()
    {
        // Edit_SoftVer belongs to the chain although its page is hidden at the start; the chain
        // holds hidden widgets too, and skipping them is left to the Tab key.
        const QStringList order{QStringLiteral("PageControl1"),  QStringLiteral("DBGrid1"),
                                QStringLiteral("Button_Copy"),   QStringLiteral("Button_Refresh"),
                                QStringLiteral("Button_Search"), QStringLiteral("searchkeyword"),
                                QStringLiteral("Memo_Info"),     QStringLiteral("Edit_SoftVer"),
                                QStringLiteral("Button_Close"),  QStringLiteral("Button_Updata"),
                                QStringLiteral("Button_Web")};
        QStringList chain;
        QWidget* start = control(order.first());
        QWidget* widget = start;
        // The chain is a ring that also passes through inner parts and controls not listed here,
        // so those are filtered out by name. The body runs before the test because the walk begins
        // and ends at the same widget.
        do {
            if (order.contains(widget->objectName()))
                chain.append(widget->objectName());
            widget = widget->nextInFocusChain();
        } while (widget != start);
        QCOMPARE(chain, order);
    }

    void tabLeavesTheDetailBoxAndSkipsTheHiddenPage()
    {
        // Without an active window there is no focus widget, and the key clicks below would have
        // no target.
        QVERIFY(m_window.activate());
        control(QStringLiteral("Memo_Info"))->setFocus();
        // A plain text edit normally takes Tab as a character, so this box has to be set to pass
        // it on. Edit_SoftVer is next in the chain but hidden, and focus must land on Button_Close
        // instead.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), control(QStringLiteral("Button_Close")));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), control(QStringLiteral("Button_Updata")));
    }

    void everyVisibleControlHasAnAccessibleName_data()
    {
        QTest::addColumn<int>("page");
        QTest::newRow("信息管理 in front") << 0;
        QTest::newRow("关于我们 in front") << 1;
    }

    void everyVisibleControlHasAnAccessibleName()
    {
        QFETCH(int, page);
        // The walk ignores invisible items, so one page in front covers half of the controls and
        // the test runs once for each page.
        m_window.widget<QTabWidget>(QStringLiteral("PageControl1"))->setCurrentIndex(page);
        QStringList unnamed;
        int named = 0;
        collectUnnamed(QAccessible::queryAccessibleInterface(&m_window.form()), unnamed, named);
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QLatin1String(", "))));
        // Guards against a walk that finds nothing: an empty tree would have no unnamed controls
        // either and would pass the check above.
        QVERIFY(named >= 15);
    }

    void accessibleNamesSayWhatControlsShow_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("accessibleName");
        QTest::newRow("banner") << "Image1"
                                << "中国Vendarro 横幅";
        QTest::newRow("grid") << "DBGrid1"
                              << "歇后语列表";
        QTest::newRow("detail box") << "Memo_Info"
                                    << "歇后语详情";
        // The name must differ from the text in the box, which opens with a prompt, "请输入搜索关键词".
        QTest::newRow("keyword box") << "searchkeyword"
                                     << "搜索关键词";
        // The expected name is the text of Label2, the caption to the left of the box.
        QTest::newRow("version box") << "Edit_SoftVer"
                                     << "软件版本：";
    }

    void accessibleNamesSayWhatControlsShow()
    {
        QFETCH(QString, name);
        QFETCH(QString, accessibleName);
        QWidget* widget = control(name);
        m_window.bringToFront(widget);
        QCOMPARE(QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Name),
                 accessibleName);
    }

    void editContextMenuIsChinese()
    {
        // The caller owns the menu that createStandardContextMenu returns, so the smart pointer
        // deletes it when the test ends.
        std::unique_ptr<QMenu> menu(m_window.widget<QLineEdit>(QStringLiteral("searchkeyword"))
                                        ->createStandardContextMenu());
        QStringList entries;
        for (const QAction* action : menu->actions())
            entries.append(action->text());
        // Looking inside the joined text lets an entry carry a shortcut after its label and still
        // match. The joined text also serves as the failure message.
        QVERIFY2(entries.join(u'|').contains(QStringLiteral("撤消(&U)")),
                 qPrintable(entries.join(u'|')));
        QVERIFY2(entries.join(u'|').contains(QStringLiteral("粘贴(&P)")),
                 qPrintable(entries.join(u'|')));
    }

    void linkControlsOpenTheirAddress_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("address");
        // The version follows the tag directly, with no separator between them.
        const QString tagged = QStringLiteral("/?qq=Moxtrel") + shippedVersion();
        QTest::newRow("banner") << "Image1" << official() + tagged;
        QTest::newRow("official site label") << "Label3" << official() + tagged;
        // This button shares the official host with the banner but opens a page of its own, so it
        // does not use the common ending.
        QTest::newRow("在线版本") << "Button_Web"
                                  << official() + QStringLiteral("/Data/moxtrel/?qq=Moxtrel") +
                                         shippedVersion();
        QTest::newRow("Tessaly网 label") << "Label8" << support() + tagged;
        QTest::newRow("support site label") << "Label5" << support() + tagged;
        QTest::newRow("软件升级") << "Button_Updata" << support() + tagged;
        QTest::newRow("sister site label")
            << "Label6" << QStringLiteral("http://" VENDARRO_SISTER_HOST) + tagged;
        QTest::newRow("navigation site label")
            << "Label7" << QStringLiteral("http://" VENDARRO_NAVIGATION_HOST) + tagged;
    }

    void linkControlsOpenTheirAddress()
    {
        QFETCH(QString, name);
        QFETCH(QString, address);
        clickControl(name);
        // Exactly one address must be recorded: none would mean a dead link, two that a click was
        // handled twice.
        QCOMPARE(m_window.openedUrls().size(), 1);
        QCOMPARE(m_window.openedUrls().at(0).toString(), address);
        QVERIFY(m_window.boxes().all().isEmpty());
    }

    void linksCarryTheVersionAsTyped_data()
    {
        QTest::addColumn<QString>("version");
        QTest::newRow("edited, spaces kept") << QStringLiteral(" 2.0 beta ");
        QTest::newRow("empty") << QString();
        // The quote, ampersand and bar have to arrive as part of the query, neither splitting the
        // address nor being dropped.
        QTest::newRow("shell syntax stays text") << QStringLiteral("1\"&calc;|rm -rf ~");
    }

    void linksCarryTheVersionAsTyped()
    {
        QFETCH(QString, version);
        typeVersion(version);
        clickControl(QStringLiteral("Button_Updata"));
        QCOMPARE(m_window.openedUrls().size(), 1);
        const QUrl url = m_window.openedUrls().at(0);
        QCOMPARE(url.host(), QStringLiteral(VENDARRO_SUPPORT_HOST));
        QCOMPARE(url.path(), QStringLiteral("/"));
        // Full decoding undoes the percent-encoding, so the query can be compared with the typed
        // text: " 2.0 beta " must give "qq=Moxtrel 2.0 beta " with its outer spaces.
        QCOMPARE(url.query(QUrl::FullyDecoded), QStringLiteral("qq=Moxtrel") + version);
        // An empty version leaves the bare tag at the end, with the query still in place.
        if (version.isEmpty())
            QVERIFY(url.toString().endsWith(QLatin1String("?qq=Moxtrel")));
    }

    void contactTextsAreNotLinks_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("联系方式") << "Label4";
        QTest::newRow("chat group panel") << "StatusPanel1";
    }

    void contactTextsAreNotLinks()
    {
        QFETCH(QString, name);
        clickControl(name);
        // Tried after the single click, so that neither gesture opens anything.
        QTest::mouseDClick(control(name), Qt::LeftButton);
        QVERIFY(m_window.openedUrls().isEmpty());
        QVERIFY(m_window.boxes().all().isEmpty());
    }

    void failingToOpenALinkShowsNothing()
    {
        // The offscreen desktop opens nothing.
        m_window.stopRecordingUrls();
        clickControl(QStringLiteral("Label8"));
        clickControl(QStringLiteral("Button_Web"));
        QVERIFY(m_window.boxes().all().isEmpty());
        // The window must stay open and usable after both failures, one from a label and one from
        // a button.
        QVERIFY(m_window.form().isVisible());
    }
};

VENDARRO_TEST_MAIN(TestWindow)
#include "tst_window.moc"
