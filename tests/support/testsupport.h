#pragma once

#include "databasefile.h"
#include "db/adoquery.h"
#include "db/datasource.h"
#include "db/sqlite.h"
#include "db/workingdatabase.h"
#include "forms/application.h"
#include "forms/messagebox.h"
#include "forms/tform1.h"
#include "platform/testing.h"

#include <QDesktopServices>
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

#include <memory>

// Runs a test class inside the program's own application object, so its look
// and translations are what the tests see.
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

// Stands in for the desktop, for as long as it lives: records every web address
// the program asks it to open, and opens none.
class RecordedUrls : public QObject
{
    Q_OBJECT
public:
    RecordedUrls() { QDesktopServices::setUrlHandler(QStringLiteral("http"), this, "open"); }
    ~RecordedUrls() override { QDesktopServices::unsetUrlHandler(QStringLiteral("http")); }

    QList<QUrl> opened;

public Q_SLOTS:
    void open(const QUrl& url) { opened.append(url); }
};

// Points the temporary folder at path: TMPDIR on Linux, TMP and TEMP on Windows,
// which reads no TMPDIR. The whole path arrives, whatever characters it holds.
inline void setTemporaryFolder(const QString& path)
{
#ifdef Q_OS_WIN
    const QString native = QDir::toNativeSeparators(path);
    platform::testing::setEnvironmentVariable("TMP", native);
    platform::testing::setEnvironmentVariable("TEMP", native);
#else
    platform::testing::setEnvironmentVariable("TMPDIR", path);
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
        platform::testing::setEnvironmentVariable("TMP", m_formerTmp);
        platform::testing::setEnvironmentVariable("TEMP", m_formerTemp);
#endif
    }
    RuntimeDirectory(const RuntimeDirectory&) = delete;
    RuntimeDirectory& operator=(const RuntimeDirectory&) = delete;
    QString path() const
    {
        return m_dir.path();
    }

private:
    const QString m_formerTmp = qEnvironmentVariable("TMP");
    const QString m_formerTemp = qEnvironmentVariable("TEMP");
    QTemporaryDir m_dir;
};

// Changes a database behind the program's back, as another tool could.
inline bool executeOn(const QString& database, const QString& statement)
{
    return !writeAside(database, statement).isValid();
}

// Where a window's run keeps its working database.
inline QString workingDatabasePathOf(const QObject& window)
{
    return window.findChild<WorkingDatabase*>()->WorkingDatabasePath();
}

// Clicks a button of a window as the user would.
inline void clickButton(const QWidget& window, const char* name)
{
    QTest::mouseClick(window.findChild<QPushButton*>(QLatin1String(name)), Qt::LeftButton);
}

// What the status bar tells the user: the count, or what a search found.
// Panel 0's whole text, as a screen reader is told it; a long keyword is shortened
// in what the panel shows (tst_searchrules checks that).
inline QString statusOf(const QWidget& window)
{
    return window.findChild<QLabel*>(QStringLiteral("StatusPanel0"))->accessibleName();
}

// The window under test: shown, with its own runtime directory, its message boxes
// and the addresses it opens recorded. Made afresh for every test function by
// calling open() from init() and close() from cleanup(). A test that sets the
// stage before the window starts calls prepare() from init() and start() itself.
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
        m_urls = std::make_unique<RecordedUrls>();
    }
    void start() { m_form = makeWindow(); }
    void close()
    {
        m_form.reset();
        m_urls.reset();
        m_boxes.reset();
        m_runtime.reset();
    }

    // A window as the program makes it, shown; a second one runs beside the first
    // as a second copy of the program would.
    std::unique_ptr<TForm1> makeWindow() const
    {
        auto form = std::make_unique<TForm1>();
        form->show();
        QTest::qVerify(QTest::qWaitForWindowExposed(form.get()), "the window is shown", "",
                       __FILE__, __LINE__);
        return form;
    }

    TForm1& form() const { return *m_form; }
    RecordedBoxes& boxes() const { return *m_boxes; }
    // Addresses handed to the desktop; after stopRecordingUrls() none are taken
    // from the program, and the desktop itself is asked.
    const QList<QUrl>& openedUrls() const { return m_urls->opened; }
    void stopRecordingUrls() { m_urls.reset(); }
    QString runtimePath() const { return m_runtime->path(); }

    template <typename Widget = QWidget> Widget* widget(const QString& name) const
    {
        auto* found = m_form->findChild<Widget*>(name);
        if (!found)
            qFatal("no control %s", qPrintable(name));
        return found;
    }
    QTableView* grid() const { return widget<QTableView>(QStringLiteral("DBGrid1")); }
    QLineEdit* keywordBox() const { return widget<QLineEdit>(QStringLiteral("searchkeyword")); }
    QString status() const { return statusOf(*m_form); }

    // One column of the grid, top to bottom: 0 is 标题, 1 is 内容.
    QStringList shown(int column) const
    {
        QStringList texts;
        const QAbstractItemModel* model = grid()->model();
        for (int row = 0; row < model->rowCount(); ++row)
            texts.append(model->index(row, column).data().toString());
        return texts;
    }
    // The 编号 of the grid's rows, top to bottom, from the result set behind it.
    QStringList keys() const
    {
        QStringList keys;
        const ADOQuery* query = m_form->findChild<ADOQuery*>();
        for (int row = 0; row < query->recordCount(); ++row)
            keys.append(query->text(row, 0));
        return keys;
    }
    // The grid row of a saying, by its first half; -1 if it is not shown.
    int rowOf(const QString& firstHalf) const { return shown(0).indexOf(firstHalf); }
    QPoint cellCentre(int row, int column) const
    {
        return grid()->visualRect(grid()->model()->index(row, column)).center();
    }
    void clickCell(int row, int column, Qt::MouseButton button = Qt::LeftButton) const
    {
        grid()->scrollTo(grid()->model()->index(row, column));
        QTest::mouseClick(grid()->viewport(), button, {}, cellCentre(row, column));
    }

    void click(const char* button) const { clickButton(*m_form, button); }
    void search(const QString& keyword) const
    {
        keywordBox()->setText(keyword);
        click("Button_Search");
    }
    // Brings the tab page that holds a control to the front, as the user would.
    void bringToFront(QWidget* control) const
    {
        auto* pages = widget<QTabWidget>(QStringLiteral("PageControl1"));
        for (int page = 0; page < pages->count(); ++page) {
            if (pages->widget(page) == control || pages->widget(page)->isAncestorOf(control))
                pages->setCurrentIndex(page);
        }
    }
    // Makes the window the one that takes the keyboard; false if it never did.
    [[nodiscard]] bool activate() const
    {
        m_form->activateWindow();
        return QTest::qWaitForWindowActive(m_form.get());
    }
    bool execute(const QString& statement) const
    {
        return executeOn(workingDatabasePathOf(*m_form), statement);
    }

private:
    std::unique_ptr<RuntimeDirectory> m_runtime;
    std::unique_ptr<RecordedBoxes> m_boxes;
    std::unique_ptr<RecordedUrls> m_urls;
    std::unique_ptr<TForm1> m_form;
};
