// The database layer on its own: extraction, connection, result set, model.
#include "databasefile.h"
#include "db/adoconnection.h"
#include "db/adoquery.h"
#include "db/datasource.h"
#include "db/res.h"
#include "db/sayingsearch.h"
#include "db/sqlite.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

// Runs the database layer against a working copy of the embedded database inside a temporary
// directory. Qt Test calls init() before each data row, so an edit, a dropped table or a closed
// connection does not carry over to the next one. openFixture() writes the file and connects a
// query and a search to it; listFixture() goes on to open the full list under a watched model. The
// tests act through those objects, then check the outcome there or by opening the same file a
// second time with Sqlite::Database.
class TestDb : public QObject
{
    Q_OBJECT

private:
    // Replaced by init(), which destroys the previous directory and removes its files.
    std::unique_ptr<QTemporaryDir> m_dir;

    // The fixture database written out, with a connection to it.
    struct Opened {
        // Declared first because the query and the search hold its address: members are destroyed
        // in reverse order, so the connection outlives both.
        ADOConnection connection;
        ADOQuery query{&connection};
        SayingSearch search{&connection, &query, embeddedSearchTables()};
    };
    // Fixture must be default-constructible and have a connection member. The result is null when
    // the database cannot be written, which callers check before using it.
    template <typename Fixture = Opened> std::unique_ptr<Fixture> openFixture()
    {
        const QString path = m_dir->filePath(QStringLiteral("_.db"));
        // An existing file is kept, so a second call within one test would connect to the same
        // file with its edits intact.
        if (!QFileInfo::exists(path) && !writeEmbeddedDatabase(path))
            return {};
        auto opened = std::make_unique<Fixture>();
        // Sets the path without opening: the tests go straight to the query or the search, which
        // must connect by themselves.
        opened->connection.setDatabasePath(path);
        return opened;
    }

    // The fixture's full list as the grid's model, watched by Qt's model tester.
    struct Listed : Opened {
        // The base Opened is built first and destroyed last, so the query is there for the model's
        // whole life, and the model for the tester's.
        DataSource model{&query};
        // In this mode a broken model rule counts as a failure of the running test instead of only
        // being logged.
        QAbstractItemModelTester tester{&model,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest};
    };
    std::unique_ptr<Listed> listFixture()
    {
        auto listed = openFixture<Listed>();
        // The model already exists at this point, so the tester also watches the change from no
        // rows to the full list.
        if (!listed || !listed->query.openAllSayings())
            return {};
        return listed;
    }

private Q_SLOTS:
    void init() { m_dir = std::make_unique<QTemporaryDir>(); }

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
        const QString target = m_dir->filePath(QStringLiteral("target"));
        // Leaving this block closes the file, which flushes "mine" to disk before the extraction
        // is tried.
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
            // A refusal must leave the earlier content as it was, not truncate the file before
            // failing.
            QCOMPARE(file.readAll(), QByteArray("mine"));
        } else {
            // Nor may a failed extraction leave an empty file behind.
            QVERIFY(!QFileInfo::exists(target));
        }
    }

    void connectionFailsWithoutAnExistingFile_data()
    {
        QTest::addColumn<QString>("file"); // empty: no path set
        QTest::addColumn<QString>("text");
        // This text is the layer's own, while the next row expects SQLite's message; both carry
        // the same code.
        QTest::newRow("no path") << QString() << QStringLiteral("未设置数据库文件");
        QTest::newRow("missing file")
            << "missing.db" << QStringLiteral("unable to open database file");
    }

    void connectionFailsWithoutAnExistingFile()
    {
        QFETCH(QString, file);
        QFETCH(QString, text);
        ADOConnection connection;
        if (!file.isEmpty())
            connection.setDatabasePath(m_dir->filePath(file));
        QVERIFY(!connection.open());
        QCOMPARE(connection.lastError().code(), 14); // SQLITE_CANTOPEN
        QCOMPARE(connection.lastError().text(), text);
        // SQLite's plain open creates a missing file, so this checks that a failed attempt has not
        // left a new database at the path.
        if (!file.isEmpty())
            QVERIFY(!QFileInfo::exists(m_dir->filePath(file)));
    }

    // What the engine says reaches the caller whole, whichever statement it refused.
    void engineErrorKeepsItsCodeAndText_data()
    {
        QTest::addColumn<QString>("keyword"); // null: every saying
        QTest::newRow("every saying") << QString();
        QTest::newRow("matching") << "黄连";
        // Even a keyword that could match nothing has to report the missing table here, not an
        // untroubled count of zero.
        QTest::newRow("matching a keyword no half can hold") << QString(20000, QChar(0x8BDD));
    }

    void engineErrorKeepsItsCodeAndText()
    {
        QFETCH(QString, keyword);
        auto opened = openFixture();
        QVERIFY(opened);
        // A second connection drops the table before the fixture has run any statement, so the
        // first one it tries meets the missing table.
        Sqlite::Database aside;
        QVERIFY(aside.open(m_dir->filePath(QStringLiteral("_.db"))));
        QVERIFY(aside.execute(u"DROP TABLE data"));
        ADOQuery& query = opened->query;
        const bool done = keyword.isNull() ? query.openAllSayings() : opened->search.find(keyword);
        QVERIFY(!done);
        // The error is read from the object that was asked: the query for the full list, the
        // search for a keyword.
        const DatabaseError error =
            keyword.isNull() ? query.lastError() : opened->search.lastError();
        QCOMPARE(error.code(), 1); // SQLITE_ERROR
        QCOMPARE(error.text(), QStringLiteral("no such table: data"));
        QCOMPARE(query.recordCount(), 0);
    }

    void matchingCountsTheSayingsFound_data()
    {
        QTest::addColumn<QString>("keyword");
        QTest::addColumn<int>("rows");
        QTest::newRow("in the first half") << "黄连" << 2;
        QTest::newRow("in the second half") << "苦" << 2;
        // The % stands for any run of characters, so 外%笼 finds 外甥打灯笼, with 甥打灯 in between.
        QTest::newRow("wildcards of the keyword") << "外%笼" << 1;
        QTest::newRow("none") << "没有这个" << 0;
        // The character takes three bytes in UTF-8, so the keyword has 60000, above SQLite's
        // default limit of 50000 for a LIKE pattern. The search must still succeed and count none.
        QTest::newRow("longer than any half") << QString(20000, QChar(0x8BDD)) << 0;
    }

    void matchingCountsTheSayingsFound()
    {
        QFETCH(QString, keyword);
        QFETCH(int, rows);
        auto opened = openFixture();
        QVERIFY(opened);
        QVERIFY2(opened->search.find(keyword), qPrintable(opened->search.lastError().text()));
        QCOMPARE(opened->search.found(), rows);
        // With no list opened before, the result set agrees with found() even at zero; after an
        // earlier list it would keep that list's rows.
        QCOMPARE(opened->query.recordCount(), rows);
    }

    // The grid and the detail read the fields by position.
    void everyListHasTheKeyAndBothHalvesInOrder_data()
    {
        QTest::addColumn<QString>("keyword"); // null: every saying
        QTest::newRow("every saying") << QString();
        QTest::newRow("matching") << "黄连";
    }

    void everyListHasTheKeyAndBothHalvesInOrder()
    {
        QFETCH(QString, keyword);
        auto opened = openFixture();
        QVERIFY(opened);
        ADOQuery& query = opened->query;
        QVERIFY(keyword.isNull() ? query.openAllSayings() : opened->search.find(keyword));
        // The model leaves out field 0, so its column 0 is field 1 here and its column 1 is field
        // 2.
        QCOMPARE(query.fieldCount(), 3);
        QCOMPARE(query.fieldName(0), QStringLiteral("编号"));
        QCOMPARE(query.fieldName(1), QStringLiteral("标题"));
        QCOMPARE(query.fieldName(2), QStringLiteral("内容"));
    }

    // One reset of the views for a search that finds sayings, none for one that does not.
    void searchReopensTheResultSetOnlyWhenItFinds()
    {
        auto opened = openFixture();
        QVERIFY(opened);
        ADOQuery& query = opened->query;
        QVERIFY(query.openAllSayings());
        // Any row but the first will do: a reopened result set would put the current row back to
        // 0.
        query.setCurrentRow(3);
        // The spy is made after the full list is opened, so that opening's own reset is not
        // counted.
        QSignalSpy resets(&query, &ADOQuery::reset);
        QVERIFY(opened->search.find(QStringLiteral("没有这个")));
        QCOMPARE(opened->search.found(), 0);
        QCOMPARE(resets.count(), 0);
        QCOMPARE(query.recordCount(), 13);
        QCOMPARE(query.currentRow(), 3);

        QVERIFY(opened->search.find(QStringLiteral("黄连")));
        // The count runs on from the search above, which added nothing, so the single reset
        // belongs to this one.
        QCOMPARE(resets.count(), 1);
        QCOMPARE(query.recordCount(), 2);
        QCOMPARE(query.currentRow(), 0);
    }

    // Set, then moved by each distance: the current row stays within the 13 rows.
    void currentRowIsClampedAtBothEnds_data()
    {
        QTest::addColumn<int>("set");
        QTest::addColumn<QList<int>>("moves");
        QTest::addColumn<int>("row");
        QTest::newRow("set inside") << 5 << QList<int>{} << 5;
        QTest::newRow("set before the first") << -3 << QList<int>{} << 0;
        // Thirteen rows are numbered 0 to 12, so 13 is the first value past the end.
        QTest::newRow("set past the last") << 13 << QList<int>{} << 12;
        QTest::newRow("set far past the last") << INT_MAX << QList<int>{} << 12;
        QTest::newRow("set far before the first") << INT_MIN << QList<int>{} << 0;
        QTest::newRow("one forward") << 0 << QList<int>{1} << 1;
        QTest::newRow("back from the first") << 0 << QList<int>{-1} << 0;
        QTest::newRow("far past the last") << 0 << QList<int>{1000000} << 12;
        // Each move is clamped by itself: the first stops at 12 and the second gives 11. Clamping
        // only the sum of both moves would give 12.
        QTest::newRow("past the last, then back") << 0 << QList<int>{INT_MAX, -1} << 11;
        // The second move starts from row 5, and 5 + INT_MIN is still far below zero, so the row
        // stops at 0.
        QTest::newRow("far before the first") << 0 << QList<int>{5, INT_MIN} << 0;
    }

    void currentRowIsClampedAtBothEnds()
    {
        QFETCH(int, set);
        QFETCH(QList<int>, moves);
        QFETCH(int, row);
        auto opened = openFixture();
        QVERIFY(opened);
        QVERIFY(opened->query.openAllSayings());
        // Starting from row 1 shows up a set that is ignored: after a set of -3 the row must be 0,
        // not the 1 left over.
        opened->query.setCurrentRow(1);
        opened->query.setCurrentRow(set);
        for (int move : moves)
            opened->query.moveBy(move);
        QCOMPARE(opened->query.currentRow(), row);
    }

    void modelShowsTheTwoHalvesButNeverTheKey()
    {
        auto listed = listFixture();
        QVERIFY(listed);
        QCOMPARE(listed->model.rowCount(), 13);
        QCOMPARE(listed->model.columnCount(), 2);
        QCOMPARE(listed->model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("标题"));
        QCOMPARE(listed->model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("内容"));
        QCOMPARE(listed->model.index(0, 0).data().toString(), listed->query.text(0, 1));
    }

    void recordIndicatorFollowsTheCurrentRow()
    {
        auto listed = listFixture();
        QVERIFY(listed);
        QCOMPARE(listed->model.headerData(0, Qt::Vertical).toString(), QStringLiteral("▶"));
        listed->query.moveBy(1);
        // The old row must lose its mark as well as the new one gain it.
        QCOMPARE(listed->model.headerData(0, Qt::Vertical).toString(), QString());
        QCOMPARE(listed->model.headerData(1, Qt::Vertical).toString(), QStringLiteral("▶"));
    }

    // An emptied cell holds an empty text, whichever empty text the editor gives: the
    // search and the detail then meet a half like any other, never a missing one.
    void editIsPostedToTheDatabase_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("new text") << QStringLiteral("改过的");
        QTest::newRow("emptied, an empty text") << QStringLiteral("");
        QTest::newRow("emptied, a null text") << QString();
    }

    void editIsPostedToTheDatabase()
    {
        QFETCH(QString, typed);
        auto listed = listFixture();
        QVERIFY(listed);
        // Model column 1 is 内容, which the query below reads as field 2.
        QVERIFY(listed->model.setData(listed->model.index(1, 1), typed));
        QVERIFY(listed->query.openAllSayings()); // a fresh look at the database
        // QString compares null and empty as equal, so this line cannot tell an empty text from
        // NULL; the typeof() query below does.
        QCOMPARE(listed->query.text(1, 2), typed);
        // Declared before the statement so that the statement is destroyed first, while its
        // database is still open.
        Sqlite::Database db;
        Sqlite::Statement stored;
        QVERIFY(db.open(m_dir->filePath(QStringLiteral("_.db"))));
        QVERIFY(stored.prepare(db, u"select typeof(内容) from data where 编号 = ?1"));
        // The row is looked up by its key, as its position in the list says nothing about the
        // key's value.
        QVERIFY(stored.bindValue(1, listed->query.value(1, 0)));
        QCOMPARE(stored.step(), Sqlite::Statement::Step::Row);
        QCOMPARE(stored.columnText(0), QByteArrayView("text"));
    }

    // A search over a working copy that has changed since the search's tables were
    // made: the halves as they are now, read afresh, whatever the result set kept.
    void searchAfterAnEdit_data()
    {
        QTest::addColumn<QString>("edited"); // 内容's new text, null for NULL
        QTest::addColumn<QString>("keyword");
        QTest::addColumn<QString>("found"); // the one saying, as 标题/内容
        QTest::newRow("a half that is NULL, found by the other")
            << QString() << QStringLiteral("外甥") << QStringLiteral("外甥打灯笼/");
        // Edited in the grid while the found list shows and the full list is kept.
        QTest::newRow("a punch line edited, with a character new to it")
            << QStringLiteral("鑫光（舅）") << QStringLiteral("鑫光")
            << QStringLiteral("外甥打灯笼/鑫光（舅）");
    }

    void searchAfterAnEdit()
    {
        QFETCH(QString, edited);
        QFETCH(QString, keyword);
        QFETCH(QString, found);
        auto listed = listFixture();
        QVERIFY(listed);
        // NULL has to be written by SQL from outside, because the grid turns a null text into an
        // empty one.
        if (edited.isNull()) {
            // Closed first so that the outside write meets no lock from this connection; the
            // search below then has to connect again.
            listed->connection.close();
            QVERIFY(
                !writeAside(m_dir->filePath(QStringLiteral("_.db")),
                            QStringLiteral("UPDATE data SET 内容 = NULL WHERE 标题 = '外甥打灯笼'"))
                     .isValid());
        } else {
            QVERIFY(listed->search.find(QStringLiteral("外甥")));
            // Row 0 is now the first row of the found list, not of the full one, so the edit must
            // reach the saying by its key.
            QVERIFY(listed->model.setData(listed->model.index(0, 1), edited));
        }
        QVERIFY2(listed->search.find(keyword), qPrintable(listed->search.lastError().text()));
        QCOMPARE(listed->query.recordCount(), 1);
        // A NULL half reads as an empty text, which leaves the first case ending in the slash.
        QCOMPARE(listed->query.text(0, 1) + u'/' + listed->query.text(0, 2), found);
    }

    // The collection's own rule, named in what the engine reports.
    void refusedEditReportsTheBrokenRuleAndKeepsTheValue()
    {
        auto listed = listFixture();
        QVERIFY(listed);
        QSignalSpy refused(&listed->model, &DataSource::postFailed);
        const QString before = listed->model.index(1, 0).data().toString();
        // 81 characters is one more than the rule allows.
        QVERIFY(!listed->model.setData(listed->model.index(1, 0), QString(81, QChar(0x4E00))));
        QCOMPARE(refused.count(), 1);
        const auto error = refused.at(0).at(0).value<DatabaseError>();
        // This is SQLite's extended code: the general constraint error 19 plus 256 for the CHECK
        // kind.
        QCOMPARE(error.code(), 275); // SQLITE_CONSTRAINT_CHECK
        // Looks for the rule's name inside the message, since SQLite puts its own words in front
        // of it.
        QVERIFY2(error.text().contains(QStringLiteral("标题不能超过80个字")),
                 qPrintable(error.text()));
        QCOMPARE(listed->model.index(1, 0).data().toString(), before);
    }

    void closingTheConnectionEmptiesTheModel()
    {
        auto listed = listFixture();
        QVERIFY(listed);
        listed->connection.close();
        // The views hear of the close through the model, and the tester is still watching as the
        // rows go.
        QCOMPARE(listed->model.rowCount(), 0);
    }
};

// A QCoreApplication is enough, as the model is asked for its data without any view, so the tests
// need no display.
QTEST_GUILESS_MAIN(TestDb)
#include "tst_db.moc"
