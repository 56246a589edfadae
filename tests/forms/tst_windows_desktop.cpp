// The window as Windows itself shows it, on the system's own platform rather than
// offscreen: the frame Windows draws, the fonts its theme offers, the keys it
// sends, and a user whose folders are not named in ASCII.
#include "testsupport.h"

#include "forms/songfont.h"
#include "platform/testing.h"

#include <QClipboard>
#include <QHeaderView>
#include <QHelpEvent>
#include <QPaintEngine>
#include <QStatusBar>
#include <QToolTip>

#include <climits>

namespace
{

// Draws nothing: keeps each run of text a widget paints, with the font its
// painter hands the paint engine for it.
class DrawnText : public QPaintDevice
{
public:
    struct Run {
        QString text;
        QFont font;
    };

    static QList<Run> of(QWidget* widget)
    {
        DrawnText device(widget->size());
        widget->render(&device);
        return device.m_engine.runs;
    }

    QPaintEngine* paintEngine() const override { return &m_engine; }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        constexpr int dpi = 96;
        switch (metric) {
        case PdmWidth:
            return m_size.width();
        case PdmHeight:
            return m_size.height();
        case PdmWidthMM:
            return m_size.width() * 254 / (dpi * 10);
        case PdmHeightMM:
            return m_size.height() * 254 / (dpi * 10);
        case PdmNumColors:
            return INT_MAX;
        case PdmDepth:
            return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return dpi;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(devicePixelRatioFScale());
        }
        return 0;
    }

private:
    class Engine : public QPaintEngine
    {
    public:
        Engine() : QPaintEngine(AllFeatures) {}
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState&) override {}
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        void drawPath(const QPainterPath&) override {}
        void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
        void drawTextItem(const QPointF&, const QTextItem& item) override
        {
            runs.append({item.text(), item.font()});
        }
        Type type() const override { return User; }

        QList<Run> runs;
    };

    explicit DrawnText(QSize size) : m_size(size) {}

    mutable Engine m_engine;
    QSize m_size;
};

} // namespace

class TestWindowsDesktop : public QObject
{
    Q_OBJECT

private:
    WindowFixture m_window;
    std::unique_ptr<QMessageBox> m_box;

    // A part of the window, or a box or tip it shows, with its text drawn.
    QWidget* shownPart(const QString& part)
    {
        QTableView* grid = m_window.grid();
        if (part == QLatin1String("cells"))
            return grid->viewport();
        if (part == QLatin1String("header"))
            return grid->horizontalHeader();
        if (part == QLatin1String("status bar"))
            return m_window.widget<QStatusBar>(QStringLiteral("StatusBar1"));
        if (part == QLatin1String("box")) {
            m_window.search(QString());
            if (m_window.boxes().all().size() != 1)
                return nullptr;
            m_box = MessageBox::dialogFor(&m_window.form(), m_window.boxes().all().first());
            m_box->show();
            return QTest::qWaitForWindowExposed(m_box.get()) ? m_box.get() : nullptr;
        }
        // The tip of a cell cut short.
        const QString saying = QStringLiteral("阿斗当皇帝");
        grid->setColumnWidth(0, 40);
        const QPoint at = m_window.cellCentre(m_window.rowOf(saying), 0);
        QHelpEvent help(QEvent::ToolTip, at, grid->viewport()->mapToGlobal(at));
        QApplication::sendEvent(grid->viewport(), &help);
        for (QWidget* window : QApplication::topLevelWidgets()) {
            auto* tip = qobject_cast<QLabel*>(window);
            if (tip && tip->inherits("QTipLabel") && tip->text() == saying)
                return tip;
        }
        return nullptr;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Style bits exist only for a window Windows made.
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("windows"));
    }
    void init() { m_window.prepare(); }
    void cleanup()
    {
        QToolTip::hideText();
        m_box.reset();
        m_window.close();
    }

    void frameHasNoSizingEdgeNorMaximizeBox()
    {
        m_window.start();
        const platform::testing::Frame frame = platform::testing::frameOf(m_window.form().winId());
        QVERIFY(frame.known);
        QVERIFY(!frame.sizingEdge);
        QVERIFY(!frame.maximizeBox);
        QVERIFY(!frame.minimizeBox);
        QVERIFY(frame.systemMenu);
    }

    // The theme offers fonts of its own to some classes of control, which none of
    // ours may take: every text is the Song face at 13 pixels.
    void everyPartDrawsItsTextInTheSongFace_data()
    {
        QTest::addColumn<QString>("part");
        QTest::addColumn<QString>("text"); // one the part is seen drawing
        QTest::newRow("grid's cells") << "cells" << QStringLiteral("阿斗当皇帝");
        QTest::newRow("grid's header") << "header" << QStringLiteral("标题");
        QTest::newRow("status bar") << "status bar" << QStringLiteral("共13条信息");
        QTest::newRow("message box") << "box" << QStringLiteral("请输入搜索关键词！");
        QTest::newRow("tip of a cut cell") << "tip" << QStringLiteral("阿斗当皇帝");
    }

    void everyPartDrawsItsTextInTheSongFace()
    {
        QFETCH(QString, part);
        QFETCH(QString, text);
        m_window.start();
        QWidget* shown = shownPart(part);
        QVERIFY(shown);

        const QFontInfo song(songFont());
        QCOMPARE(song.pixelSize(), 13);
        QString drawn;
        QStringList otherFaces;
        for (const DrawnText::Run& run : DrawnText::of(shown)) {
            drawn += run.text;
            const QFontInfo face(run.font);
            if (face.family() != song.family() || face.pixelSize() != song.pixelSize())
                otherFaces.append(QStringLiteral("%1 in %2 at %3 px")
                                      .arg(run.text, face.family())
                                      .arg(face.pixelSize()));
        }
        QVERIFY2(drawn.contains(text), qPrintable(drawn));
        QVERIFY2(otherFaces.isEmpty(), qPrintable(otherFaces.join(QStringLiteral("; "))));
    }

    // Keys as Windows sends them: the characters, then Return or the keypad's Enter.
    void returnInTheKeywordBoxSearches_data()
    {
        QTest::addColumn<bool>("keypadEnter");
        QTest::newRow("Return") << false;
        QTest::newRow("keypad Enter") << true;
    }

    void returnInTheKeywordBoxSearches()
    {
        QFETCH(bool, keypadEnter);
        m_window.start();
        QLineEdit* box = m_window.keywordBox();
        QTest::mouseClick(box, Qt::LeftButton); // empties the box and takes the keys
        const quintptr window = m_window.form().winId();
        QVERIFY(platform::testing::typeIntoWindow(window, QStringLiteral("皇帝")));
        QTRY_COMPARE(box->text(), QStringLiteral("皇帝"));
        QVERIFY(platform::testing::pressReturnInWindow(window, keypadEnter));
        QTRY_COMPARE(m_window.status(), QStringLiteral("关于皇帝的信息,共搜索到2条"));
        QCOMPARE(m_window.grid()->model()->rowCount(), 2);
        QVERIFY(m_window.boxes().all().isEmpty());
        QCOMPARE(box->text(), QStringLiteral("皇帝"));
    }

    // Everything a run does with its temporary folder, from a folder as a user's
    // account or a portable program's place names it; the narrow environment
    // would turn such a name into question marks.
    void runsWithATemporaryFolderNotNamedInAscii_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::newRow("Chinese user name with a space")
            << QStringLiteral("Users/张 三/AppData/Local/Temp");
        QTest::newRow("character beyond the basic plane")
            << QStringLiteral("Users/𠮷野 家/AppData/Local/Temp");
    }
    void runsWithATemporaryFolderNotNamedInAscii()
    {
        QFETCH(QString, folder);
        // Inside the fixture's own folder, which takes it away afterwards.
        const QString temporary = m_window.runtimePath() + QLatin1Char('/') + folder;
        QVERIFY(QDir().mkpath(temporary));
        setTemporaryFolder(temporary);
        QCOMPARE(QDir::tempPath(), temporary);

        m_window.start();
        QVERIFY(m_window.boxes().all().isEmpty());
        QCOMPARE(m_window.status(), QStringLiteral("共13条信息"));
        QCOMPARE(QFileInfo(QFileInfo(workingDatabasePathOf(m_window.form())).path()).path(),
                 temporary);

        m_window.search(QStringLiteral("皇帝"));
        QCOMPARE(m_window.status(), QStringLiteral("关于皇帝的信息,共搜索到2条"));
        m_window.clickCell(m_window.rowOf(QStringLiteral("阿斗当皇帝")), 0);
        m_window.click("Button_Copy");
        QCOMPARE(QGuiApplication::clipboard()->text(),
                 QStringLiteral("题目:阿斗当皇帝\n答案:软弱无能"));

        m_window.click("Button_Close");
        QCOMPARE(QDir(temporary).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                           QDir::NoDotAndDotDot),
                 QStringList());
    }
};

VENDARRO_TEST_MAIN(TestWindowsDesktop)
#include "tst_windows_desktop.moc"
