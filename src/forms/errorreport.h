#pragma once

#include "db/databaseerror.h"
#include <QString>

#include <concepts>
#include <exception>
#include <utility>

class QWidget;

// An error on its way to the default error report, carrying the text to show.
class ProgramError : public std::exception
{
public:
    explicit ProgramError(QString text) : m_text(std::move(text)), m_utf8(m_text.toUtf8()) {}
    const QString& text() const { return m_text; }
    const char* what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_text;
    QByteArray m_utf8;
};

// Raises a database error with the engine's own text.
[[noreturn]] void throwDatabaseError(const DatabaseError& error);

// The default error report: a message box with the error's own text, after which
// the program goes on. Call it from inside a catch block.
void reportCurrentException(QWidget* parent);

// Wraps a handler so that no exception can leave it into Qt, which does not survive
// one: whatever it throws goes to the default error report instead.
template <typename Handler> auto guarded(QWidget* parent, Handler handler)
{
    // Constrained, so that Qt can tell how many of a signal's arguments it takes.
    return [ parent, handler = std::move(handler) ](
        auto&&... args) requires std::invocable<const Handler&, decltype(args)...>
    {
        try {
            handler(std::forward<decltype(args)>(args)...);
        } catch (...) {
            reportCurrentException(parent);
        }
    };
}
