#pragma once

#include "db/databaseerror.h"

#include <QByteArrayView>
#include <QStringList>
#include <QVariant>

struct sqlite3;
struct sqlite3_stmt;
struct sqlite3_context;
struct sqlite3_value;

// A thin owner of the engine's handles: whatever is opened or prepared here is
// closed or finalized with its owner, and every failure keeps the engine's code
// and text.
namespace Sqlite
{

class Database
{
public:
    enum class Mode { ReadWrite, ReadOnly };

    Database() = default;
    ~Database() { close(); }
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // An existing file only: a missing one is an error, never a new database.
    bool open(const QString& path, Mode mode = Mode::ReadWrite);
    void close(); // every statement of the connection must be finalized first
    bool isOpen() const { return m_handle != nullptr; }
    sqlite3* handle() const { return m_handle; }

    bool execute(const char* sql);
    // How long a statement waits for another connection's lock before it fails.
    void setBusyTimeout(int milliseconds);

    using ScalarFunction = void (*)(sqlite3_context*, int, sqlite3_value**);
    // A function of the connection's SQL, deterministic, of UTF-8 text; a negative
    // argument count takes any number.
    bool createFunction(const char* name, int arguments, ScalarFunction function,
                        void* userData = nullptr);

    DatabaseError lastError() const { return m_lastError; }

private:
    bool fail(int code);

    sqlite3* m_handle = nullptr;
    DatabaseError m_lastError;
};

class Statement
{
public:
    enum class Step { Row, Done, Failed };

    Statement() = default;
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool prepare(Database& database, QStringView sql);
    void finalize();

    // Back before the first row with no values bound and no error: the statement
    // lets go of the database, and the next run starts afresh.
    void reset();
    int parameterCount() const;
    // Values for the parameters by position, from the first; one for each.
    bool bindAll(const QStringList& values);
    bool bindText(int position, QStringView text); // a null text binds NULL
    bool bindInteger(int position, qint64 value);
    bool bindValue(int position, const QVariant& value); // as the engine's nearest kind
    // An object of the caller's for a function of the connection's SQL, which takes it
    // back by the same type name; SQL text can never make one. The caller keeps it
    // alive until the statement is reset.
    bool bindPointer(int position, const void* pointer, const char* type);

    Step step();

    int columnCount() const;
    QString columnName(int column) const;
    enum class Type { Integer, Real, Text, Blob, Null };
    Type columnType(int column) const;
    qint64 columnInt64(int column) const;
    double columnDouble(int column) const;
    // The engine's own bytes, valid until the next step or reset: text as UTF-8.
    QByteArrayView columnText(int column) const;
    QByteArrayView columnBlob(int column) const;

    DatabaseError lastError() const { return m_lastError; }

private:
    bool fail(int code);

    sqlite3_stmt* m_statement = nullptr;
    sqlite3* m_handle = nullptr;
    DatabaseError m_lastError;
};

} // namespace Sqlite
