// The wrapper over the engine at its edges: a statement whose prepare failed, values
// that do not fit its parameters, text past its first statement, and statements still
// alive when their connection goes. Each call then fails with the reason; none hands
// the engine what it cannot take.
#include "databasefile.h"
#include "db/sqlite.h"

#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <memory>

namespace
{

// One call on a statement: true when it answered as a call that could not be made,
// with a failure or, for the reads, with nothing.
using Call = std::function<bool(Sqlite::Statement&)>;

const QList<std::pair<const char*, Call>>& everyCall()
{
    using Statement = Sqlite::Statement;
    static const int object = 0;
    static const QList<std::pair<const char*, Call>> calls{
        {"reset", [](Statement& s) { return !s.reset(); }},
        {"bindAll", [](Statement& s) { return !s.bindAll({QStringLiteral("一")}); }},
        {"bindText", [](Statement& s) { return !s.bindText(1, u"一"); }},
        {"bindInteger", [](Statement& s) { return !s.bindInteger(1, 1); }},
        {"bindValue", [](Statement& s) { return !s.bindValue(1, 1.5); }},
        {"bindPointer", [](Statement& s) { return !s.bindPointer(1, &object, "object"); }},
        {"step", [](Statement& s) { return s.step() == Statement::Step::Failed; }},
        {"reads",
         [](Statement& s) {
             return s.parameterCount() == 0 && s.columnCount() == 0 && s.columnName(0).isNull() &&
                    s.columnType(0) == Sqlite::Type::Null && s.columnInt64(0) == 0 &&
                    s.columnDouble(0) == 0 && s.columnText(0).isNull() && s.columnBlob(0).isNull();
         }},
    };
    return calls;
}

// A failure, then a success, on one object: what each left as the last error.
using FailThenSucceed = std::function<QList<DatabaseError>(Sqlite::Database&)>;

} // namespace

Q_DECLARE_METATYPE(Call)
Q_DECLARE_METATYPE(FailThenSucceed)

class TestSqlite : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString m_path;

    // Every call on the statement fails, each time with this error.
    static bool everyCallFails(Sqlite::Statement& statement, int code, const QString& text)
    {
        for (const auto& [name, call] : everyCall()) {
            if (!call(statement))
                qWarning("%s did not fail", name);
            else if (statement.lastError().code() != code || statement.lastError().text() != text)
                qWarning("%s failed with %d %s", name, statement.lastError().code(),
                         qPrintable(statement.lastError().text()));
            else
                continue;
            return false;
        }
        return true;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_path = m_dir.filePath(QStringLiteral("edges.db"));
        QVERIFY(!makeDatabase(m_path, QStringLiteral("CREATE TABLE t (n INTEGER UNIQUE);"
                                                     "INSERT INTO t VALUES (1), (2)"))
                     .isValid());
    }

    void failedPrepareThenEveryCall_data()
    {
        QTest::addColumn<QString>("sql"); // null: never prepared
        QTest::addColumn<bool>("open");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("text");
        QTest::newRow("unknown table")
            << "select * from missing" << true << 1 << "no such table: missing";
        QTest::newRow("syntax") << "selec 1" << true << 1 << "near \"selec\": syntax error";
        QTest::newRow("two statements")
            << "select 1; select 2" << true << 21 << "more than one statement";
        QTest::newRow("a comment only") << "-- nothing" << true << 21 << "no statement";
        QTest::newRow("connection not open")
            << "select 1" << false << 21 << "the connection is closed";
        QTest::newRow("never prepared") << QString() << true << 21 << "no statement prepared";
    }

    void failedPrepareThenEveryCall()
    {
        QFETCH(QString, sql);
        QFETCH(bool, open);
        QFETCH(int, code);
        QFETCH(QString, text);
        Sqlite::Database db;
        QVERIFY(!open || db.open(m_path));
        Sqlite::Statement statement;
        if (!sql.isNull())
            QVERIFY(!statement.prepare(db, sql));
        QVERIFY(everyCallFails(statement, code, text));
        // The statement serves again once a prepare succeeds.
        if (open) {
            QVERIFY(statement.prepare(db, u"select 1"));
            QCOMPARE(statement.step(), Sqlite::Statement::Step::Row);
        }
    }

    void wrongNumberOfValues_data()
    {
        QTest::addColumn<Call>("bind");
        QTest::newRow("one value for two")
            << Call([](Sqlite::Statement& s) { return s.bindAll({QStringLiteral("一")}); });
        QTest::newRow("three values for two") << Call([](Sqlite::Statement& s) {
            return s.bindAll({QStringLiteral("一"), QStringLiteral("二"), QStringLiteral("三")});
        });
        QTest::newRow("position 0")
            << Call([](Sqlite::Statement& s) { return s.bindText(0, u"一"); });
        QTest::newRow("past the last")
            << Call([](Sqlite::Statement& s) { return s.bindInteger(3, 3); });
    }

    void wrongNumberOfValues()
    {
        QFETCH(Call, bind);
        Sqlite::Database db;
        QVERIFY(db.open(m_path));
        Sqlite::Statement statement;
        QVERIFY(statement.prepare(db, u"select ?1, ?2"));
        QVERIFY(!bind(statement));
        QCOMPARE(statement.lastError().code(), 25); // SQLITE_RANGE
        QCOMPARE(statement.lastError().text(), QStringLiteral("column index out of range"));
        // The statement still takes the right values.
        QVERIFY(statement.bindAll({QStringLiteral("一"), QStringLiteral("二")}));
        QCOMPARE(statement.step(), Sqlite::Statement::Step::Row);
        QCOMPARE(statement.columnText(1), QByteArrayView("二"));
    }

    void textAfterTheStatement_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("none") << "select 1" << true;
        QTest::newRow("a closing semicolon") << "select 1;" << true;
        QTest::newRow("a comment") << "select 1; -- 注释" << true;
        QTest::newRow("a block comment and semicolons") << "select 1 /* 注释 */ ;; \n" << true;
        QTest::newRow("a second statement") << "select 1; select 2" << false;
        QTest::newRow("a second after an empty one") << "select 1;; select 2" << false;
        QTest::newRow("a write") << "select 1; delete from t" << false;
        QTest::newRow("broken text") << "select 1; garbage" << false;
    }

    void textAfterTheStatement()
    {
        QFETCH(QString, sql);
        QFETCH(bool, accepted);
        Sqlite::Database db;
        QVERIFY(db.open(m_path));
        Sqlite::Statement statement;
        QCOMPARE(statement.prepare(db, sql), accepted);
        if (accepted) {
            QCOMPARE(statement.step(), Sqlite::Statement::Step::Row);
            QCOMPARE(statement.columnInt64(0), 1);
        } else {
            QCOMPARE(statement.lastError().code(), 21); // SQLITE_MISUSE
            QCOMPARE(statement.lastError().text(), QStringLiteral("more than one statement"));
        }
    }

    // Whether the statement was part-way through its rows or not, the connection goes
    // at once, letting go of the file, and the statement fails from then on.
    void statementOutlivesItsConnection_data()
    {
        QTest::addColumn<QString>("end");
        QTest::addColumn<bool>("partWay");
        for (const char* end : {"closed", "destroyed", "closed and opened again"})
            for (const bool partWay : {false, true})
                QTest::addRow("%s, %s", end, partWay ? "part-way" : "prepared")
                    << QString::fromLatin1(end) << partWay;
    }

    void statementOutlivesItsConnection()
    {
        QFETCH(QString, end);
        QFETCH(bool, partWay);
        auto db = std::make_unique<Sqlite::Database>();
        QVERIFY(db->open(m_path));
        Sqlite::Statement statement;
        QVERIFY(statement.prepare(*db, u"select n from t"));
        if (partWay)
            QCOMPARE(statement.step(), Sqlite::Statement::Step::Row);
        if (end == QLatin1String("destroyed")) {
            db.reset();
        } else {
            db->close();
            if (end == QLatin1String("closed and opened again"))
                QVERIFY(db->open(m_path));
        }
        const DatabaseError written = writeAside(m_path, QStringLiteral("UPDATE t SET n = n"));
        QVERIFY2(!written.isValid(), qPrintable(written.text()));
        QVERIFY(everyCallFails(statement, 21, QStringLiteral("the connection is closed")));
    }

    void failureThenSuccessLeavesNoError_data()
    {
        QTest::addColumn<FailThenSucceed>("calls");
        QTest::newRow("open") << FailThenSucceed([this](Sqlite::Database&) {
            Sqlite::Database db;
            db.open(m_dir.filePath(QStringLiteral("missing.db")));
            const DatabaseError failed = db.lastError();
            db.open(m_path);
            return QList{failed, db.lastError()};
        });
        QTest::newRow("execute") << FailThenSucceed([](Sqlite::Database& db) {
            db.execute("select * from missing");
            const DatabaseError failed = db.lastError();
            db.execute("select 1");
            return QList{failed, db.lastError()};
        });
        QTest::newRow("prepare") << FailThenSucceed([](Sqlite::Database& db) {
            Sqlite::Statement statement;
            statement.prepare(db, u"select * from missing");
            const DatabaseError failed = statement.lastError();
            statement.prepare(db, u"select 1");
            return QList{failed, statement.lastError()};
        });
        QTest::newRow("bind") << FailThenSucceed([](Sqlite::Database& db) {
            Sqlite::Statement statement;
            statement.prepare(db, u"select ?1");
            statement.bindInteger(2, 2);
            const DatabaseError failed = statement.lastError();
            statement.bindInteger(1, 1);
            return QList{failed, statement.lastError()};
        });
        QTest::newRow("step") << FailThenSucceed([](Sqlite::Database& db) {
            Sqlite::Statement statement;
            statement.prepare(db, u"INSERT INTO t VALUES (?1)");
            statement.bindInteger(1, 1); // n is unique
            statement.step();
            const DatabaseError failed = statement.lastError();
            statement.reset();
            statement.bindInteger(1, 3);
            statement.step();
            db.execute("DELETE FROM t WHERE n = 3");
            return QList{failed, statement.lastError()};
        });
    }

    void failureThenSuccessLeavesNoError()
    {
        QFETCH(FailThenSucceed, calls);
        Sqlite::Database db;
        QVERIFY(db.open(m_path));
        const QList<DatabaseError> errors = calls(db);
        QVERIFY(errors.at(0).isValid());
        QVERIFY2(!errors.at(1).isValid(), qPrintable(errors.at(1).text()));
    }
};

QTEST_GUILESS_MAIN(TestSqlite)
#include "tst_sqlite.moc"
