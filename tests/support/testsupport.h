#pragma once

#include "app/application.h"
#include "forms/messagebox.h"
#include "forms/tform1.h"

#include <QLabel>
#include <QList>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// Runs a test class inside the program's own application object, so its safety
// net and title are what the tests see.
#define VENDARRO_TEST_MAIN(TestClass)                                                              \
    int main(int argc, char* argv[])                                                               \
    {                                                                                              \
        Application app(argc, argv);                                                               \
        TestClass test;                                                                            \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        return QTest::qExec(&test, argc, argv);                                                    \
    }

// Records every message box instead of showing it, for as long as it lives.
class RecordedBoxes
{
public:
    RecordedBoxes()
    {
        MessageBox::setObserver([this](const MessageBox::Shown& box) { m_boxes.append(box); });
    }
    ~RecordedBoxes() { MessageBox::setObserver({}); }
    RecordedBoxes(const RecordedBoxes&) = delete;
    RecordedBoxes& operator=(const RecordedBoxes&) = delete;

    const QList<MessageBox::Shown>& all() const { return m_boxes; }
    QStringList texts() const
    {
        QStringList texts;
        for (const MessageBox::Shown& box : m_boxes)
            texts.append(box.text);
        return texts;
    }
    void clear() { m_boxes.clear(); }

private:
    QList<MessageBox::Shown> m_boxes;
};

// Points the temporary folder at path: TMPDIR on Linux, TMP and TEMP on Windows,
// which reads no TMPDIR.
inline void setTemporaryFolder(const QString& path)
{
#ifdef Q_OS_WIN
    const QByteArray native = QDir::toNativeSeparators(path).toLocal8Bit();
    qputenv("TMP", native);
    qputenv("TEMP", native);
#else
    qputenv("TMPDIR", path.toLocal8Bit());
#endif
}

// Points where the program makes its working copy at a fresh private folder: the
// runtime directory on Linux, the temporary folder (TMP, TEMP) on Windows, which is
// given back as it was afterwards.
class RuntimeDirectory
{
public:
    RuntimeDirectory()
    {
#ifdef Q_OS_WIN
        setTemporaryFolder(m_dir.path());
#else
        qputenv("XDG_RUNTIME_DIR", m_dir.path().toLocal8Bit());
        qunsetenv("TMPDIR");
#endif
    }
    ~RuntimeDirectory()
    {
#ifdef Q_OS_WIN
        qputenv("TMP", m_formerTmp);
        qputenv("TEMP", m_formerTemp);
#endif
    }
    RuntimeDirectory(const RuntimeDirectory&) = delete;
    RuntimeDirectory& operator=(const RuntimeDirectory&) = delete;
    QString path() const
    {
        return m_dir.path();
    }

private:
    const QByteArray m_formerTmp = qgetenv("TMP");
    const QByteArray m_formerTemp = qgetenv("TEMP");
    QTemporaryDir m_dir;
};

// Changes a database behind the program's back, as another tool could.
inline bool executeOn(const QString& database, const QString& statement)
{
    bool ok = false;
    {
        QSqlDatabase db =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("aside"));
        db.setDatabaseName(database);
        ok = db.open() && QSqlQuery(db).exec(statement);
    }
    QSqlDatabase::removeDatabase(QStringLiteral("aside"));
    return ok;
}

// Clicks a button of a window as the user would.
inline void clickButton(const QWidget& window, const char* name)
{
    QTest::mouseClick(window.findChild<QPushButton*>(QLatin1String(name)), Qt::LeftButton);
}

// What the status bar tells the user: the count, or what a search found.
inline QString statusOf(const QWidget& window)
{
    return window.findChild<QLabel*>(QStringLiteral("StatusPanel0"))->text();
}

// A shown window with its own runtime directory, its boxes recorded; made afresh
// for every test function by calling open() from init() and close() from cleanup().
// A test that sets the stage before the window starts calls prepare() from init()
// and start() itself.
class WindowFixture
{
public:
    void open()
    {
        prepare();
        start();
    }
    void prepare()
    {
        m_runtime = std::make_unique<RuntimeDirectory>();
        m_boxes = std::make_unique<RecordedBoxes>();
    }
    void start()
    {
        m_form = std::make_unique<TForm1>();
        m_form->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    }
    void close()
    {
        m_form.reset();
        m_boxes.reset();
        m_runtime.reset();
    }

    TForm1& form() const { return *m_form; }
    RecordedBoxes& boxes() const { return *m_boxes; }
    QString runtimePath() const { return m_runtime->path(); }
    template <typename Widget> Widget* widget(const char* name) const
    {
        return m_form->findChild<Widget*>(QLatin1String(name));
    }
    QTableView* grid() const { return widget<QTableView>("DBGrid1"); }
    QString status() const { return statusOf(*m_form); }
    // One column of the grid, top to bottom.
    QStringList shown(int column) const
    {
        QStringList texts;
        const QAbstractItemModel* model = grid()->model();
        for (int row = 0; row < model->rowCount(); ++row)
            texts.append(model->index(row, column).data().toString());
        return texts;
    }
    void click(const char* button) const { clickButton(*m_form, button); }
    bool execute(const QString& statement) const
    {
        return executeOn(m_form->WorkingDatabasePath(), statement);
    }

private:
    std::unique_ptr<RuntimeDirectory> m_runtime;
    std::unique_ptr<RecordedBoxes> m_boxes;
    std::unique_ptr<TForm1> m_form;
};
