#include "forms/errorreport.h"

#include "forms/messagebox.h"

void throwDatabaseError(const QSqlError& error)
{
    // The engine's own words where it gave any; Qt's summary otherwise.
    throw ProgramError(error.databaseText().isEmpty() ? error.text() : error.databaseText());
}

void reportCurrentException(QWidget* parent)
{
    QString text;
    try {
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
