#pragma once

#include <QApplication>

// The application object: sets the title every message box carries and catches
// whatever a handler let through, which Qt itself would not survive.
class Application : public QApplication
{
    Q_OBJECT
public:
    Application(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;
};
