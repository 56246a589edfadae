#pragma once

#include <QMetaType>
#include <QString>

// What the engine said when it failed: its extended result code and its own text.
// Errors the db layer raises itself carry the engine code nearest in meaning.
class DatabaseError
{
public:
    DatabaseError() = default;
    DatabaseError(int code, QString text) : m_code(code), m_text(std::move(text)) {}

    bool isValid() const { return m_code != 0; }
    int code() const { return m_code; }
    const QString& text() const { return m_text; }

private:
    int m_code = 0;
    QString m_text;
};

Q_DECLARE_METATYPE(DatabaseError)
