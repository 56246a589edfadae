/*
 * Carries database errors as exceptions, and turns a caught exception into a message box.
 */
#include "forms/errorreport.h"

#include "forms/messagebox.h"

void throwDatabaseError(const DatabaseError& error)
{
    // The engine's own words.
    throw ProgramError(error.text());
}

void reportCurrentException(QWidget* parent)
{
    QString text;
    try {
        // Rethrows the exception being handled to sort it by type; with none, this would terminate
        // the program.
        throw;
    } catch (const ProgramError& error) {
        text = error.text();
    } catch (const std::exception& error) {
        text = QString::fromLocal8Bit(error.what());
    } catch (...) {
        text = QStringLiteral("未知错误");
    }
    MessageBox::showError(parent, text);
}
