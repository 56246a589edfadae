// The result set's snapshot and its put-off rows: whatever has been read so far,
// callers must see exactly the rows the statement gives, and the count of them.
#include "databasefile.h"
#include "db/adoconnection.h"
#include "db/adoquery.h"
#include "db/sayingsearch.h"
#include "db/sqlite.h"
#include "db/statements.h"

#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>

// A list the result set opens as it opens any: the sayings holding a pattern.
static const QString likeStatement =
    QStringLiteral("select 编号,标题,内容 from data where 标题 like ?1 or 内容 like ?1");

class TestResultSet : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString m_path;
    QByteArray m_searchTables;

    // A table of every kind of value, more rows than any first screen, written out of
    // key order: a list in key order is its statement's own doing.
    static constexpr int rowCount = 40;
    // Each row as written, in the kinds the result set hands back, in key order.
    QList<QVariantList> m_rows;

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
        const QSignalSpy completed(&opened->query, &ADOQuery::completed);
        if (!opened->query.openAllSayings() || completed.count() != 0)
            return {};
        return opened;
    }

    // The rows, as written, that the engine finds for a pattern; every row for a null one.
    QList<QVariantList> rowsMatching(const QString& pattern)
    {
        if (pattern.isNull())
            return m_rows;
        QList<QVariantList> rows;
        Sqlite::Database db;
        Sqlite::Statement keys;
        if (!db.open(m_path) ||
            !keys.prepare(db, QStringLiteral("select 编号 from (%1)").arg(likeStatement)) ||
            !keys.bindText(1, pattern))
            return {{QStringLiteral("no keys")}};
        while (keys.step() == Sqlite::Statement::Step::Row)
            rows.append(m_rows.at(keys.columnInt64(0) - 1));
        return rows;
    }

    // What was shown before: the full list with this many rows read first (0: none
    // opened), then the sayings holding a keyword (null: none).
    static bool openBefore(ADOQuery& query, int firstRows, const QString& keyword)
    {
        if (firstRows != 0) {
            query.deferRowsAfter(firstRows);
            if (!query.openAllSayings())
                return false;
        }
        return keyword.isNull() || query.open(likeStatement, {u'%' + keyword + u'%'});
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_path = m_dir.filePath(QStringLiteral("rows.db"));
        // The sayings' table, and the search's tables as builddb makes them, here empty.
        QVERIFY(
            !makeDatabase(m_path, {QStringLiteral("CREATE TABLE data (编号 INTEGER, 标题, 内容)")})
                 .isValid());
        const QString tables = m_dir.filePath(QStringLiteral("search.db"));
        QStringList searchSchema;
        for (const QStringView statement : Statements::searchSchema)
            searchSchema.append(statement.toString());
        QVERIFY(!makeDatabase(tables, searchSchema).isValid());
        QFile tablesFile(tables);
        QVERIFY(tablesFile.open(QIODevice::ReadOnly));
        m_searchTables = tablesFile.readAll();
        Sqlite::Database db;
        QVERIFY(db.open(m_path));
        Sqlite::Statement make;
        QVERIFY(make.prepare(db, u"INSERT INTO data VALUES (?, ?, ?)"));
        const QVariant null(QMetaType::fromType<QString>());
        m_rows.resize(rowCount);
        for (int written = 0; written < rowCount; ++written) {
            const int row = written * 17 % rowCount; // every key once, scattered
            const QVariantList kinds{QStringLiteral("谜面%1").arg(row),
                                     row * 0.5,
                                     null,
                                     QByteArray("\0b", 2),
                                     QStringLiteral("表情😀"),
                                     null,
                                     qlonglong(row) << 40};
            const QVariantList values{qlonglong(row + 1), kinds.at(row % kinds.size()),
                                      QStringLiteral("答案%1").arg(row)};
            make.reset();
            for (int field = 0; field < values.size(); ++field)
                QVERIFY(make.bindValue(field + 1, values.at(field)));
            QVERIFY2(make.step() == Sqlite::Statement::Step::Done,
                     qPrintable(make.lastError().text()));
            m_rows[row] = values;
        }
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
        QVERIFY(keyword.isNull() ? query.openAllSayings()
                                 : query.open(likeStatement, {u'%' + keyword + u'%'}));
        const QList<QVariantList> expected = rowsMatching(
            keyword.isNull() ? keyword : QLatin1Char('%') + keyword + QLatin1Char('%'));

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
        QCOMPARE(completed.count(), completeAtOpen ? 1 : 0);
        query.text(rowCount - 1, 2);
        QCOMPARE(completed.count(), 1);
    }

    // Every list the program opens is in key order, whatever order the file holds.
    void listsComeInKeyOrder_data()
    {
        QTest::addColumn<QString>("keyword"); // null: the full list
        QTest::addColumn<int>("firstRows");
        QTest::addColumn<int>("rows");
        QTest::newRow("the full list") << QString() << -1 << rowCount;
        QTest::newRow("the full list, the rest put off") << QString() << 3 << rowCount;
        // One kind of match, 答案1 and 答案10 to 答案19 in the second half.
        QTest::newRow("what a search finds") << QStringLiteral("答案1") << -1 << 11;
    }

    void listsComeInKeyOrder()
    {
        QFETCH(QString, keyword);
        QFETCH(int, firstRows);
        QFETCH(int, rows);
        ADOConnection connection;
        connection.setDatabasePath(m_path);
        ADOQuery query(&connection);
        SayingSearch search(&connection, &query, m_searchTables);
        query.deferRowsAfter(firstRows);
        QVERIFY(keyword.isNull() ? query.openAllSayings() : search.find(keyword));
        QCOMPARE(query.recordCount(), rows);
        QList<qlonglong> keys;
        for (int row = 0; row < query.recordCount(); ++row)
            keys.append(query.value(row, 0).toLongLong());
        QList<qlonglong> sorted = keys;
        std::sort(sorted.begin(), sorted.end());
        QCOMPARE(keys, sorted);
    }

    // Two result sets over one connection, each part-way through the same list: neither
    // reads from where the other is.
    void resultSetsOverOneConnectionReadTheirOwnRows()
    {
        ADOConnection connection;
        connection.setDatabasePath(m_path);
        ADOQuery first(&connection);
        ADOQuery second(&connection);
        first.deferRowsAfter(3);
        second.deferRowsAfter(5);
        QVERIFY(first.openAllSayings());
        QVERIFY(second.openAllSayings());
        for (ADOQuery* query : {&first, &second}) {
            QCOMPARE(query->recordCount(), rowCount);
            for (int row = 0; row < rowCount; ++row)
                QCOMPARE(query->value(row, 0), m_rows.at(row).at(0));
        }
    }

    // The same statement again starts from its first row, whether the last run of
    // it was left part-way or read to its end.
    void rowsArePutOffForOneOpenOnly()
    {
        auto opened = openPartRead();
        QVERIFY(opened);
        ADOQuery& query = opened->query;
        for (int open = 0; open < 2; ++open) {
            const QSignalSpy completed(&query, &ADOQuery::completed);
            QVERIFY(query.openAllSayings());
            QCOMPARE(completed.count(), 1);
            QCOMPARE(query.recordCount(), rowCount);
            QCOMPARE(query.value(0, 0), m_rows.at(0).at(0));
            QCOMPARE(query.value(rowCount - 1, 0), m_rows.at(rowCount - 1).at(0));
        }
    }

    // A statement still stepping would keep the connection from closing.
    void closingTheConnectionDropsThePutOffRows()
    {
        auto opened = openPartRead();
        QVERIFY(opened);
        opened->connection.close();
        QVERIFY(!opened->connection.isOpen());
        QCOMPARE(opened->query.recordCount(), 0);
        QCOMPARE(opened->query.fieldCount(), 0);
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
        // Nothing holds the file: another connection may write at once.
        const DatabaseError write = writeAside(m_path, "UPDATE data SET 内容 = 内容");
        QVERIFY2(!write.isValid(), qPrintable(write.text()));
    }

    // The count and the rows are one read of the database: while rows are put off,
    // another connection's write is refused; once the statement is done with, by
    // whichever way, the write goes through.
    void putOffRowsHoldOffOtherWriters_data()
    {
        QTest::addColumn<QString>("done"); // how the put-off rows stop being put off
        QTest::newRow("read to the end") << "fetch";
        QTest::newRow("result closed") << "close";
        QTest::newRow("another statement opened") << "search";
    }

    void putOffRowsHoldOffOtherWriters()
    {
        QFETCH(QString, done);
        auto opened = openPartRead();
        QVERIFY(opened);
        ADOQuery& query = opened->query;
        QSignalSpy reset(&query, &ADOQuery::reset);
        const QString insert = QStringLiteral("INSERT INTO data VALUES (99, '多', '一行')");
        const DatabaseError refused = writeAside(m_path, insert);
        QCOMPARE(refused.code(), 5); // SQLITE_BUSY
        QCOMPARE(refused.text(), QStringLiteral("database is locked"));

        if (done == QLatin1String("fetch")) {
            query.fetchAll();
            QCoreApplication::processEvents();
            QCOMPARE(reset.count(), 0);
            QCOMPARE(query.recordCount(), rowCount);
            for (int row = 0; row < rowCount; ++row)
                QCOMPARE(query.value(row, 0), m_rows.at(row).at(0));
        } else if (done == QLatin1String("close")) {
            query.close();
        } else {
            query.deferRowsAfter(1);
            QVERIFY(query.open(likeStatement, {QStringLiteral("%答案%")}));
            query.fetchAll();
        }
        const DatabaseError wrote = writeAside(m_path, insert);
        QVERIFY2(!wrote.isValid(), qPrintable(wrote.text()));
        QVERIFY(!writeAside(m_path, "DELETE FROM data WHERE 编号 = 99").isValid());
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

    // The full list shown again (after a search that finds nothing): every row as the
    // database has it, the first current, whatever was read, shown or edited before.
    void fullListShownAgainIsTheDatabases_data()
    {
        QTest::addColumn<int>("firstRows");   // of the full list opened first; 0: none opened
        QTest::addColumn<QString>("keyword"); // of a list opened after it; null: none
        QTest::addColumn<bool>("edit");       // the first row of the list shown, then
        QTest::newRow("the full list again") << -1 << QString() << false;
        QTest::newRow("after another list") << -1 << QStringLiteral("答案1") << false;
        QTest::newRow("after an edit in another list") << -1 << QStringLiteral("答案1") << true;
        QTest::newRow("after an edit in the full list") << -1 << QString() << true;
        QTest::newRow("never opened before") << 0 << QStringLiteral("答案1") << false;
        QTest::newRow("only its first rows read") << 3 << QStringLiteral("答案1") << false;
    }

    void fullListShownAgainIsTheDatabases()
    {
        QFETCH(int, firstRows);
        QFETCH(QString, keyword);
        QFETCH(bool, edit);
        ADOConnection connection;
        connection.setDatabasePath(m_path);
        ADOQuery query(&connection);
        QVERIFY(openBefore(query, firstRows, keyword));
        query.moveBy(2);
        QList<QVariantList> expected = m_rows;
        qint64 edited = 0;
        // The rows are put back as written, whatever the outcome, for the cases after.
        const auto putBack = qScopeGuard([&] {
            if (edited > 0)
                writeAside(m_path, QStringLiteral("UPDATE data SET 内容 = '%1' WHERE 编号 = %2")
                                       .arg(m_rows.at(edited - 1).at(2).toString())
                                       .arg(edited));
        });
        if (edit) {
            edited = query.value(0, 0).toLongLong();
            QVERIFY2(query.post(0, 2, QStringLiteral("改过")),
                     qPrintable(query.lastError().text()));
            expected[edited - 1][2] = QStringLiteral("改过");
        }

        QVERIFY(query.showAllSayings());
        QCOMPARE(query.currentRow(), 0);
        QCOMPARE(query.recordCount(), expected.size());
        for (int row = 0; row < expected.size(); ++row)
            for (int field = 0; field < query.fieldCount(); ++field)
                QCOMPARE(query.value(row, field), expected.at(row).at(field));
    }

    // A found list taken from the full list held in memory: the rows with those keys as
    // the database has them, in the order asked; nothing, and no change, where the full
    // list is not held whole.
    void foundListFromTheFullList_data()
    {
        QTest::addColumn<int>("firstRows");   // of the full list opened; 0: none opened
        QTest::addColumn<QString>("keyword"); // of a list opened after it; null: none
        QTest::addColumn<QList<qint64>>("keys");
        QTest::addColumn<bool>("held");
        const QList<qint64> keys{5, 1, rowCount, 2};
        QTest::newRow("on screen") << -1 << QString() << keys << true;
        QTest::newRow("kept") << -1 << QStringLiteral("答案1") << keys << true;
        QTest::newRow("never opened") << 0 << QStringLiteral("答案1") << keys << false;
        QTest::newRow("only its first rows read") << 3 << QString() << keys << false;
        QTest::newRow("a key it does not hold") << -1 << QString() << QList<qint64>{1, 0} << false;
    }

    void foundListFromTheFullList()
    {
        QFETCH(int, firstRows);
        QFETCH(QString, keyword);
        QFETCH(QList<qint64>, keys);
        QFETCH(bool, held);
        ADOConnection connection;
        connection.setDatabasePath(m_path);
        ADOQuery query(&connection);
        QVERIFY(openBefore(query, firstRows, keyword));
        const int before = query.recordCount();
        const QVariant firstKey = query.value(0, 0);

        QCOMPARE(query.showSayings(keys), held);
        if (!held) {
            QCOMPARE(query.recordCount(), before);
            QCOMPARE(query.value(0, 0), firstKey);
            return;
        }
        QCOMPARE(query.currentRow(), 0);
        QCOMPARE(query.recordCount(), keys.size());
        for (int row = 0; row < keys.size(); ++row)
            for (int field = 0; field < query.fieldCount(); ++field)
                QCOMPARE(query.value(row, field), m_rows.at(keys.at(row) - 1).at(field));
        // The full list is still held for a search that finds nothing.
        QVERIFY(query.showAllSayings());
        QCOMPARE(query.recordCount(), rowCount);
        QCOMPARE(query.value(rowCount - 1, 2), m_rows.last().at(2));
    }

    // What an edit leaves in the snapshot is what the engine keeps of it.
    void editKeepsItsKind_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QVariant>("kept");
        const QVariant null(QMetaType::fromType<QString>());
        QTest::newRow("whole number") << QVariant(7) << QVariant(qlonglong(7));
        QTest::newRow("truth value") << QVariant(true) << QVariant(qlonglong(1));
        QTest::newRow("real") << QVariant(2.5) << QVariant(2.5);
        QTest::newRow("text") << QVariant(QStringLiteral("歇后语"))
                              << QVariant(QStringLiteral("歇后语"));
        QTest::newRow("bytes") << QVariant(QByteArray("\0b", 2)) << QVariant(QByteArray("\0b", 2));
        QTest::newRow("null text") << null << null;
        QTest::newRow("null number") << QVariant(QMetaType::fromType<int>()) << null;
        QTest::newRow("no value") << QVariant() << null;
    }

    void editKeepsItsKind()
    {
        QFETCH(QVariant, value);
        QFETCH(QVariant, kept);
        auto opened = openPartRead();
        QVERIFY(opened);
        ADOQuery& query = opened->query;
        const int row = 4;
        QVERIFY2(query.post(row, 1, value), qPrintable(query.lastError().text()));
        QCOMPARE(query.value(row, 1), kept);
        QVERIFY(query.openAllSayings());
        QCOMPARE(query.value(row, 1), kept);
        QVERIFY(query.post(row, 1, m_rows.at(row).at(1)));
    }
};

QTEST_GUILESS_MAIN(TestResultSet)
#include "tst_resultset.moc"
