#pragma once

#include "db/databaseerror.h"

#include <QMessageBox>
#include <QString>

#include <functional>
#include <memory>

class QWidget;

// Every box the program shows goes through here: captioned with the application
// title, one text, one OK button. Tests install an observer and no box is shown.
namespace MessageBox
{

struct Shown {
    QMessageBox::Icon icon;
    QString title;
    QString text;
};

void showMessage(QWidget* parent, const QString& text); // expected conditions
void showError(QWidget* parent, const QString& text);   // the default error report
// The default error report of a failed database operation: the engine's own text.
void showDatabaseError(QWidget* parent, const DatabaseError& error);

using Observer = std::function<void(const Shown&)>;
void setObserver(Observer observer); // empty: boxes are shown again

// The box as it is put on the screen, not yet shown: for a test to look at one
// without waiting on its OK.
std::unique_ptr<QMessageBox> dialogFor(QWidget* parent, const Shown& box);

} // namespace MessageBox
