// The working copy through the real window when its surroundings turn hostile: a
// directory swapped under it, no place to put it, a file size limit.
#include "testsupport.h"

#include "forms/tform1.h"

#include <QLabel>
#include <QTableView>

#include <sys/resource.h>

namespace
{

constexpr QStringView startupFailure = u"程序发生未知错误,请联系客服！";

QStringList entriesIn(const QString& path)
{
    return QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                QDir::NoDotAndDotDot);
}

void writeFile(const QString& path)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("not the program's\n");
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
    void cleanup()
    {
        qunsetenv("TMPDIR");
        m_boxes.reset();
        m_runtime.reset();
    }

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
        const QString directory = QFileInfo(form.WorkingDatabasePath()).path();
        const QString moved = m_runtime->path() + QStringLiteral("/moved");
        QVERIFY(QDir().rename(directory, moved));
        if (link) {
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

    void noExistingBaseIsAFailedStart_data()
    {
        QTest::addColumn<bool>("temporaryExists");
        QTest::newRow("runtime and temporary directories missing") << false;
        QTest::newRow("runtime directory missing") << true;
    }

    void noExistingBaseIsAFailedStart()
    {
        QFETCH(bool, temporaryExists);
        // Under a missing parent too, so that nothing can make them in one step.
        const QString gone = m_runtime->path() + QStringLiteral("/gone");
        const QString temporary =
            temporaryExists ? m_runtime->path() : gone + QStringLiteral("/tmp");
        qputenv("XDG_RUNTIME_DIR", (gone + QStringLiteral("/run")).toLocal8Bit());
        qputenv("TMPDIR", temporary.toLocal8Bit());
        const QStringList atTheRoot = entriesIn(QStringLiteral("/"));

        TForm1 form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));

        // Nothing is made outside a directory that was there already.
        QCOMPARE(entriesIn(QStringLiteral("/")), atTheRoot);
        QVERIFY(!QFileInfo::exists(gone));
        if (temporaryExists) {
            QVERIFY(m_boxes->all().isEmpty());
            QCOMPARE(QFileInfo(QFileInfo(form.WorkingDatabasePath()).path()).path(),
                     m_runtime->path());
        } else {
            QCOMPARE(m_boxes->texts(), QStringList{startupFailure.toString()});
            QCOMPARE(entriesIn(m_runtime->path()), QStringList());
            QCOMPARE(form.findChild<QTableView*>(QStringLiteral("DBGrid1"))->model()->rowCount(),
                     0);
        }
    }

    void refusedWriteIsAFailedStart()
    {
        // Smaller than any database: the first pages go through, then the system refuses.
        rlimit before = {};
        QCOMPARE(::getrlimit(RLIMIT_FSIZE, &before), 0);
        rlimit small = before;
        small.rlim_cur = 4096;
        QCOMPARE(::setrlimit(RLIMIT_FSIZE, &small), 0);
        auto form = std::make_unique<TForm1>();
        ::setrlimit(RLIMIT_FSIZE, &before);
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));

        QCOMPARE(m_boxes->texts(), QStringList{startupFailure.toString()});
        QCOMPARE(form->findChild<QLabel*>(QStringLiteral("StatusPanel0"))->text(), QString());
        QVERIFY(!QFileInfo::exists(form->WorkingDatabasePath()));
        form->close();
        QCOMPARE(entriesIn(m_runtime->path()), QStringList());
    }
};

VENDARRO_TEST_MAIN(TestWorkingCopySafety)
#include "tst_workingcopy_safety.moc"
