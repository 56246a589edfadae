#pragma once

#include "application.h"
#include "messagebox.h"

#include <QList>
#include <QTemporaryDir>
#include <QtTest>

// Runs a test class inside the program's own application object, so its safety
// net and title are what the tests see.
#define VENDARRO_TEST_MAIN(TestClass)                                                              \
    int main(int argc, char* argv[])                                                               \
    {                                                                                              \
        Application app(argc, argv);                                                               \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                   \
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

// Points the program's runtime directory at a fresh private folder.
class RuntimeDirectory
{
public:
    RuntimeDirectory()
    {
        qputenv("XDG_RUNTIME_DIR", m_dir.path().toLocal8Bit());
        qunsetenv("TMPDIR");
    }
    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
};
