#pragma once

#include <QApplication>
#include <QTranslator>

// The application object: makes what Qt itself shows Chinese and skinned, and
// catches whatever a handler let through, which Qt itself would not survive.
class Application : public QApplication
{
    Q_OBJECT
public:
    Application(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

private:
    void loadPlatformTranslations();
    void applySkin();

    QTranslator m_platformTranslations;
};
