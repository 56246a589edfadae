#include "forms/application.h"

#include "forms/songfont.h"

#include <QFile>
#include <QLibraryInfo>

Application::Application(int& argc, char** argv) : QApplication(argc, argv)
{
    setApplicationName(QStringLiteral("vendarro"));
    setApplicationVersion(QStringLiteral(VENDARRO_VERSION));
    loadPlatformTranslations();
    applySkin();
    useSongFaceEverywhere();
}

void Application::useSongFaceEverywhere()
{
    // One face for every widget: message boxes, tips and context menus are Chinese
    // too. The application font also drops the fonts the desktop's theme gives some
    // classes (on Windows the grid, its header, the status bar, the boxes, the tips);
    // the first style sheet sets a style, which takes them up again, so the font
    // comes after the skin.
    setFont(songFont());
}

void Application::loadPlatformTranslations()
{
    // Every text the user sees is Simplified Chinese whatever the locale, Qt's
    // own (确定, the edits' context menus) included. Without the file Qt speaks
    // English, which is no reason not to start.
    if (m_platformTranslations.load(QStringLiteral("qtbase_zh_CN"),
                                    QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        installTranslator(&m_platformTranslations);
}

void Application::applySkin()
{
    // The "(Good)" skin, for every window and every control in it from the start.
    QFile skin(QStringLiteral(":/skin/good.qss"));
    if (skin.open(QIODevice::ReadOnly | QIODevice::Text))
        setStyleSheet(QString::fromUtf8(skin.readAll()));
}
