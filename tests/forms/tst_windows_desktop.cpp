// The window as Windows itself shows it, on the system's own platform rather than
// offscreen: the frame Windows draws, and a user whose folders are not named in
// ASCII.
#include "testsupport.h"

#include "platform/testing.h"

#include <QClipboard>

class TestWindowsDesktop : public QObject
{
    Q_OBJECT

private:
    WindowFixture m_window;

private Q_SLOTS:
    void initTestCase()
    {
        // Style bits exist only for a window Windows made.
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("windows"));
    }
    void init() { m_window.prepare(); }
    void cleanup() { m_window.close(); }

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
