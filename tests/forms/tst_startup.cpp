// Start-up, the full list, reload, edits, error reports and shutdown, through the real window.
#include "testsupport.h"

#include <QAbstractItemModelTester>
#include <QLocale>

namespace
{

QStringList directoriesIn(const QString& path)
{
    // Without NoDotAndDotDot an empty folder would still list two entries, and the tests that
    // count the working copies' folders would be off by two.
    return QDir(path).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
}

// The files this process holds open below a folder, as the system sees them.
QStringList filesOpenUnder(const QString& folder)
{
    QStringList open;
    // Each entry here is a link named by a descriptor's number and pointing to what it has open.
    // QDir::System also lists links to things that are neither file nor folder, such as pipes and
    // sockets; the prefix test below drops those.
    const QFileInfoList descriptors =
        QDir(QStringLiteral("/proc/self/fd")).entryInfoList(QDir::AllEntries | QDir::System);
    for (const QFileInfo& descriptor : descriptors) {
        const QString target = descriptor.symLinkTarget();
        // The slash keeps out a neighbour whose name merely starts the same: /run/a must not match
        // /run/ab/file. A deleted file that is still open keeps its old path at the front of the
        // target, so it is counted too.
        if (target.startsWith(folder + QLatin1Char('/')))
            open.append(target);
    }
    return open;
}

// The default locale for as long as it lives; the suite runs in C, which never groups digits.
class DefaultLocale
{
public:
    // m_before is built before this body runs, and a QLocale made without arguments takes the
    // default of that moment. It therefore holds the old locale by the time the new one is set.
    explicit DefaultLocale(const QLocale& locale) { QLocale::setDefault(locale); }
    ~DefaultLocale() { QLocale::setDefault(m_before); }
    // A copy would put the old locale back a second time, perhaps after another had been set.
    DefaultLocale(const DefaultLocale&) = delete;
    DefaultLocale& operator=(const DefaultLocale&) = delete;

private:
    QLocale m_before;
};

// The numbers 1 to last, as 编号 of the rows in order.
QStringList numbersUpTo(int last)
{
    // Strings, as the fixture's keys() gives them, so the lists compare directly: 3 gives "1",
    // "2", "3", and 0 gives an empty list.
    QStringList numbers;
    for (int number = 1; number <= last; ++number)
        numbers.append(QString::number(number));
    return numbers;
}

} // namespace

// init() just prepares the surroundings. A test starts the window itself, by start() or by
// startBlocked(), because some must first change the environment or the locale that start-up will
// see.
class TestStartup : public QObject
{
    Q_OBJECT

private:
    WindowFixture m_window;

    // Starts with the working copy's folder where no folder can be made. As root a
    // read-only directory still takes files: use a path that is a file.
    void startBlocked()
    {
        QFile blocker(m_window.runtimePath() + QStringLiteral("/not-a-directory"));
        // A failure here leaves startBlocked() alone and not the test that called it; QtTest still
        // records it and the test goes on.
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        // With no runtime directory named, the temporary folder is the place left for the working
        // copy, and the next line makes that a plain file, below which no folder can be created.
        qunsetenv("XDG_RUNTIME_DIR");
        setTemporaryFolder(blocker.fileName());
        m_window.start();
        // The environment belongs to the process and outlives the test, so the bad path must not
        // stay in it for the tests that follow.
        qunsetenv("TMPDIR");
    }

private Q_SLOTS:
    void init() { m_window.prepare(); }
    void cleanup() { m_window.close(); }

    // A normal start: every saying in number order, counted, laid out, the first
    // one current, and no message.
    void startsWithTheFullListLaidOut()
    {
        m_window.start();
        QCOMPARE(m_window.keys(), numbersUpTo(13));
        QCOMPARE(m_window.status(), QStringLiteral("共13条信息"));
        QCOMPARE(m_window.grid()->columnWidth(0), 300);
        QCOMPARE(m_window.grid()->currentIndex().row(), 0);
        QVERIFY(m_window.boxes().all().isEmpty());
    }

    void gridShowsTheTwoHalvesUnderTheirTitles()
    {
        m_window.start();
        const QAbstractItemModel* shown = m_window.grid()->model();
        QStringList titles;
        for (int column = 0; column < shown->columnCount(); ++column)
            titles.append(shown->headerData(column, Qt::Horizontal).toString());
        QCOMPARE(titles, (QStringList{QStringLiteral("标题"), QStringLiteral("内容")}));
        // The row is looked up by its first half and then read in column 1, which shows that the
        // two halves of a saying stand in the same row, wherever that row is.
        QCOMPARE(m_window.shown(1).at(m_window.rowOf(QStringLiteral("阿斗当皇帝"))),
                 QStringLiteral("软弱无能"));
    }

    void recordIndicatorMarksTheCurrentRow()
    {
        m_window.start();
        const auto indicators = [this] {
            QStringList marks;
            const QAbstractItemModel* shown = m_window.grid()->model();
            for (int row = 0; row < shown->rowCount(); ++row)
                marks.append(shown->headerData(row, Qt::Vertical).toString());
            return marks;
        };
        // Thirteen empty strings, one for each row of the fixture's list. The mark is then set
        // where it should be, so a second mark left in another row fails the comparison as well.
        QStringList expected(13);
        expected[0] = QStringLiteral("▶");
        QCOMPARE(indicators(), expected);
        m_window.clickCell(3, 1);
        expected[0].clear();
        expected[3] = QStringLiteral("▶");
        QCOMPARE(indicators(), expected);
    }

    void gridModelKeepsItsContractThroughChanges()
    {
        m_window.start();
        QAbstractItemModel* shown = m_window.grid()->model();
        // The tester listens to the model's signals from here on and turns a breach of the model
        // rules into a test failure, so it must be attached before the changes below: a shorter
        // list, a new current row, the full list again, a reload and an edit.
        const QAbstractItemModelTester tester(
            shown, QAbstractItemModelTester::FailureReportingMode::QtTest);
        m_window.search(QStringLiteral("皇帝"));
        // Row 1 is the second row, so the search before it has to find at least two sayings.
        m_window.clickCell(1, 1);
        m_window.search(QStringLiteral("没有这句")); // the full list comes back
        m_window.click("Button_Refresh");
        QVERIFY(shown->setData(shown->index(2, 1), QStringLiteral("新的下半句")));
    }

    void workingCopyIsPrivateUnderTheRuntimeDirectory()
    {
        m_window.start();
        const QString database = workingDatabasePathOf(m_window.form());
        // The fixture's runtime directory is in force here; startBlocked() takes it away to make
        // the same step fail.
        QVERIFY(database.startsWith(m_window.runtimePath()));
        QVERIFY(QFileInfo(database).isFile());
    }

    void refreshRestoresTheListLayout()
    {
        m_window.start();
        QTableView* view = m_window.grid();
        // Both values are moved away from those of a fresh start, a width of 300 and row 0, so the
        // checks after the refresh cannot pass by chance.
        view->setColumnWidth(0, 120);
        view->setCurrentIndex(view->model()->index(5, 1));

        m_window.click("Button_Refresh");
        QCOMPARE(view->columnWidth(0), 300);
        QCOMPARE(view->currentIndex().row(), 0);
    }

    void refreshShowsWhatChangedBehindItsBack()
    {
        m_window.start();
        // Goes straight to the database without the grid's knowledge. The list can drop from 13 to
        // 10 rows just by being read again.
        QVERIFY(m_window.execute(QStringLiteral("DELETE FROM data WHERE 编号 > 10")));
        m_window.click("Button_Refresh");
        QCOMPARE(m_window.keys(), numbersUpTo(10));
        QCOMPARE(m_window.status(), QStringLiteral("共10条信息"));
        QVERIFY(m_window.boxes().all().isEmpty());
    }

    void countsAreWrittenInPlainDigits_data()
    {
        QTest::addColumn<QString>("keyword"); // empty: 刷新
        QTest::addColumn<QString>("status");
        // The fixture's 13 sayings and the 1000 added ones. Grouped digits would give 1,013 here
        // and 1,000 in the next row.
        QTest::newRow("full list") << QString() << "共1013条信息";
        QTest::newRow("search") << "千句"
                                << "关于千句的信息,共搜索到1000条";
    }

    void countsAreWrittenInPlainDigits()
    {
        QFETCH(QString, keyword);
        QFETCH(QString, status);
        // A locale that groups digits, and enough rows for a group.
        const DefaultLocale chinese(QLocale(QLocale::Chinese, QLocale::China));
        m_window.start();
        // The recursive query counts from 1, and the row with i = 1000 adds no successor, so
        // exactly 1000 rows go in, named 千句1 to 千句1000. The keyword 千句 finds these and none of the
        // 13 others.
        QVERIFY(m_window.execute(QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000) "
            "INSERT INTO data (标题, 内容) SELECT '千句' || i, '之一' FROM n")));
        if (keyword.isEmpty())
            m_window.click("Button_Refresh");
        else
            m_window.search(keyword);
        QCOMPARE(m_window.status(), status);
    }

    void failedStartShowsTheOneMessage()
    {
        startBlocked();
        QCOMPARE(m_window.boxes().texts(),
                 QStringList{QStringLiteral("程序发生未知错误,请联系客服！")});
        QCOMPARE(m_window.boxes().all().at(0).title, QStringLiteral("中国Vendarro"));
    }

    void failedStartStillOpensTheWindowWithoutAList()
    {
        startBlocked();
        QCOMPARE(m_window.form().windowTitle(),
                 QStringLiteral("中国Vendarro " VENDARRO_SHOWN_VERSION));
        // The grid has a model even now, an empty one, and the status stays blank instead of
        // claiming a count of 0.
        QCOMPARE(m_window.grid()->model()->rowCount(), 0);
        QCOMPARE(m_window.status(), QString());
    }

    void refreshAfterAFailedStartReportsTheEngineError()
    {
        startBlocked();
        // The failed start has left its own message; without clearing it, the count below would
        // include it.
        m_window.boxes().clear();
        m_window.click("Button_Refresh");
        QCOMPARE(m_window.boxes().all().size(), 1);
        QCOMPARE(m_window.boxes().all().at(0).icon, QMessageBox::Critical);
        // The wording is the database engine's and may change with it, so the test asks just for
        // some text.
        QVERIFY(!m_window.boxes().all().at(0).text.isEmpty());
        QVERIFY(m_window.form().isVisible());
    }

    void editIsPostedAndSeenByReload()
    {
        m_window.start();
        QTableView* view = m_window.grid();
        const QModelIndex cell = view->model()->index(2, 1); // 内容
        view->setCurrentIndex(cell);
        // Opens the delegate's editor, a line edit that is a child of the view while it lives,
        // which is how the next line finds it.
        view->edit(cell);
        auto* editor = view->findChild<QLineEdit*>();
        QVERIFY(editor);
        editor->setText(QStringLiteral("新的下半句")); // keyClicks types Latin-1 only
        QTest::keyClick(editor, Qt::Key_Return);
        // The delegate commits from a queued call.
        QTRY_COMPARE(m_window.shown(1).at(2), QStringLiteral("新的下半句"));

        // The first check could be met by the model alone. The refresh reads the rows from the
        // database again, so the second shows that the edit was written there.
        m_window.click("Button_Refresh");
        QCOMPARE(m_window.shown(1).at(2), QStringLiteral("新的下半句"));
        QVERIFY(m_window.boxes().all().isEmpty());
    }

    void nextRunStartsAgainFromTheEmbeddedDatabase()
    {
        m_window.start();
        // Read before the update, through the same cell that is read from the second window: 编号 3
        // is at row index 2, because the list starts at 1 and the rows at 0.
        const QString shipped = m_window.shown(1).at(2);
        QVERIFY(m_window.execute(QStringLiteral("UPDATE data SET 内容 = '改过' WHERE 编号 = 3")));
        // The first run ends before the next begins, so the second window cannot be using a copy
        // that is still open.
        m_window.form().close();
        const std::unique_ptr<TForm1> next = m_window.makeWindow();
        QCOMPARE(
            next->findChild<QTableView*>(QStringLiteral("DBGrid1"))->model()->index(2, 1).data(),
            shipped);
    }

    void refusedEditShowsTheEngineMessage()
    {
        m_window.start();
        QTableView* view = m_window.grid();
        const QModelIndex cell = view->model()->index(1, 0); // 标题
        const QString before = cell.data().toString();
        // The 81 characters break a CHECK of the table, so the engine refuses the update and
        // setData() returns false.
        QVERIFY(!view->model()->setData(cell, QString(81, QChar(0x8BDD))));
        QCOMPARE(m_window.boxes().all().size(), 1);
        QCOMPARE(m_window.boxes().all().at(0).icon, QMessageBox::Critical);
        QVERIFY2(
            m_window.boxes().all().at(0).text.contains(QStringLiteral("CHECK constraint failed")),
            qPrintable(m_window.boxes().all().at(0).text));
        // The refused text must not stay in the grid, and the refresh after this shows that it did
        // not reach the database either.
        QCOMPARE(cell.data().toString(), before);
        m_window.click("Button_Refresh");
        QCOMPARE(m_window.shown(0).at(1), before);
    }

    void databaseErrorInAHandlerIsReported()
    {
        m_window.start();
        // Takes the table from under the running window, so the refresh fails inside a button's
        // handler. The error must end in a message box with the engine's own words and not escape
        // into the event loop.
        QVERIFY(m_window.execute(QStringLiteral("DROP TABLE data")));
        m_window.click("Button_Refresh");
        QCOMPARE(m_window.boxes().texts(), QStringList{QStringLiteral("no such table: data")});
        QCOMPARE(m_window.boxes().all().at(0).icon, QMessageBox::Critical);
    }

    void closingReleasesTheDatabaseFile()
    {
#ifndef Q_OS_LINUX
        // QSKIP returns from the test, so nothing below runs where there is no /proc to read.
        QSKIP("reads the open files from /proc");
#endif
        m_window.start();
        // Taken while the window is open, since afterwards there may be no database left to ask
        // for its path.
        const QString folder = QFileInfo(workingDatabasePathOf(m_window.form())).path();
        QVERIFY(!filesOpenUnder(folder).isEmpty()); // the check sees the database in use
        m_window.click("Button_Close");
        QCOMPARE(filesOpenUnder(folder), QStringList());
    }

    void twoRunsHaveCopiesOfTheirOwn()
    {
        m_window.start();
        const std::unique_ptr<TForm1> second = m_window.makeWindow();
        QVERIFY(workingDatabasePathOf(m_window.form()) != workingDatabasePathOf(*second));
        // One folder for each running window: the copies are kept apart by folder, not just by
        // file name.
        QCOMPARE(directoriesIn(m_window.runtimePath()).size(), 2);
    }

    void closingOneRunLeavesTheOtherWorking_data()
    {
        QTest::addColumn<bool>("firstClosesFirst");
        QTest::newRow("first closes first") << true;
        QTest::newRow("second closes first") << false;
    }

    void closingOneRunLeavesTheOtherWorking()
    {
        QFETCH(bool, firstClosesFirst);
        m_window.start();
        TForm1& first = m_window.form();
        const std::unique_ptr<TForm1> second = m_window.makeWindow();
        // References by role, so one body serves both orders. The second window was started later,
        // and neither order may matter to the one that stays.
        TForm1& closing = firstClosesFirst ? first : *second;
        TForm1& staying = firstClosesFirst ? *second : first;

        // The path has to be noted before the close. The check after it looks for the folder and
        // not just the file, because closing removes both.
        const QString gone = workingDatabasePathOf(closing);
        clickButton(closing, "Button_Close");
        QVERIFY(!QFileInfo::exists(QFileInfo(gone).path()));
        // A refresh reads the table anew, so it succeeds just when the other window's copy is
        // still there and open.
        clickButton(staying, "Button_Refresh");
        QCOMPARE(statusOf(staying), QStringLiteral("共13条信息"));
        QVERIFY(m_window.boxes().all().isEmpty());
        staying.close();
        // After the last window has closed the runtime directory is empty again: the runs clean up
        // after themselves in either order.
        QCOMPARE(directoriesIn(m_window.runtimePath()), QStringList());
    }
};

VENDARRO_TEST_MAIN(TestStartup)
#include "tst_startup.moc"
