#pragma once

#include <QApplication>
#include <QTranslator>

// The application object: makes what Qt itself shows Chinese and skinned.
class Application : public QApplication
{
    Q_OBJECT
public:
    Application(int& argc, char** argv);

private:
    void loadPlatformTranslations();
    void applySkin();
    void useSongFaceEverywhere();

    QTranslator m_platformTranslations;
};
