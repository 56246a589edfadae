// Start-up, the full list, reload, edits, error reports and shutdown, through the real window.
#include "testsupport.h"

#include "tform1.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

namespace
{

QLabel* panel0(TForm1& form)
{
    return form.findChild<QLabel*>(QStringLiteral("StatusPanel0"));
}

QTableView* grid(TForm1& form)
{
    return form.findChild<QTableView*>(QStringLiteral("DBGrid1"));
}

void click(TForm1& form, const char* button)
{
    QTest::mouseClick(form.findChild<QPushButton*>(QLatin1String(button)), Qt::LeftButton);
}

QStringList directoriesIn(const QString& path)
{
    return QDir(path).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
}

} // namespace

class TestStartup : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<RuntimeDirectory> m_runtime;
    std::unique_ptr<RecordedBoxes> m_boxes;

private Q_SLOTS:
    void init()
    {
        m_runtime = std::make_unique<RuntimeDirectory>();
        m_boxes = std::make_unique<RecordedBoxes>();
    }
    void cleanup()
    {
        m_boxes.reset();
        m_runtime.reset();
    }

    void startsWithTheFullList()
    {
        TForm1 form;
        form.show();
        QCOMPARE(form.windowTitle(), QStringLiteral("中国Vendarro 1.0.20100813"));
        QCOMPARE(panel0(form)->text(), QStringLiteral("共13条信息"));
        QVERIFY(m_boxes->all().isEmpty());

        QTableView* view = grid(form);
        QCOMPARE(view->model()->rowCount(), 13);
        QCOMPARE(view->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("标题"));
        QCOMPARE(view->model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("内容"));
        QVERIFY(view->isColumnHidden(0));
        QVERIFY(!view->isColumnHidden(2));
        QCOMPARE(view->columnWidth(1), 300);
        QCOMPARE(view->currentIndex().row(), 0);
        QVERIFY(view->horizontalHeader()->isVisible());
        QVERIFY(view->verticalHeader()->isVisible());

        // The working copy is a private database under the runtime directory.
        const QString database = form.WorkingDatabasePath();
        QVERIFY(database.startsWith(m_runtime->path()));
        QVERIFY(QFileInfo(database).isFile());
    }

    void refreshRestoresListLayoutAndCount()
    {
        TForm1 form;
        QTableView* view = grid(form);
        view->setColumnWidth(1, 120);
        view->setCurrentIndex(view->model()->index(5, 1));
        QVERIFY(executeOn(form.WorkingDatabasePath(),
                          QStringLiteral("DELETE FROM data WHERE 编号 > 10")));

        click(form, "Button_Refresh");
        QCOMPARE(view->model()->rowCount(), 10);
        QCOMPARE(panel0(form)->text(), QStringLiteral("共10条信息"));
        QCOMPARE(view->columnWidth(1), 300);
        QVERIFY(view->isColumnHidden(0));
        QCOMPARE(view->currentIndex().row(), 0);
        QVERIFY(m_boxes->all().isEmpty());
    }

    void failedStartShowsOneMessageAndStillOpens()
    {
        // As root a read-only directory still takes files: use a path that cannot be one.
        QFile blocker(m_runtime->path() + QStringLiteral("/not-a-directory"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        qunsetenv("XDG_RUNTIME_DIR");
        qputenv("TMPDIR", blocker.fileName().toLocal8Bit());
        TForm1 form;
        qunsetenv("TMPDIR");
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));

        QCOMPARE(m_boxes->texts(), QStringList{QStringLiteral("程序发生未知错误,请联系客服！")});
        QCOMPARE(m_boxes->all().at(0).title, QStringLiteral("中国Vendarro"));
        QCOMPARE(form.windowTitle(), QStringLiteral("中国Vendarro 1.0.20100813"));
        QCOMPARE(grid(form)->model()->rowCount(), 0);
        QCOMPARE(panel0(form)->text(), QString());

        // Afterwards 刷新 reports the database error itself and the program goes on.
        m_boxes->clear();
        click(form, "Button_Refresh");
        QCOMPARE(m_boxes->all().size(), 1);
        QCOMPARE(m_boxes->all().at(0).icon, QMessageBox::Critical);
        QVERIFY(!m_boxes->all().at(0).text.isEmpty());
        QVERIFY(form.isVisible());
    }

    void editIsPostedAndSeenByReload()
    {
        TForm1 form;
        form.show();
        QTableView* view = grid(form);
        const QModelIndex cell = view->model()->index(2, 2);
        view->setCurrentIndex(cell);
        view->edit(cell);
        auto* editor = view->findChild<QLineEdit*>();
        QVERIFY(editor);
        editor->setText(QStringLiteral("新的下半句")); // keyClicks types Latin-1 only
        QTest::keyClick(editor, Qt::Key_Return);
        // The delegate commits from a queued call.
        QTRY_COMPARE(view->model()->index(2, 2).data().toString(), QStringLiteral("新的下半句"));

        click(form, "Button_Refresh");
        QCOMPARE(view->model()->index(2, 2).data().toString(), QStringLiteral("新的下半句"));
        QVERIFY(m_boxes->all().isEmpty());

        // The next run starts again from the embedded database.
        form.close();
        TForm1 next;
        QVERIFY(grid(next)->model()->index(2, 2).data().toString() != QStringLiteral("新的下半句"));
    }

    void refusedEditShowsTheEngineMessage()
    {
        TForm1 form;
        QTableView* view = grid(form);
        const QModelIndex cell = view->model()->index(1, 1);
        const QString before = cell.data().toString();
        QVERIFY(!view->model()->setData(cell, QString(81, QChar(0x8BDD))));
        QCOMPARE(m_boxes->all().size(), 1);
        QCOMPARE(m_boxes->all().at(0).icon, QMessageBox::Critical);
        QVERIFY2(m_boxes->all().at(0).text.contains(QStringLiteral("CHECK constraint failed")),
                 qPrintable(m_boxes->all().at(0).text));
        QCOMPARE(cell.data().toString(), before);
        click(form, "Button_Refresh");
        QCOMPARE(view->model()->index(1, 1).data().toString(), before);
    }

    void databaseErrorInAHandlerIsReported()
    {
        TForm1 form;
        QVERIFY(executeOn(form.WorkingDatabasePath(), QStringLiteral("DROP TABLE data")));
        click(form, "Button_Refresh");
        QCOMPARE(m_boxes->texts(), QStringList{QStringLiteral("no such table: data")});
        QCOMPARE(m_boxes->all().at(0).icon, QMessageBox::Critical);
    }

    void exceptionsNeverLeaveTheEventLoop_data()
    {
        QTest::addColumn<QString>("route");
        QTest::newRow("button click") << "click";
        QTest::newRow("queued call") << "queued";
    }

    void exceptionsNeverLeaveTheEventLoop()
    {
        QFETCH(QString, route);
        TForm1 form;
        auto* button = form.findChild<QPushButton*>(QStringLiteral("Button_Refresh"));
        const auto thrower = [] { throw std::runtime_error("boom"); };
        if (route == QLatin1String("click")) {
            // An unguarded handler: only the application's net is left to catch it.
            connect(button, &QPushButton::clicked, &form, thrower);
            QTest::mouseClick(button, Qt::LeftButton);
        } else {
            QMetaObject::invokeMethod(&form, thrower, Qt::QueuedConnection);
        }
        QTRY_COMPARE(m_boxes->texts().count(QStringLiteral("boom")), 1);
        QCOMPARE(panel0(form)->text(), QStringLiteral("共13条信息"));
    }

    void twoRunsSideBySide_data()
    {
        QTest::addColumn<bool>("firstClosesFirst");
        QTest::newRow("first closes first") << true;
        QTest::newRow("second closes first") << false;
    }

    void twoRunsSideBySide()
    {
        QFETCH(bool, firstClosesFirst);
        auto first = std::make_unique<TForm1>();
        auto second = std::make_unique<TForm1>();
        QVERIFY(first->WorkingDatabasePath() != second->WorkingDatabasePath());
        QCOMPARE(directoriesIn(m_runtime->path()).size(), 2);

        TForm1& closing = firstClosesFirst ? *first : *second;
        TForm1& staying = firstClosesFirst ? *second : *first;
        const QString gone = closing.WorkingDatabasePath();
        click(closing, "Button_Close");
        QVERIFY(!QFileInfo::exists(QFileInfo(gone).path()));

        click(staying, "Button_Refresh");
        QCOMPARE(panel0(staying)->text(), QStringLiteral("共13条信息"));
        QVERIFY(m_boxes->all().isEmpty());
        staying.close();
        QCOMPARE(directoriesIn(m_runtime->path()), QStringList());
    }

    void staleCopyIsRemovedAtStart()
    {
        const QString left = m_runtime->path() + QStringLiteral("/vendarro-crash1");
        QVERIFY(QDir().mkpath(left));
        QFile lock(left + QStringLiteral("/vendarro.lock"));
        QVERIFY(lock.open(QIODevice::WriteOnly));
        lock.write("2147483000\nvendarro\n" + QSysInfo::machineHostName().toUtf8() + '\n');
        lock.close();

        TForm1 form;
        QCOMPARE(directoriesIn(m_runtime->path()).size(), 1);
        QVERIFY(!QFileInfo::exists(left));
    }
};

VENDARRO_TEST_MAIN(TestStartup)
#include "tst_startup.moc"
