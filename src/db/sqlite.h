#pragma once

#include "db/databaseerror.h"

#include <QByteArrayView>
#include <QList>
#include <QStringList>
#include <QVariant>

struct sqlite3;
struct sqlite3_stmt;
struct sqlite3_context;
struct sqlite3_value;

// A thin owner of the engine's handles: whatever is opened or prepared here is
// closed or finalized with its owner, and every failure keeps the engine's code
// and text; every call that succeeds leaves no error behind.
namespace Sqlite
{

class Statement;

// The engine's kinds of value.
enum class Type : quint8 { Null, Integer, Real, Text, Blob };
// The kind a value is bound and kept as: a null value as NULL, whole numbers and
// truth values as integers, floating point as real, bytes as a blob, and anything
// else as its text.
Type typeOf(const QVariant& value);

// Errors the db layer raises itself, with the engine's code nearest in meaning.
DatabaseError misuse(const QString& text); // a call that cannot be made
DatabaseError cannotOpen(const QString& text);

// Every call on a connection that is not open fails with "the connection is closed".
// A connection, and every statement on it, is used by one thread at a time: the
// engine takes no lock of its own a call (its multi-thread mode), which a read of
// every row would otherwise take tens of thousands of times.
class Database
{
public:
    Database() = default;
    ~Database() { close(); }
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    enum class OpenMode { Existing, CreateIfMissing };
    // A file, read-write; unless asked to make one, a missing file is an error, never
    // a new database.
    bool open(const QString& path, OpenMode mode = OpenMode::Existing);
    // A whole database file's bytes, read-only and read where they lie: the caller
    // keeps them unchanged while the connection is open.
    bool openImage(QByteArrayView image);
    // Closes at once, whatever is still prepared on the connection: those statements
    // are finalized with it, so the file is let go, and fail from then on.
    void close();
    bool isOpen() const { return m_handle != nullptr; }

    // One statement, as Statement::prepare takes it, run to its end; its rows are
    // dropped.
    bool execute(QStringView sql);
    // How long a statement waits for another connection's lock before it fails.
    bool setBusyTimeout(int milliseconds);

    using ScalarFunction = void (*)(sqlite3_context*, int, sqlite3_value**);
    // A function of the connection's SQL, deterministic, of UTF-8 text; a negative
    // argument count takes any number.
    bool createFunction(const char* name, int arguments, ScalarFunction function,
                        void* userData = nullptr);

    DatabaseError lastError() const { return m_lastError; }

private:
    friend class Statement;

    sqlite3* m_handle = nullptr;
    QList<Statement*> m_statements; // prepared on this connection, not yet finalized
    DatabaseError m_lastError;
};

// One statement, reset and rebound between runs. Until a prepare succeeds every call
// fails with the prepare's error, and once its connection has closed, with that.
class Statement
{
public:
    enum class Step { Row, Done, Failed };

    Statement() = default;
    ~Statement() { finalize(); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // The text's one statement: a second one would never run, so anything after the
    // first but spaces, comments and semicolons is refused, as is a text with none.
    bool prepare(Database& database, QStringView sql);
    void finalize();

    // Back before the first row with no values bound and no error: the statement
    // lets go of the database, and the next run starts afresh.
    bool reset();
    int parameterCount() const;
    // Values for the parameters by position, from the first; one for each.
    bool bindAll(const QStringList& values);
    bool bindText(int position, QStringView text);       // a null text binds NULL
    bool bindValue(int position, const QVariant& value); // as typeOf() says
    // An object of the caller's for a function of the connection's SQL, which takes it
    // back by the same type name; SQL text can never make one. The caller keeps it
    // alive until the statement is reset.
    bool bindPointer(int position, const void* pointer, const char* type);

    // Once it has said Done, it says so again until a reset, rather than run anew.
    Step step();

    // The row the last step gave; without one, no columns and no values.
    int columnCount() const;
    QString columnName(int column) const;
    Type columnType(int column) const;
    qint64 columnInt64(int column) const;
    double columnDouble(int column) const;
    // The engine's own bytes, valid until the next step or reset: text as UTF-8.
    QByteArrayView columnText(int column) const;
    QByteArrayView columnBlob(int column) const;

    DatabaseError lastError() const { return m_lastError; }

private:
    friend class Database;

    bool ready(); // false, with the reason kept, when there is nothing prepared
    bool check(int status);

    sqlite3_stmt* m_statement = nullptr;
    Database* m_database = nullptr; // while m_statement is prepared on it
    bool m_done = false;            // stepped to its end since the last reset
    DatabaseError m_lastError;
};

} // namespace Sqlite
