#include "forms/application.h"

#include "forms/songfont.h"

#include <QFile>
#include <QLibraryInfo>

Application::Application(int& argc, char** argv) : QApplication(argc, argv)
{
    setApplicationName(QStringLiteral("vendarro"));
    setApplicationVersion(QStringLiteral(VENDARRO_VERSION));
    // Message boxes and context menus are Chinese too, so they get the same face.
    setFont(songFont());
    loadPlatformTranslations();
    applySkin();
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
