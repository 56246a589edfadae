// The working copy through the real window when its surroundings turn hostile: a
// directory swapped under it, no place to put it, a file size limit, a dead run's
// process id in use again, the end of the session.
#include "testsupport.h"

#include "forms/tform1.h"
#include "platform/platform.h"

#include <QAbstractEventDispatcher>
#include <QLabel>
#include <QLockFile>
#include <QTableView>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <sys/resource.h>
#endif

namespace
{

// Builds the real TForm1 in a fresh runtime directory, disturbs the ground under its working copy,
// and judges the outcome by the directory entries left and the message boxes recorded. init sets
// up the directory and the recorder before each test, so a form is built only after both exist.
// The path from workingDatabasePathOf leads from the live form to the run's own directory. Apart
// from the test of missing bases, the cases differ between Windows and other systems. A failed
// start is told by exactly one box with the text below.
constexpr QStringView startupFailure = u"程序发生未知错误,请联系客服！";

// Hidden and system entries count too, so a leftover cannot escape the checks by its attributes. A
// directory that does not exist gives an empty list, the same as an empty one.
QStringList entriesIn(const QString& path)
{
    return QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                QDir::NoDotAndDotDot);
}

// Replaces what the file held. A failed open marks the test as failed but returns only from this
// helper, so the caller goes on. The file is closed on return, so its contents are on disk for the
// next step.
void writeFile(const QString& path, const QByteArray& contents = "not the program's\n")
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(contents);
}

} // namespace

class TestWorkingCopySafety : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<RuntimeDirectory> m_runtime;
    std::unique_ptr<RecordedBoxes> m_boxes;

private Q_SLOTS:
    void init()
    {
        m_runtime = std::make_unique<RuntimeDirectory>();
        m_boxes = std::make_unique<RecordedBoxes>();
    }
    // Runs after a failed test as well, so a TMPDIR pointing at a missing folder does not reach
    // the next one. The forms are locals of the tests and are gone by now.
    void cleanup()
    {
        qunsetenv("TMPDIR");
        m_boxes.reset();
        m_runtime.reset();
    }

#ifdef Q_OS_WIN
    // Here the swap itself has to fail: the rename is refused while the form is up. Closing must
    // then still empty the runtime directory, which shows the refused attempt did not upset the
    // removal.
    void directoryCannotBeSwappedWhileTheRunLasts()
    {
        TForm1 form;
        form.show();
        QVERIFY(m_boxes->all().isEmpty());
        const QString directory = QFileInfo(workingDatabasePathOf(form)).path();
        QVERIFY(!QDir().rename(directory, m_runtime->path() + QStringLiteral("/moved")));

        QTest::mouseClick(form.findChild<QPushButton*>(QStringLiteral("Button_Close")),
                          Qt::LeftButton);
        QCOMPARE(entriesIn(m_runtime->path()), QStringList());
    }
#else
    void closeDeletesNothingThroughASwappedDirectory_data()
    {
        QTest::addColumn<bool>("link"); // else another directory stands in its place
        QTest::newRow("a link in its place") << true;
        QTest::newRow("another directory in its place") << false;
    }

    void closeDeletesNothingThroughASwappedDirectory()
    {
        QFETCH(bool, link);
        // Files named as the program names its own, and one it never made.
        QTemporaryDir other;
        const QStringList bystanders{"_.db", "vendarro.lock", "_.db-journal", "notes.txt"};
        for (const QString& name : bystanders)
            writeFile(other.filePath(name));

        TForm1 form;
        form.show();
        QVERIFY(m_boxes->all().isEmpty());
        const QString directory = QFileInfo(workingDatabasePathOf(form)).path();
        const QString moved = m_runtime->path() + QStringLiteral("/moved");
        QVERIFY(QDir().rename(directory, moved));
        if (link) {
            // The link is made at the old path and points to the other directory, so a path
            // through it reaches the bystanders written above.
            QVERIFY(QFile::link(other.path(), directory));
        } else {
            QVERIFY(QDir().mkdir(directory));
            for (const QString& name : bystanders)
                writeFile(directory + QLatin1Char('/') + name);
        }

        QTest::mouseClick(form.findChild<QPushButton*>(QStringLiteral("Button_Close")),
                          Qt::LeftButton);
        QVERIFY(!form.isVisible());

        QCOMPARE(entriesIn(other.path()).size(), bystanders.size());
        QCOMPARE(entriesIn(directory).size(), bystanders.size());
        // What the run made went from the directory it made, wherever that went.
        QCOMPARE(entriesIn(moved), QStringList());
    }
#endif

    void noExistingBaseIsAFailedStart_data()
    {
        QTest::addColumn<bool>("temporaryExists");
        QTest::newRow("runtime and temporary directories missing") << false;
        QTest::newRow("runtime directory missing") << true;
    }

    // The form looks for a base with the runtime directory missing. If the temporary folder
    // exists, the copy goes there without a box; if not, the start fails, yet the window still
    // appears.
    void noExistingBaseIsAFailedStart()
    {
        QFETCH(bool, temporaryExists);
        // Under a missing parent too, so that nothing can make them in one step.
        const QString gone = m_runtime->path() + QStringLiteral("/gone");
        // With true, the temporary folder is the test's own runtime directory; with false, it lies
        // under the missing parent, as the runtime directory does in both rows.
        const QString temporary =
            temporaryExists ? m_runtime->path() : gone + QStringLiteral("/tmp");
        qputenv("XDG_RUNTIME_DIR", (gone + QStringLiteral("/run")).toLocal8Bit());
        setTemporaryFolder(temporary);
        // Listed before the form exists, so that anything the start adds at the root shows up as a
        // difference.
        const QStringList atTheRoot = entriesIn(QStringLiteral("/"));

        TForm1 form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));

        // Nothing is made outside a directory that was there already.
        QCOMPARE(entriesIn(QStringLiteral("/")), atTheRoot);
        QVERIFY(!QFileInfo::exists(gone));
        if (temporaryExists) {
            QVERIFY(m_boxes->all().isEmpty());
            // Two steps up from the database: its directory, then the base that directory was made
            // in.
            QCOMPARE(QFileInfo(QFileInfo(workingDatabasePathOf(form)).path()).path(),
                     m_runtime->path());
        } else {
            QCOMPARE(m_boxes->texts(), QStringList{startupFailure.toString()});
            QCOMPARE(entriesIn(m_runtime->path()), QStringList());
            QCOMPARE(form.findChild<QTableView*>(QStringLiteral("DBGrid1"))->model()->rowCount(),
                     0);
        }
    }

#ifdef Q_OS_WIN
    void windowsDirectoryIsNeverTheBase()
    {
        // What Windows offers as the temporary folder when the user has none.
        wchar_t buffer[MAX_PATH];
        const UINT length = GetSystemWindowsDirectoryW(buffer, MAX_PATH);
        // The call gives 0 on failure and the size it needs when the buffer is too short, so only
        // a length between the two means the buffer holds the path.
        QVERIFY(length > 0 && length < MAX_PATH);
        const QString windows = QString::fromWCharArray(buffer, int(length));
        setTemporaryFolder(windows);
        const QStringList before = entriesIn(windows);

        TForm1 form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));

        QCOMPARE(m_boxes->texts(), QStringList{startupFailure.toString()});
        QCOMPARE(entriesIn(windows), before);
    }

    void copyOfAnEndedRunGoesThoughItsProcessIdLivesOn()
    {
        // Left by a run ended from outside whose process id now belongs to a live
        // program of the same name, this one: the lock as such a run wrote it.
        const QString left = m_runtime->path() + QStringLiteral("/vendarro-ended1");
        QVERIFY(QDir().mkpath(left));
        const QString lockPath = left + QStringLiteral("/vendarro.lock");
        QByteArray contents;
        {
            // The lock file is removed when the lock goes out of scope. Its contents are therefore
            // read while it is held and written back after the block, leaving a file that names
            // this process but that no lock holds.
            QLockFile lock(lockPath);
            QVERIFY(lock.tryLock(0));
            QFile file(lockPath);
            QVERIFY(file.open(QIODevice::ReadOnly));
            contents = file.readAll();
        }
        // Without this process's id on the first line, the test would not cover an id that is
        // still alive.
        QVERIFY(contents.startsWith(QByteArray::number(QCoreApplication::applicationPid()) + '\n'));
        writeFile(lockPath, contents);
        writeFile(left + QStringLiteral("/_.db"));

        TForm1 form;
        form.show();
        QVERIFY(m_boxes->all().isEmpty());
        QVERIFY(!QFileInfo::exists(left));
        // The one entry is the directory of the new run; the old one is gone.
        QCOMPARE(entriesIn(m_runtime->path()).size(), 1);
    }

    void sessionEndRemovesTheCopyBeforeItIsAnswered_data()
    {
        QTest::addColumn<uint>("message");
        QTest::addColumn<bool>("ends");
        QTest::addColumn<bool>("removed");
        QTest::newRow("the session ends") << uint(WM_ENDSESSION) << true << true;
        QTest::newRow("the end is called off") << uint(WM_ENDSESSION) << false << false;
        QTest::newRow("asked whether it may end") << uint(WM_QUERYENDSESSION) << true << false;
    }

    // The form is closed by a direct call from the signal, on the same thread. The directory must
    // therefore be gone as soon as the filter returns, with no event loop run in between.
    void sessionEndRemovesTheCopyBeforeItIsAnswered()
    {
        QFETCH(uint, message);
        QFETCH(bool, ends);
        QFETCH(bool, removed);
        TForm1 form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        const QString directory = QFileInfo(workingDatabasePathOf(form)).path();
        // As the program's entry handles the request.
        platform::TerminationRequests termination;
        connect(&termination, &platform::TerminationRequests::requested, &form,
                [&form] { form.close(); });

        MSG msg = {};
        msg.message = message;
        // For WM_ENDSESSION this says whether the session really ends; with false nothing may be
        // removed.
        msg.wParam = ends;
        msg.lParam = ENDSESSION_LOGOFF;
        qintptr result = 0;
        // Hands the message to the application's native event filters under the type name Qt uses
        // for Windows messages, without a real logoff.
        QAbstractEventDispatcher::instance()->filterNativeEvent("windows_generic_MSG", &msg,
                                                                &result);

        QCOMPARE(termination.received(), removed);
        QCOMPARE(!QFileInfo::exists(directory), removed);
        if (removed)
            QCOMPARE(termination.exitStatus(), 0);
    }
#else
    void refusedWriteIsAFailedStart()
    {
        // Smaller than any database: the first pages go through, then the system refuses.
        rlimit before = {};
        QCOMPARE(::getrlimit(RLIMIT_FSIZE, &before), 0);
        rlimit small = before;
        // Only the soft limit drops. The hard one stays as it was, so the old limit can be put
        // back without extra rights.
        small.rlim_cur = 4096;
        QCOMPARE(::setrlimit(RLIMIT_FSIZE, &small), 0);
        // Only the construction runs under the limit, so the failure has to come from there and
        // not from showing the window.
        auto form = std::make_unique<TForm1>();
        ::setrlimit(RLIMIT_FSIZE, &before);
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));

        QCOMPARE(m_boxes->texts(), QStringList{startupFailure.toString()});
        QCOMPARE(form->findChild<QLabel*>(QStringLiteral("StatusPanel0"))->text(), QString());
        // Not even the part that was written may stay behind, and this holds before the form is
        // closed.
        QVERIFY(!QFileInfo::exists(workingDatabasePathOf(*form)));
        form->close();
        QCOMPARE(entriesIn(m_runtime->path()), QStringList());
    }
#endif
};

VENDARRO_TEST_MAIN(TestWorkingCopySafety)
#include "tst_workingcopy_safety.moc"
