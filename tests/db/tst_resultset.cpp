// The result set's snapshot and its put-off rows: whatever has been read so far,
// callers must see exactly the rows the statement gives, and the count of them.
#include "db/adoconnection.h"
#include "db/adoquery.h"
#include "db/statements.h"

#include <QSignalSpy>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QtTest>

class TestResultSet : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString m_path;

    // A table of every kind of value, more rows than any first screen.
    static constexpr int rowCount = 40;

    struct Opened {
        ADOConnection connection;
        ADOQuery query{&connection};
    };
    // Every row, opened with only the first few read.
    std::unique_ptr<Opened> openPartRead()
    {
        auto opened = std::make_unique<Opened>();
        opened->connection.setDatabasePath(m_path);
        opened->query.deferRowsAfter(3);
        if (!opened->query.openAllSayings() || opened->query.isComplete())
            return {};
        return opened;
    }

    // What Qt's driver reads for the same statement, on a connection of its own.
    QList<QVariantList> rowsOf(QStringView statement, const QString& pattern = {})
    {
        QList<QVariantList> rows;
        {
            QSqlDatabase db =
                QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("driver"));
            db.setDatabaseName(m_path);
            db.open();
            QSqlQuery driver(db);
            driver.prepare(statement.toString());
            if (!pattern.isNull())
                driver.bindValue(QStringLiteral(":keyword"), pattern);
            driver.exec();
            while (driver.next()) {
                QVariantList row;
                for (int field = 0; field < driver.record().count(); ++field)
                    row.append(driver.value(field));
                rows.append(row);
            }
        }
        QSqlDatabase::removeDatabase(QStringLiteral("driver"));
        return rows;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_path = m_dir.filePath(QStringLiteral("rows.db"));
        {
            QSqlDatabase db =
                QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("make"));
            db.setDatabaseName(m_path);
            QVERIFY(db.open());
            QSqlQuery make(db);
            QVERIFY(make.exec(QStringLiteral("CREATE TABLE data (编号 INTEGER, 标题, 内容)")));
            QVERIFY(make.prepare(QStringLiteral("INSERT INTO data VALUES (?, ?, ?)")));
            for (int row = 0; row < rowCount; ++row) {
                const QVariantList kinds{QStringLiteral("谜面%1").arg(row),
                                         row * 0.5,
                                         QVariant(),
                                         QByteArray("\0b", 2),
                                         QStringLiteral("表情😀"),
                                         QString(),
                                         qint64(row) << 40};
                make.addBindValue(row + 1);
                make.addBindValue(kinds.at(row % kinds.size()));
                make.addBindValue(QStringLiteral("答案%1").arg(row));
                QVERIFY2(make.exec(), qPrintable(make.lastError().text()));
            }
        }
        QSqlDatabase::removeDatabase(QStringLiteral("make"));
    }

    void snapshotHoldsWhatTheStatementGives_data()
    {
        QTest::addColumn<int>("firstRows");
        QTest::addColumn<QString>("keyword"); // null: every saying
        QTest::newRow("every row") << -1 << QString();
        QTest::newRow("first rows, then the rest") << 7 << QString();
        QTest::newRow("first rows, matching") << 2 << QStringLiteral("1");
        QTest::newRow("exactly the first screen") << rowCount << QString();
        QTest::newRow("fewer rows than the first screen") << 30 << QStringLiteral("答案3");
        QTest::newRow("no rows") << 5 << QStringLiteral("无");
    }

    void snapshotHoldsWhatTheStatementGives()
    {
        QFETCH(int, firstRows);
        QFETCH(QString, keyword);
        ADOConnection connection;
        connection.setDatabasePath(m_path);
        ADOQuery query(&connection);
        query.deferRowsAfter(firstRows);
        QVERIFY(keyword.isNull() ? query.openAllSayings() : query.openMatching(keyword));
        const QList<QVariantList> expected =
            keyword.isNull() ? rowsOf(Statements::allSayings)
                             : rowsOf(Statements::matchingSayings,
                                      QLatin1Char('%') + keyword + QLatin1Char('%'));

        // The count is whole from the open on, whatever has been read so far.
        QCOMPARE(query.recordCount(), expected.size());
        // Read from the last row back, so a put-off row is the first one asked for.
        for (int row = int(expected.size()) - 1; row >= 0; --row)
            for (int field = 0; field < query.fieldCount(); ++field) {
                QCOMPARE(query.value(row, field), expected.at(row).at(field));
                QCOMPARE(query.text(row, field), expected.at(row).at(field).toString());
            }
        QCOMPARE(query.recordCount(), expected.size());
    }

    void completedIsToldOnceWhenEveryRowIsIn_data()
    {
        QTest::addColumn<int>("firstRows");
        QTest::addColumn<bool>("completeAtOpen");
        QTest::newRow("every row at the open") << -1 << true;
        QTest::newRow("all rows fit the first screen") << rowCount << true;
        QTest::newRow("rows put off") << 3 << false;
    }

    void completedIsToldOnceWhenEveryRowIsIn()
    {
        QFETCH(int, firstRows);
        QFETCH(bool, completeAtOpen);
        ADOConnection connection;
        connection.setDatabasePath(m_path);
        ADOQuery query(&connection);
        QSignalSpy completed(&query, &ADOQuery::completed);
        query.deferRowsAfter(firstRows);
        QVERIFY(query.openAllSayings());
        QCOMPARE(query.isComplete(), completeAtOpen);
        QCOMPARE(completed.count(), completeAtOpen ? 1 : 0);
        query.text(rowCount - 1, 2);
        QVERIFY(query.isComplete());
        QCOMPARE(completed.count(), 1);
    }

    void rowsArePutOffForOneOpenOnly()
    {
        auto opened = openPartRead();
        QVERIFY(opened);
        QVERIFY(opened->query.openAllSayings());
        QVERIFY(opened->query.isComplete());
    }

    // A statement still stepping would keep the connection from closing.
    void closingTheConnectionDropsThePutOffRows()
    {
        auto opened = openPartRead();
        QVERIFY(opened);
        opened->connection.close();
        QVERIFY(!opened->connection.isOpen());
        QVERIFY(!opened->query.isActive());
        QCOMPARE(opened->query.recordCount(), 0);
        QCOMPARE(opened->query.text(10, 1), QString());
    }

    // Whoever hears that every row is in may close the connection at once: nothing
    // of the read may still hold the engine then, or the file stays open.
    void connectionClosesWhenToldEveryRowIsIn()
    {
        auto opened = openPartRead();
        QVERIFY(opened);
        ADOConnection& connection = opened->connection;
        connect(&opened->query, &ADOQuery::completed, &connection, &ADOConnection::close);
        opened->query.fetchAll();
        QVERIFY(!connection.isOpen());
        const QSqlError closing = connection.database().lastError();
        QVERIFY2(!closing.isValid(), qPrintable(closing.text()));
    }

    // The count and the rows are one read of the database: what another connection
    // writes before the rest is read shows in neither.
    void putOffRowsAreTheRowsCountedAtTheOpen()
    {
        const QList<QVariantList> before = rowsOf(Statements::allSayings);
        auto opened = openPartRead();
        QVERIFY(opened);
        ADOQuery& query = opened->query;
        QSignalSpy reset(&query, &ADOQuery::reset);
        bool wrote = false;
        {
            QSqlDatabase writer =
                QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("writer"));
            writer.setDatabaseName(m_path);
            writer.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=0"));
            QVERIFY(writer.open());
            wrote = QSqlQuery(writer).exec(
                QStringLiteral("INSERT INTO data VALUES (99, '多', '一行')"));
        }
        QSqlDatabase::removeDatabase(QStringLiteral("writer"));

        query.fetchAll();
        QCoreApplication::processEvents();
        QCOMPARE(reset.count(), 0);
        QCOMPARE(query.recordCount(), rowCount);
        for (int row = 0; row < rowCount; ++row)
            QCOMPARE(query.value(row, 0), before.at(row).at(0));
        if (wrote) {
            QSqlQuery undo(opened->connection.database());
            QVERIFY(undo.exec(QStringLiteral("DELETE FROM data WHERE 编号 = 99")));
        }
    }

    void editWhileRowsArePutOffIsPosted_data()
    {
        QTest::addColumn<int>("row");
        QTest::newRow("a row already read") << 1;
        QTest::newRow("a put-off row") << rowCount - 1;
    }

    void editWhileRowsArePutOffIsPosted()
    {
        QFETCH(int, row);
        auto opened = openPartRead();
        QVERIFY(opened);
        ADOQuery& query = opened->query;
        const QString before = query.text(row, 2);
        QVERIFY2(query.post(row, 2, QStringLiteral("改过")), qPrintable(query.lastError().text()));
        QCOMPARE(query.text(row, 2), QStringLiteral("改过"));
        QCOMPARE(query.recordCount(), rowCount);
        QVERIFY(query.openAllSayings());
        QCOMPARE(query.text(row, 2), QStringLiteral("改过"));
        QVERIFY(query.post(row, 2, before));
    }

    void currentRowIsKeptWithinTheRows_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("current");
        QTest::newRow("inside") << 5 << 5;
        QTest::newRow("before the first") << -3 << 0;
        QTest::newRow("past the last") << rowCount << rowCount - 1;
        QTest::newRow("far past the last") << INT_MAX << rowCount - 1;
        QTest::newRow("far before the first") << INT_MIN << 0;
    }

    void currentRowIsKeptWithinTheRows()
    {
        QFETCH(int, row);
        QFETCH(int, current);
        auto opened = openPartRead();
        QVERIFY(opened);
        ADOQuery& query = opened->query;
        query.setCurrentRow(1);
        query.setCurrentRow(row);
        QCOMPARE(query.currentRow(), current);
    }
};

QTEST_GUILESS_MAIN(TestResultSet)
#include "tst_resultset.moc"
