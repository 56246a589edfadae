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

// Maps a name for messages to one call on a statement. It is the single list that everyCallFails
// walks, so a call added here is tried in each test that uses that helper.
const QList<std::pair<const char*, Call>>& everyCall()
{
    using Statement = Sqlite::Statement;
    // Static, so its address stays valid for any statement it is bound to and the lambda can name
    // it without a capture.
    static const int object = 0;
    // Each entry turns its own way of failing into the same answer: the binds and reset negate
    // their bool, and step compares with Step::Failed.
    static const QList<std::pair<const char*, Call>> calls{
        {"reset", [](Statement& s) { return !s.reset(); }},
        {"bindAll", [](Statement& s) { return !s.bindAll({QStringLiteral("一")}); }},
        {"bindText", [](Statement& s) { return !s.bindText(1, u"一"); }},
        {"bindValue", [](Statement& s) { return !s.bindValue(1, 1.5); }},
        {"bindPointer", [](Statement& s) { return !s.bindPointer(1, &object, "object"); }},
        {"step", [](Statement& s) { return s.step() == Statement::Step::Failed; }},
        {"reads",
         [](Statement& s) {
             // The reads have no failure result, so each must give its empty value: 0, a null view
             // or Type::Null. Index 0 is asked for although columnCount() is 0, which makes it out
             // of range here. everyCallFails still looks at lastError() afterwards, so the reads
             // must leave the expected error in place.
             return s.parameterCount() == 0 && s.columnCount() == 0 && s.columnName(0).isNull() &&
                    s.columnType(0) == Sqlite::Type::Null && s.columnInt64(0) == 0 &&
                    s.columnDouble(0) == 0 && s.columnText(0).isNull() && s.columnBlob(0).isNull();
         }},
    };
    return calls;
}

// A failure, then a success, on one object: what each left as the last error.
using FailThenSucceed = std::function<QList<DatabaseError>(Sqlite::Database&)>;

// One edge of the wrapper, tried on the connection the row names: what went wrong,
// or nothing when it held.
using Edge = std::function<QString(Sqlite::Database&)>;

// The call failed, saying the connection is closed.
QString saysClosed(bool succeeded, const Sqlite::Database& db)
{
    // The result follows the Edge convention: a text says what went wrong, and a null string means
    // the edge held.
    if (succeeded)
        return QStringLiteral("succeeded");
    // Both the code and the text must match, so a call that fails for another reason does not pass
    // as a closed connection. 21 is SQLITE_MISUSE.
    if (db.lastError().code() != 21 || db.lastError().text() != u"the connection is closed")
        return QStringLiteral("failed with %1 %2")
            .arg(db.lastError().code())
            .arg(db.lastError().text());
    return {};
}

// Has the signature the engine wants for an SQL function. Its body is empty because the only rows
// that register it expect the registration to fail.
void noFunction(sqlite3_context*, int, sqlite3_value**) {}

// How the engine keeps a value bound as text.
QString storedAs(Sqlite::Database& db, const QString& text)
{
    Sqlite::Statement statement;
    // The steps run in order and stop at the first that fails. The error text is then returned in
    // place of a type name, so it matches neither "null" nor "text" and the calling edge reports
    // it.
    if (!statement.prepare(db, u"select typeof(?1), ?1 is null") || !statement.bindText(1, text) ||
        statement.step() != Sqlite::Statement::Step::Row)
        return statement.lastError().text();
    // The string is built while the statement is alive, since the column's text is only a view.
    return QString::fromUtf8(statement.columnText(0).toByteArray());
}

} // namespace

// Lets these std::function types travel through QTest::addColumn and QFETCH. The macro specialises
// a Qt template, so it has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Call)
Q_DECLARE_METATYPE(FailThenSucceed)
Q_DECLARE_METATYPE(Edge)

class TestSqlite : public QObject
{
    Q_OBJECT

private:
    // Removes the directory and the database in it when the test object is destroyed.
    QTemporaryDir m_dir;
    // The one database file the tests share. Its table t holds 1 and 2, and later tests count on
    // that, so a test that changes the rows has to put them back.
    QString m_path;

    // Every call on the statement fails, each time with this error.
    static bool everyCallFails(Sqlite::Statement& statement, int code, const QString& text)
    {
        // Stops at the first call that misbehaves and names it in a warning, since the QVERIFY
        // around this helper can only show that something was false. The error is compared after
        // each call, so one that fails but replaces the reason is caught too.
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
        // makeDatabase hands back an error, so success is one that is not valid. UNIQUE gives a
        // later test an insert that fails at its step, and the two rows let a statement stop
        // part-way.
        QVERIFY(!makeDatabase(m_path, {QStringLiteral("CREATE TABLE t (n INTEGER UNIQUE)"),
                                       QStringLiteral("INSERT INTO t VALUES (1), (2)")})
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
        // Declared before the statement, so the statement is destroyed first and the connection is
        // still there at that moment.
        Sqlite::Database db;
        // Opens only when the row asks for it; with open false the connection is left as
        // constructed.
        QVERIFY(!open || db.open(m_path));
        Sqlite::Statement statement;
        // A null sql leaves the statement untouched, which tests the state it has from
        // construction.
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
        // In this table a Call returns the bind's own result, true for success, the reverse of
        // what everyCall() returns. The test therefore negates it.
        QTest::addColumn<Call>("bind");
        QTest::newRow("one value for two")
            << Call([](Sqlite::Statement& s) { return s.bindAll({QStringLiteral("一")}); });
        QTest::newRow("three values for two") << Call([](Sqlite::Statement& s) {
            return s.bindAll({QStringLiteral("一"), QStringLiteral("二"), QStringLiteral("三")});
        });
        // Parameters are numbered from 1, so 0 lies just below the range and 3 just above it for a
        // statement with two.
        QTest::newRow("position 0")
            << Call([](Sqlite::Statement& s) { return s.bindText(0, u"一"); });
        QTest::newRow("past the last")
            << Call([](Sqlite::Statement& s) { return s.bindValue(3, 3); });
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
        // Columns count from 0, so column 1 carries the second parameter, ?2.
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
        // The empty statement between the semicolons must be skipped without ending the search, or
        // the second select would go unnoticed.
        QTest::newRow("a second after an empty one") << "select 1;; select 2" << false;
        QTest::newRow("a write") << "select 1; delete from t" << false;
        // Text that would not even compile is refused with the same "more than one statement" as a
        // valid second statement, not with a syntax error.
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
        // Three endings times two states give six rows, named for example "closed, part-way".
        for (const char* end : {"closed", "destroyed", "closed and opened again"})
            for (const bool partWay : {false, true})
                QTest::addRow("%s, %s", end, partWay ? "part-way" : "prepared")
                    << QString::fromLatin1(end) << partWay;
    }

    void statementOutlivesItsConnection()
    {
        QFETCH(QString, end);
        QFETCH(bool, partWay);
        // Held by pointer so the connection can be destroyed while the statement, a local of the
        // same function, lives on.
        auto db = std::make_unique<Sqlite::Database>();
        QVERIFY(db->open(m_path));
        Sqlite::Statement statement;
        QVERIFY(statement.prepare(*db, u"select n from t"));
        // One step of two rows leaves the read unfinished when the connection goes.
        if (partWay)
            QCOMPARE(statement.step(), Sqlite::Statement::Step::Row);
        if (end == QLatin1String("destroyed")) {
            db.reset();
        } else {
            db->close();
            // The new connection must not bring the old statement back: the calls at the end still
            // have to report a closed connection.
            if (end == QLatin1String("closed and opened again"))
                QVERIFY(db->open(m_path));
        }
        // A write from outside shows that the file was let go, as a read left open could stand in
        // its way. Setting n to itself keeps the rows at 1 and 2.
        const DatabaseError written = writeAside(m_path, QStringLiteral("UPDATE t SET n = n"));
        QVERIFY2(!written.isValid(), qPrintable(written.text()));
        QVERIFY(everyCallFails(statement, 21, QStringLiteral("the connection is closed")));
    }

    void edges_data()
    {
        QTest::addColumn<QString>("connection"); // never opened, closed, or open
        QTest::addColumn<Edge>("edge");
        // Two states times three calls give six rows, all judged by saysClosed.
        for (const char* connection : {"never opened", "closed"}) {
            QTest::addRow("busy timeout, connection %s", connection)
                << QString::fromLatin1(connection)
                << Edge([](Sqlite::Database& db) { return saysClosed(db.setBusyTimeout(10), db); });
            QTest::addRow("a function, connection %s", connection)
                << QString::fromLatin1(connection) << Edge([](Sqlite::Database& db) {
                       return saysClosed(db.createFunction("f", 0, noFunction), db);
                   });
            QTest::addRow("execute, connection %s", connection)
                << QString::fromLatin1(connection) << Edge([](Sqlite::Database& db) {
                       return saysClosed(db.execute(u"select 1"), db);
                   });
        }
        // The sum tells the outcomes apart: 1 + 2 = 3 if nothing ran, 11 + 12 = 23 if only the
        // update did, and 0 from a NULL sum if the delete followed.
        QTest::newRow("execute runs one statement") << "open" << Edge([](Sqlite::Database& db) {
            if (db.execute(u"UPDATE t SET n = n + 10; DELETE FROM t"))
                return QStringLiteral("ran");
            if (db.lastError().text() != u"more than one statement")
                return db.lastError().text();
            Sqlite::Statement count;
            // The results of prepare and step go unchecked because a failure in either makes
            // columnInt64 return 0, which is not 3.
            count.prepare(db, u"select sum(n) from t");
            count.step();
            return count.columnInt64(0) == 3 ? QString() : QStringLiteral("changed the table");
        });
        QTest::newRow("a step after the last row") << "open" << Edge([](Sqlite::Database& db) {
            Sqlite::Statement statement;
            statement.prepare(db, u"select n from t");
            QList<Sqlite::Statement::Step> steps;
            // Five steps over two rows: two give Row, the third Done, and the last two must stay
            // Done. The engine alone would start the query again on the fourth step.
            for (int step = 0; step < 5; ++step)
                steps.append(statement.step());
            using Step = Sqlite::Statement::Step;
            if (steps != QList{Step::Row, Step::Row, Step::Done, Step::Done, Step::Done})
                return QStringLiteral("ran again");
            // Only a reset starts it afresh.
            return statement.reset() && statement.step() == Step::Row ? QString()
                                                                      : QStringLiteral("no reset");
        });
        QTest::newRow("a null text binds NULL") << "open" << Edge([](Sqlite::Database& db) {
            const QString kept = storedAs(db, QString());
            return kept == u"null" ? QString() : kept;
        });
        QTest::newRow("an empty text binds ''") << "open" << Edge([](Sqlite::Database& db) {
            const QString kept = storedAs(db, QStringLiteral(""));
            return kept == u"text" ? QString() : kept;
        });
    }

    void edges()
    {
        QFETCH(QString, connection);
        QFETCH(Edge, edge);
        Sqlite::Database db;
        // The "closed" rows are opened here as well and closed just below, so they test a
        // connection that once worked, unlike one never opened.
        if (connection != u"never opened")
            QVERIFY(db.open(m_path));
        if (connection == u"closed")
            db.close();
        const QString wrong = edge(db);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    }

    void failureThenSuccessLeavesNoError_data()
    {
        QTest::addColumn<FailThenSucceed>("calls");
        // Ignores the connection it is given, which is already open, and uses one of its own so
        // that the first open is the one that fails. It captures this for the paths.
        QTest::newRow("open") << FailThenSucceed([this](Sqlite::Database&) {
            Sqlite::Database db;
            db.open(m_dir.filePath(QStringLiteral("missing.db")));
            // Copied before the next call, which is expected to clear the error.
            const DatabaseError failed = db.lastError();
            db.open(m_path);
            return QList{failed, db.lastError()};
        });
        QTest::newRow("execute") << FailThenSucceed([](Sqlite::Database& db) {
            db.execute(u"select * from missing");
            const DatabaseError failed = db.lastError();
            db.execute(u"select 1");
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
            // The statement has one parameter, so position 2 is out of range and position 1 then
            // succeeds.
            statement.bindValue(2, 2);
            const DatabaseError failed = statement.lastError();
            statement.bindValue(1, 1);
            return QList{failed, statement.lastError()};
        });
        QTest::newRow("step") << FailThenSucceed([](Sqlite::Database& db) {
            Sqlite::Statement statement;
            statement.prepare(db, u"INSERT INTO t VALUES (?1)");
            statement.bindValue(1, 1); // n is unique
            statement.step();
            const DatabaseError failed = statement.lastError();
            // The engine refuses to bind to a statement that has not been reset after a step, so
            // this has to come before the new value.
            statement.reset();
            statement.bindValue(1, 3);
            statement.step();
            // Takes the inserted 3 out again, so t is back to 1 and 2 for other tests. It runs on
            // the connection, while the error returned below is the statement's.
            db.execute(u"DELETE FROM t WHERE n = 3");
            return QList{failed, statement.lastError()};
        });
    }

    void failureThenSuccessLeavesNoError()
    {
        QFETCH(FailThenSucceed, calls);
        Sqlite::Database db;
        QVERIFY(db.open(m_path));
        const QList<DatabaseError> errors = calls(db);
        // Without a real failure first, the check on the second error would prove nothing.
        QVERIFY(errors.at(0).isValid());
        QVERIFY2(!errors.at(1).isValid(), qPrintable(errors.at(1).text()));
    }
};

// Runs the slots under a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestSqlite)
#include "tst_sqlite.moc"
