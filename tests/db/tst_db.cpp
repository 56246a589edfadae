// The database layer on its own: working copy, extraction, connection, result set, model.
#include "db/adoconnection.h"
#include "db/adoquery.h"
#include "db/datasource.h"
#include "db/res.h"
#include "db/workingcopy.h"

#include <QAbstractItemModelTester>
#include <QLockFile>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/time.h>

namespace
{

void makeOld(const QString& path)
{
    const timeval twoDaysAgo[2] = {{time(nullptr) - 2 * 86400, 0}, {time(nullptr) - 2 * 86400, 0}};
    QVERIFY(::utimes(QFile::encodeName(path).constData(), twoDaysAgo) == 0);
}

} // namespace

class TestDb : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_runtime;

    // A working copy holding the fixture database, with a connection to it.
    struct Opened {
        WorkingCopy copy;
        ADOConnection connection;
        ADOQuery query{&connection};
    };
    template <typename Fixture = Opened> std::unique_ptr<Fixture> openFixture()
    {
        auto opened = std::make_unique<Fixture>();
        if (!opened->copy.create() ||
            !ExtractResourceToFile(QStringLiteral("_"), QStringLiteral("mdb"),
                                   opened->copy.databasePath()))
            return {};
        opened->connection.setDatabasePath(opened->copy.databasePath());
        opened->query.setUpdateTarget(QStringLiteral("data"), QStringLiteral("编号"));
        return opened;
    }

    // The fixture's full list as the grid's model, watched by Qt's model tester.
    struct Listed : Opened {
        DataSource model{&query};
        QAbstractItemModelTester tester{&model,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest};
    };
    std::unique_ptr<Listed> listFixture()
    {
        auto listed = openFixture<Listed>();
        if (!listed)
            return {};
        listed->query.setSQL(QStringLiteral("Select 编号,标题,内容 from data"));
        if (!listed->query.open())
            return {};
        return listed;
    }

private Q_SLOTS:
    void init()
    {
        m_runtime = std::make_unique<QTemporaryDir>();
        qputenv("XDG_RUNTIME_DIR", m_runtime->path().toLocal8Bit());
    }

    void workingCopyIsPrivateAndLocked()
    {
        WorkingCopy copy;
        QVERIFY(copy.create());
        QVERIFY(copy.directory().startsWith(m_runtime->path() + QLatin1Char('/')));
        QCOMPARE(QFileInfo(copy.directory()).permissions() & 0x0077, QFile::Permissions());
        QVERIFY(
            ExtractResourceToFile(QStringLiteral("_"), QStringLiteral("mdb"), copy.databasePath()));
        // Writable by its owner even though the resource it came from is read-only.
        QCOMPARE(QFileInfo(copy.databasePath()).permissions() & 0x7777,
                 QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);

        // Another run sees a live lock and keeps its hands off.
        WorkingCopy::removeAbandoned(m_runtime->path());
        QVERIFY(QFileInfo::exists(copy.databasePath()));

        const QString directory = copy.directory();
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
            lock.write(lockContent + QSysInfo::machineHostName().toUtf8() + '\n');
        }
        if (old)
            makeOld(left);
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
        qunsetenv("XDG_RUNTIME_DIR");
        qputenv("TMPDIR", blocker.fileName().toLocal8Bit());
        WorkingCopy copy;
        const bool created = copy.create();
        qunsetenv("TMPDIR");
        QVERIFY(!created);
        QVERIFY(!copy.errorString().isEmpty());
    }

    void extractionRefusesWhatItShouldNotWrite_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("targetExists");
        QTest::newRow("missing resource") << "nothing"
                                          << "mdb" << false;
        QTest::newRow("file already there") << "_"
                                            << "mdb" << true;
    }

    void extractionRefusesWhatItShouldNotWrite()
    {
        QFETCH(QString, name);
        QFETCH(QString, type);
        QFETCH(bool, targetExists);
        const QString target = m_runtime->path() + QStringLiteral("/target");
        if (targetExists) {
            QFile file(target);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("mine");
        }
        QString error;
        QVERIFY(!ExtractResourceToFile(name, type, target, &error));
        QVERIFY(!error.isEmpty());
        if (targetExists) {
            QFile file(target);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), QByteArray("mine"));
        } else {
            QVERIFY(!QFileInfo::exists(target));
        }
    }

    void connectionNeverCreatesAMissingFile()
    {
        ADOConnection connection;
        QVERIFY(!connection.open());
        QVERIFY(connection.lastError().isValid());

        const QString missing = m_runtime->path() + QStringLiteral("/missing.db");
        connection.setDatabasePath(missing);
        QVERIFY(!connection.open());
        QVERIFY(!connection.lastError().databaseText().isEmpty());
        QVERIFY(!QFileInfo::exists(missing));
    }

    void queryBindsItsOneParameter_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("currentRow");
        QTest::newRow("two matches") << "%黄连%" << 2 << 0;
        QTest::newRow("none") << "没有这个" << 0 << -1;
    }

    void queryBindsItsOneParameter()
    {
        QFETCH(QString, pattern);
        QFETCH(int, rows);
        QFETCH(int, currentRow);
        auto opened = openFixture();
        QVERIFY(opened);
        ADOQuery& query = opened->query;
        query.setSQL(QStringLiteral("Select * from data where 标题 like :k or 内容 like :k"));
        query.setParameter(QStringLiteral("k"), pattern);
        QVERIFY2(query.open(), qPrintable(query.lastError().text()));
        QCOMPARE(query.recordCount(), rows);
        QCOMPARE(query.isEmpty(), rows == 0);
        QCOMPARE(query.currentRow(), currentRow);
        QCOMPARE(query.fieldName(1), QStringLiteral("标题"));
    }

    void noCurrentRowReadsAsEmptyText()
    {
        auto opened = openFixture();
        QVERIFY(opened);
        opened->query.setSQL(QStringLiteral("Select * from data where 0"));
        QVERIFY(opened->query.open());
        QCOMPARE(opened->query.fieldText(1), QString());
    }

    // The snapshot reads the engine directly; it must hold what Qt's driver reads.
    void snapshotHoldsWhatTheDriverReads_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::newRow("every saying") << "Select * from data";
        QTest::newRow("values of every kind") << "Select * from mixed";
        QTest::newRow("computed columns") << "Select 编号 * 2, 标题 || 内容 as \"合并\" from data";
    }

    void snapshotHoldsWhatTheDriverReads()
    {
        QFETCH(QString, statement);
        auto opened = openFixture();
        QVERIFY(opened);
        QVERIFY(opened->connection.open());
        QSqlQuery driver(opened->connection.database());
        QVERIFY(driver.exec(QStringLiteral("CREATE TABLE mixed (a, b, c)")));
        QVERIFY(driver.prepare(QStringLiteral("INSERT INTO mixed VALUES (?, ?, ?)")));
        const QVariantList values{42,
                                  2.5,
                                  QVariant(),
                                  QByteArray("\0blob", 5),
                                  QStringLiteral("\uFEFF开头"),
                                  QString(),
                                  QStringLiteral("表情😀与【注】"),
                                  QStringLiteral(""),
                                  qint64(1) << 40};
        for (qsizetype at = 0; at + 2 < values.size(); at += 3) {
            for (qsizetype field = 0; field < 3; ++field)
                driver.addBindValue(values.at(at + field));
            QVERIFY2(driver.exec(), qPrintable(driver.lastError().text()));
        }

        ADOQuery& query = opened->query;
        query.setSQL(statement);
        QVERIFY2(query.open(), qPrintable(query.lastError().text()));
        QVERIFY(driver.exec(statement));
        int row = 0;
        for (; driver.next(); ++row) {
            QCOMPARE(query.fieldCount(), driver.record().count());
            for (int field = 0; field < query.fieldCount(); ++field) {
                QCOMPARE(query.fieldName(field), driver.record().fieldName(field));
                QCOMPARE(query.value(row, field), driver.value(field));
                QCOMPARE(query.text(row, field), driver.value(field).toString());
            }
        }
        QCOMPARE(query.recordCount(), row);
    }

    void moveIsClampedAtBothEnds_data()
    {
        QTest::addColumn<QList<int>>("moves");
        QTest::addColumn<int>("row");
        QTest::newRow("one forward") << QList<int>{1} << 1;
        QTest::newRow("back from the first") << QList<int>{-1} << 0;
        QTest::newRow("far past the last") << QList<int>{1000000} << 12;
        QTest::newRow("past the last, then back") << QList<int>{INT_MAX, -1} << 11;
        QTest::newRow("far before the first") << QList<int>{5, INT_MIN} << 0;
    }

    void moveIsClampedAtBothEnds()
    {
        QFETCH(QList<int>, moves);
        QFETCH(int, row);
        auto opened = openFixture();
        QVERIFY(opened);
        opened->query.setSQL(QStringLiteral("Select 编号,标题,内容 from data"));
        QVERIFY(opened->query.open());
        QCOMPARE(opened->query.recordCount(), 13);
        for (int move : moves)
            opened->query.moveBy(move);
        QCOMPARE(opened->query.currentRow(), row);
    }

    void modelShowsTheRowsUnderTheirTitles()
    {
        auto listed = listFixture();
        QVERIFY(listed);
        QCOMPARE(listed->model.rowCount(), 13);
        QCOMPARE(listed->model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("标题"));
        QCOMPARE(listed->model.headerData(2, Qt::Horizontal).toString(), QStringLiteral("内容"));
    }

    void recordIndicatorFollowsTheCurrentRow()
    {
        auto listed = listFixture();
        QVERIFY(listed);
        QCOMPARE(listed->model.headerData(0, Qt::Vertical).toString(), QStringLiteral("▶"));
        listed->query.moveBy(1);
        QCOMPARE(listed->model.headerData(0, Qt::Vertical).toString(), QString());
        QCOMPARE(listed->model.headerData(1, Qt::Vertical).toString(), QStringLiteral("▶"));
    }

    void editIsPostedToTheDatabase()
    {
        auto listed = listFixture();
        QVERIFY(listed);
        QVERIFY(listed->model.setData(listed->model.index(1, 2), QStringLiteral("改过的")));
        QVERIFY(listed->query.open()); // a fresh look at the database
        QCOMPARE(listed->model.index(1, 2).data().toString(), QStringLiteral("改过的"));
    }

    void refusedEditReportsTheEngineAndKeepsTheValue()
    {
        auto listed = listFixture();
        QVERIFY(listed);
        QSignalSpy refused(&listed->model, &DataSource::postFailed);
        const QString before = listed->model.index(1, 1).data().toString();
        QVERIFY(!listed->model.setData(listed->model.index(1, 1), QString(81, QChar(0x4E00))));
        QCOMPARE(refused.count(), 1);
        QVERIFY(refused.at(0).at(0).value<QSqlError>().databaseText().contains(
            QStringLiteral("CHECK")));
        QCOMPARE(listed->model.index(1, 1).data().toString(), before);
    }

    void closingTheConnectionEmptiesTheModel()
    {
        auto listed = listFixture();
        QVERIFY(listed);
        listed->connection.close();
        QCOMPARE(listed->model.rowCount(), 0);
    }
};

QTEST_GUILESS_MAIN(TestDb)
#include "tst_db.moc"
