// Where the working copy lives on a POSIX system and how a run keeps it: a private
// folder under the runtime directory, locked while the run lasts, and swept away
// by a later run once its own run is gone.
#include "db/res.h"
#include "db/workingcopy.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/time.h>

namespace
{

void makeOld(const QString& path)
{
    // utimes() takes the access time first and the modification time second; both go back 172800
    // seconds, so either stamp tells the same age.
    const timeval twoDaysAgo[2] = {{time(nullptr) - 2 * 86400, 0}, {time(nullptr) - 2 * 86400, 0}};
    QVERIFY(::utimes(QFile::encodeName(path).constData(), twoDaysAgo) == 0);
}

} // namespace

class TestWorkingCopyUnix : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_runtime;

private Q_SLOTS:
    void init()
    {
        // Each test gets a fresh folder, so leftovers of one cannot reach the next. Assigning the
        // new QTemporaryDir destroys the previous one, which removes its tree.
        m_runtime = std::make_unique<QTemporaryDir>();
        qputenv("XDG_RUNTIME_DIR", m_runtime->path().toLocal8Bit());
    }

    void copyLivesInAPrivateFolderOfTheRuntimeDirectory()
    {
        WorkingCopy copy;
        QVERIFY(copy.create());
        const QString directory = QFileInfo(copy.databasePath()).path();
        QVERIFY(directory.startsWith(m_runtime->path() + QLatin1Char('/')));
        // In Qt's hexadecimal permission flags the last two digits belong to group and others, so
        // the masked value is empty only if neither has any right.
        QCOMPARE(QFileInfo(directory).permissions() & 0x0077, QFile::Permissions());
    }

    // Writable by its owner even though the resource it came from is read-only.
    void extractedCopyIsWritableByItsOwnerOnly()
    {
        WorkingCopy copy;
        QVERIFY(copy.create());
        QVERIFY(writeEmbeddedDatabase(copy.databasePath()));
        QCOMPARE(QFileInfo(copy.databasePath()).permissions() & 0x7777,
                 QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
    }

    void anotherRunLeavesALiveCopyAlone()
    {
        WorkingCopy copy;
        QVERIFY(copy.create());
        QVERIFY(writeEmbeddedDatabase(copy.databasePath()));
        // Called while copy is still alive in this process, so its folder belongs to a run that
        // has not ended and must stay.
        WorkingCopy::removeAbandoned(m_runtime->path());
        QVERIFY(QFileInfo::exists(copy.databasePath()));
    }

    void removeTakesTheFolderAway()
    {
        WorkingCopy copy;
        QVERIFY(copy.create());
        QVERIFY(writeEmbeddedDatabase(copy.databasePath()));
        const QString directory = QFileInfo(copy.databasePath()).path();
        copy.remove();
        QVERIFY(!QFileInfo::exists(directory));
    }

    void abandonedDirectoriesAreRemoved_data()
    {
        QTest::addColumn<QByteArray>("lockContent"); // empty: no lock file at all
        QTest::addColumn<bool>("old");
        QTest::addColumn<bool>("removed");
        // Lock file written as a run that died would leave it: pid, name, host.
        QTest::newRow("lock of a dead run")
            << QByteArray("2147483000\nvendarro\n") << false << true;
        QTest::newRow("no lock, two days old") << QByteArray() << true << true;
        QTest::newRow("no lock, just made") << QByteArray() << false << false;
    }

    void abandonedDirectoriesAreRemoved()
    {
        QFETCH(QByteArray, lockContent);
        QFETCH(bool, old);
        QFETCH(bool, removed);
        const QString left = m_runtime->path() + QStringLiteral("/vendarro-left01");
        QVERIFY(QDir().mkpath(left));
        QFile leftDb(left + QStringLiteral("/_.db"));
        QVERIFY(leftDb.open(QIODevice::WriteOnly));
        leftDb.close();
        if (!lockContent.isEmpty()) {
            QFile lock(left + QStringLiteral("/vendarro.lock"));
            QVERIFY(lock.open(QIODevice::WriteOnly));
            // The host name is added here because it differs from machine to machine; the data row
            // supplies the two lines before it.
            lock.write(lockContent + QSysInfo::machineHostName().toUtf8() + '\n');
        }
        // Comes after the files are made, since creating an entry in a folder renews its
        // modification time and would undo the ageing.
        if (old)
            makeOld(left);
        // Old and without a lock, like the second data row, but under another name: age alone must
        // not get a folder removed.
        const QString unrelated = m_runtime->path() + QStringLiteral("/other-app");
        QVERIFY(QDir().mkpath(unrelated));
        makeOld(unrelated);

        WorkingCopy copy;
        QVERIFY(copy.create());
        QCOMPARE(!QFileInfo::exists(left), removed);
        QVERIFY(QFileInfo::exists(unrelated));
    }

    void createFailsWhereNoDirectoryCanBe()
    {
        QFile blocker(m_runtime->path() + QStringLiteral("/file"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        // With the runtime directory unset and TMPDIR naming a plain file, no folder can be made
        // below the temporary path. init() sets XDG_RUNTIME_DIR again for the next test.
        qunsetenv("XDG_RUNTIME_DIR");
        qputenv("TMPDIR", blocker.fileName().toLocal8Bit());
        WorkingCopy copy;
        const bool created = copy.create();
        // Unset before the checks, because a failing QVERIFY returns at once and would leave later
        // tests, the QTemporaryDir in init() included, with a file as their temporary path.
        qunsetenv("TMPDIR");
        QVERIFY(!created);
        QVERIFY(!copy.errorString().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestWorkingCopyUnix)
#include "tst_workingcopy_unix.moc"
