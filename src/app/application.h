#pragma once

#include <QApplication>
#include <QTranslator>

// The application object: holds the title every message box carries, makes what
// Qt itself shows Chinese and skinned, and catches whatever a handler let
// through, which Qt itself would not survive.
class Application : public QApplication
{
    Q_OBJECT
public:
    Application(int& argc, char** argv);

    // The title every message box carries. It is kept apart from Qt's display
    // name, which Qt would append to the caption of every window.
    static QString title();

    bool notify(QObject* receiver, QEvent* event) override;

private:
    void loadPlatformTranslations();
    void applySkin();

    QTranslator m_platformTranslations;
};
