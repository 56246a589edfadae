// The result set's snapshot: callers see exactly the rows the statement gives, and the
// count of them, whether they were read or taken from a list written beside the
// database.
#include "databasefile.h"
#include "db/adoconnection.h"
#include "db/adoquery.h"
#include "db/fulllist.h"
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

    // A table of every kind of value, written out of key order: a list in key order is
    // its statement's own doing.
    static constexpr int rowCount = 40;
    // Each row as written, in the kinds the result set hands back, in key order.
    QList<QVariantList> m_rows;

    struct Opened {
        ADOConnection connection;
        ADOQuery query{&connection};
    };
    std::unique_ptr<Opened> openFullList()
    {
        auto opened = std::make_unique<Opened>();
        opened->connection.setDatabasePath(m_path);
        if (!opened->query.openAllSayings())
            return {};
        return opened;
    }

    // The full list in its written form, as a statement over the database gives it.
    QByteArray written(QStringView statement = Statements::allSayings) const
    {
        Sqlite::Database db;
        Sqlite::Statement all;
        QString error;
        if (!db.open(m_path) || !all.prepare(db, statement))
            return {};
        return FullList::encode(all, &error);
    }

    // Every value of the result set, row by row.
    static QList<QVariantList> valuesOf(const ADOQuery& query)
    {
        QList<QVariantList> values;
        for (int row = 0; row < query.recordCount(); ++row) {
            QVariantList fields;
            for (int field = 0; field < query.fieldCount(); ++field)
                fields.append(query.value(row, field));
            values.append(fields);
        }
        return values;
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

    // What was shown before: the full list (unless not opened), then the sayings
    // holding a keyword (null: none).
    static bool openBefore(ADOQuery& query, bool opened, const QString& keyword)
    {
        if (opened && !query.openAllSayings())
            return false;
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
        QTest::addColumn<QString>("keyword"); // null: every saying
        QTest::newRow("every row") << QString();
        QTest::newRow("matching") << QStringLiteral("1");
        QTest::newRow("no rows") << QStringLiteral("无");
    }

    void snapshotHoldsWhatTheStatementGives()
    {
        QFETCH(QString, keyword);
        ADOConnection connection;
        connection.setDatabasePath(m_path);
        ADOQuery query(&connection);
        QVERIFY(keyword.isNull() ? query.openAllSayings()
                                 : query.open(likeStatement, {u'%' + keyword + u'%'}));
        const QList<QVariantList> expected = rowsMatching(
            keyword.isNull() ? keyword : QLatin1Char('%') + keyword + QLatin1Char('%'));

        QCOMPARE(query.recordCount(), expected.size());
        for (int row = 0; row < expected.size(); ++row)
            for (int field = 0; field < query.fieldCount(); ++field) {
                QCOMPARE(query.value(row, field), expected.at(row).at(field));
                QCOMPARE(query.text(row, field), expected.at(row).at(field).toString());
            }
        // Past the rows there is no cell.
        QCOMPARE(query.value(int(expected.size()), 1), QVariant());
    }

    // The list written beside the database is taken for the next full list where the
    // database counts as many rows, once; otherwise, and for any other open, the rows
    // are read. Either way the rows are the database's.
    void writtenFullListIsTakenWhereTheCountAgrees_data()
    {
        QTest::addColumn<QByteArray>("list");
        QTest::addColumn<bool>("taken");
        // As many rows as the database, told apart from its own by every punch line.
        const QByteArray other =
            written(u"Select 编号,标题,'别' || 内容 as 内容 from data order by 编号");
        QTest::newRow("as many rows") << other << true;
        QTest::newRow("fewer rows than the database counts")
            << written(u"Select 编号,标题,内容 from data where 编号 <= 10 order by 编号") << false;
        QTest::newRow("not a list") << QByteArray("SQLite format 3") << false;
        QTest::newRow("cut short") << other.left(other.size() - 1) << false;
        // 编号's cells, then 标题's, whose first cell is a text: its size made huge.
        QByteArray pastItsBytes = other;
        const qsizetype titleCells = FullList::magic.size() + 8 + 4 + QByteArray("编号").size() +
                                     4 + rowCount * FullList::cellSize + 4 +
                                     QByteArray("标题").size() + 4;
        pastItsBytes[titleCells + 11] = char(0x7f);
        QTest::newRow("a cell past its field's bytes") << pastItsBytes << false;
    }

    void writtenFullListIsTakenWhereTheCountAgrees()
    {
        QFETCH(QByteArray, list);
        QFETCH(bool, taken);
        QVERIFY(!list.isEmpty());
        ADOConnection connection;
        connection.setDatabasePath(m_path);
        ADOQuery query(&connection);
        query.takeNextFullListFrom(list);
        QVERIFY2(query.openAllSayings(), qPrintable(query.lastError().text()));
        QList<QVariantList> expected = m_rows;
        if (taken)
            for (QVariantList& row : expected)
                row[2] = u'别' + row.at(2).toString();
        QCOMPARE(valuesOf(query), expected);
        // An edit of a taken row is posted, and the rows beside it are left as they were.
        QVERIFY2(query.post(3, 2, QStringLiteral("改过")), qPrintable(query.lastError().text()));
        QCOMPARE(query.text(3, 2), QStringLiteral("改过"));
        QCOMPARE(query.text(4, 2), expected.at(4).at(2).toString());
        // The next full list is read, edit and all.
        QVERIFY(query.openAllSayings());
        expected = m_rows;
        expected[3][2] = QStringLiteral("改过");
        QCOMPARE(valuesOf(query), expected);
        QVERIFY(query.post(3, 2, m_rows.at(3).at(2)));
    }

    // Only the next open, and only a full list, takes it: a search opened first leaves
    // the full list after it to be read.
    void writtenFullListIsForTheNextOpenOnly()
    {
        ADOConnection connection;
        connection.setDatabasePath(m_path);
        ADOQuery query(&connection);
        const QByteArray list = written(u"Select 编号,标题,内容 from data order by 编号 desc");
        query.takeNextFullListFrom(list);
        QVERIFY(query.open(likeStatement, {QStringLiteral("%答案1%")}));
        QCOMPARE(query.recordCount(), 11);
        QVERIFY(query.openAllSayings());
        QCOMPARE(valuesOf(query), m_rows);
    }

    // The count still comes from the file: one the engine cannot open fails the open.
    void writtenFullListStillNeedsTheDatabase()
    {
        ADOConnection connection;
        connection.setDatabasePath(m_dir.filePath(QStringLiteral("missing/rows.db")));
        ADOQuery query(&connection);
        const QByteArray list = written();
        query.takeNextFullListFrom(list);
        QVERIFY(!query.openAllSayings());
        QVERIFY(query.lastError().isValid());
        QCOMPARE(query.recordCount(), 0);
    }

    // Every list the program opens is in key order, whatever order the file holds.
    void listsComeInKeyOrder_data()
    {
        QTest::addColumn<QString>("keyword"); // null: the full list
        QTest::addColumn<int>("rows");
        QTest::newRow("the full list") << QString() << rowCount;
        // One kind of match, 答案1 and 答案10 to 答案19 in the second half.
        QTest::newRow("what a search finds") << QStringLiteral("答案1") << 11;
    }

    void listsComeInKeyOrder()
    {
        QFETCH(QString, keyword);
        QFETCH(int, rows);
        ADOConnection connection;
        connection.setDatabasePath(m_path);
        ADOQuery query(&connection);
        SayingSearch search(&connection, &query, m_searchTables);
        QVERIFY(keyword.isNull() ? query.openAllSayings() : search.find(keyword));
        QCOMPARE(query.recordCount(), rows);
        QList<qlonglong> keys;
        for (int row = 0; row < query.recordCount(); ++row)
            keys.append(query.value(row, 0).toLongLong());
        QList<qlonglong> sorted = keys;
        std::sort(sorted.begin(), sorted.end());
        QCOMPARE(keys, sorted);
    }

    // Two result sets over one connection: each holds the whole list.
    void resultSetsOverOneConnectionReadTheirOwnRows()
    {
        ADOConnection connection;
        connection.setDatabasePath(m_path);
        ADOQuery first(&connection);
        ADOQuery second(&connection);
        QVERIFY(first.openAllSayings());
        QVERIFY(second.openAllSayings());
        for (ADOQuery* query : {&first, &second}) {
            QCOMPARE(query->recordCount(), rowCount);
            for (int row = 0; row < rowCount; ++row)
                QCOMPARE(query->value(row, 0), m_rows.at(row).at(0));
        }
    }

    // Closing the connection closes the result set.
    void closingTheConnectionClosesTheResultSet()
    {
        auto opened = openFullList();
        QVERIFY(opened);
        opened->connection.close();
        QVERIFY(!opened->connection.isOpen());
        QCOMPARE(opened->query.recordCount(), 0);
        QCOMPARE(opened->query.fieldCount(), 0);
        QCOMPARE(opened->query.text(10, 1), QString());
    }

    // The full list shown again (after a search that finds nothing): every row as the
    // database has it, the first current, whatever was read, shown or edited before.
    void fullListShownAgainIsTheDatabases_data()
    {
        QTest::addColumn<bool>("opened");     // the full list, first
        QTest::addColumn<QString>("keyword"); // of a list opened after it; null: none
        QTest::addColumn<bool>("edit");       // the first row of the list shown, then
        QTest::newRow("the full list again") << true << QString() << false;
        QTest::newRow("after another list") << true << QStringLiteral("答案1") << false;
        QTest::newRow("after an edit in another list") << true << QStringLiteral("答案1") << true;
        QTest::newRow("after an edit in the full list") << true << QString() << true;
        QTest::newRow("never opened before") << false << QStringLiteral("答案1") << false;
    }

    void fullListShownAgainIsTheDatabases()
    {
        QFETCH(bool, opened);
        QFETCH(QString, keyword);
        QFETCH(bool, edit);
        ADOConnection connection;
        connection.setDatabasePath(m_path);
        ADOQuery query(&connection);
        QVERIFY(openBefore(query, opened, keyword));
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
        QTest::addColumn<bool>("opened");     // the full list, first
        QTest::addColumn<QString>("keyword"); // of a list opened after it; null: none
        QTest::addColumn<QList<qint64>>("keys");
        QTest::addColumn<bool>("held");
        const QList<qint64> keys{5, 1, rowCount, 2};
        QTest::newRow("on screen") << true << QString() << keys << true;
        QTest::newRow("kept") << true << QStringLiteral("答案1") << keys << true;
        QTest::newRow("never opened") << false << QStringLiteral("答案1") << keys << false;
        QTest::newRow("a key it does not hold")
            << true << QString() << QList<qint64>{1, 0} << false;
    }

    void foundListFromTheFullList()
    {
        QFETCH(bool, opened);
        QFETCH(QString, keyword);
        QFETCH(QList<qint64>, keys);
        QFETCH(bool, held);
        ADOConnection connection;
        connection.setDatabasePath(m_path);
        ADOQuery query(&connection);
        QVERIFY(openBefore(query, opened, keyword));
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
        auto opened = openFullList();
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
