// The result set's two ways of reading rows, straight from the engine and through
// Qt's driver, and its put-off rows: each must give exactly what the driver reads.
#include "db/adoconnection.h"
#include "db/adoquery.h"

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
    // The whole table, opened with only its first rows read.
    std::unique_ptr<Opened> openPartRead()
    {
        auto opened = std::make_unique<Opened>();
        opened->connection.setDatabasePath(m_path);
        opened->query.setUpdateTarget(QStringLiteral("data"), QStringLiteral("编号"));
        opened->query.setSQL(QStringLiteral("Select * from data"));
        opened->query.deferRowsAfter(3);
        if (!opened->query.open())
            return {};
        return opened;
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

    void bothWaysReadTheSameRows_data()
    {
        QTest::addColumn<bool>("throughQt");
        QTest::addColumn<int>("firstRows");
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QString>("parameter");
        const QString all = QStringLiteral("Select * from data");
        const QString matching =
            QStringLiteral("Select * from data where 标题 like :k or 内容 like :k");
        for (const bool throughQt : {false, true}) {
            const char* way = throughQt ? "through Qt" : "from the engine";
            QTest::addRow("%s, every row", way) << throughQt << -1 << all << QString();
            QTest::addRow("%s, first rows then the rest", way)
                << throughQt << 7 << all << QString();
            QTest::addRow("%s, first rows, a parameter twice", way)
                << throughQt << 2 << matching << QStringLiteral("%1%");
            QTest::addRow("%s, fewer rows than the first screen", way)
                << throughQt << 30 << matching << QStringLiteral("%答案3%");
            QTest::addRow("%s, no rows", way) << throughQt << 5 << matching << QStringLiteral("无");
        }
    }

    void bothWaysReadTheSameRows()
    {
        QFETCH(bool, throughQt);
        QFETCH(int, firstRows);
        QFETCH(QString, statement);
        QFETCH(QString, parameter);

        ADOConnection connection;
        connection.setDatabasePath(m_path);
        ADOQuery query(&connection);
        query.setReadThroughQt(throughQt);
        query.setSQL(statement);
        if (!parameter.isNull())
            query.setParameter(QStringLiteral("k"), parameter);
        query.deferRowsAfter(firstRows);
        QSignalSpy completed(&query, &ADOQuery::completed);
        QVERIFY2(query.open(), qPrintable(query.lastError().text()));
        // On this system Qt's driver and the program share one engine.
        QCOMPARE(query.readsThroughEngine(), !throughQt);

        QSqlQuery driver(connection.database());
        QVERIFY(driver.prepare(statement));
        if (!parameter.isNull())
            driver.bindValue(QStringLiteral(":k"), parameter);
        QVERIFY(driver.exec());
        QList<QVariantList> expected;
        while (driver.next()) {
            QVariantList row;
            for (int field = 0; field < driver.record().count(); ++field)
                row.append(driver.value(field));
            expected.append(row);
        }
        // The count is whole from the open on, whatever has been read so far.
        QCOMPARE(query.recordCount(), expected.size());
        QCOMPARE(query.isComplete(), firstRows < 0 || expected.size() < firstRows);
        QCOMPARE(completed.count(), query.isComplete() ? 1 : 0);
        QCOMPARE(query.fieldCount(), driver.record().count());

        // Read from the last row back, so a put-off row is the first one asked for.
        for (int row = int(expected.size()) - 1; row >= 0; --row)
            for (int field = 0; field < query.fieldCount(); ++field) {
                QCOMPARE(query.value(row, field), expected.at(row).at(field));
                QCOMPARE(query.text(row, field), expected.at(row).at(field).toString());
            }
        QVERIFY(query.isComplete());
        QCOMPARE(completed.count(), 1);
        QCOMPARE(query.recordCount(), expected.size());
    }

    void putOffRowsGoWithTheNextOpenOrClose()
    {
        auto opened = openPartRead();
        QVERIFY(opened);
        ADOConnection& connection = opened->connection;
        ADOQuery& query = opened->query;
        QVERIFY(!query.isComplete());
        // The put-off only holds for the one open.
        QVERIFY(query.open());
        QVERIFY(query.isComplete());

        query.deferRowsAfter(3);
        QVERIFY(query.open());
        // A statement still stepping would keep the connection from closing.
        connection.close();
        QVERIFY(!connection.isOpen());
        QVERIFY(!query.isActive());
        QCOMPARE(query.recordCount(), 0);
        QCOMPARE(query.text(10, 1), QString());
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

    // Put-off rows hold no lock: another connection can write meanwhile, and what
    // it wrote is what the rest of the rows then show, the views told of it.
    void writerIsNotLockedOutByPutOffRows()
    {
        auto opened = openPartRead();
        QVERIFY(opened);
        ADOConnection& connection = opened->connection;
        ADOQuery& query = opened->query;
        QSignalSpy reset(&query, &ADOQuery::reset);
        {
            QSqlDatabase writer =
                QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("writer"));
            writer.setDatabaseName(m_path);
            QVERIFY(writer.open());
            QSqlQuery change(writer);
            QVERIFY2(change.exec(QStringLiteral("UPDATE data SET 内容 = '新' WHERE 编号 = 1")),
                     qPrintable(change.lastError().text()));
            QVERIFY(change.exec(QStringLiteral("INSERT INTO data VALUES (99, '多', '一行')")));
        }
        QSqlDatabase::removeDatabase(QStringLiteral("writer"));

        QCOMPARE(query.text(rowCount, 2), QString()); // as counted at the open
        query.fetchAll();
        QCOMPARE(query.text(0, 2), QStringLiteral("新"));
        QTRY_COMPARE(reset.count(), 1);
        QCOMPARE(query.recordCount(), rowCount + 1);
        QCOMPARE(query.text(rowCount, 2), QStringLiteral("一行"));

        QSqlQuery undo(connection.database());
        QVERIFY(undo.exec(QStringLiteral("DELETE FROM data WHERE 编号 = 99")));
        QVERIFY(undo.exec(QStringLiteral("UPDATE data SET 内容 = '答案0' WHERE 编号 = 1")));
    }

    void editOfAPutOffRowIsPosted()
    {
        auto opened = openPartRead();
        QVERIFY(opened);
        ADOQuery& query = opened->query;
        QVERIFY2(query.post(rowCount - 1, 2, QStringLiteral("改过")),
                 qPrintable(query.lastError().text()));
        QCOMPARE(query.text(rowCount - 1, 2), QStringLiteral("改过"));
        QVERIFY(query.open());
        QCOMPARE(query.text(rowCount - 1, 2), QStringLiteral("改过"));
        QVERIFY(query.post(rowCount - 1, 2, QStringLiteral("答案%1").arg(rowCount - 1)));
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
