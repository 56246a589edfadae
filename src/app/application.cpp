/*
 * Sets the application's names and version, and keeps exceptions from event handlers inside
 * notify(), so the event loop runs on.
 */
#include "application.h"

#include "errorreport.h"

#include <QWidget>

Application::Application(int& argc, char** argv) : QApplication(argc, argv)
{
    setApplicationName(QStringLiteral("vendarro"));
    setApplicationVersion(QStringLiteral(VENDARRO_VERSION));
    setApplicationDisplayName(QStringLiteral("中国Vendarro"));
}

bool Application::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        // Called within the catch block, while the exception is still the current one.
        reportCurrentException(activeWindow());
        return false;
    }
}
