#include "db/sqlite.h"

#include <sqlite3.h>

#include <utility>

namespace Sqlite
{

namespace
{

// The outcome of one call into lastError: nothing on success; otherwise the code with
// the connection's own message, which belongs to its last call, or the engine's text
// for the code where there is no connection to ask.
bool succeeded(int status, sqlite3* connection, DatabaseError& lastError)
{
    if (status == SQLITE_OK) {
        lastError = {};
        return true;
    }
    lastError = DatabaseError(status, QString::fromUtf8(connection ? sqlite3_errmsg(connection)
                                                                   : sqlite3_errstr(status)));
    return false;
}

// Whether the text is only spaces, comments and semicolons, which the engine
// prepares to nothing.
bool holdsNoStatement(sqlite3* connection, const char* text, int size)
{
    if (size == 0)
        return true;
    sqlite3_stmt* statement = nullptr;
    const int status = sqlite3_prepare_v2(connection, text, size, &statement, nullptr);
    sqlite3_finalize(statement);
    return status == SQLITE_OK && !statement;
}

// What a call says once its connection has gone, or when it had none open.
DatabaseError connectionClosed()
{
    return misuse(QStringLiteral("the connection is closed"));
}

} // namespace

DatabaseError misuse(const QString& text)
{
    return DatabaseError(SQLITE_MISUSE, text);
}

DatabaseError cannotOpen(const QString& text)
{
    return DatabaseError(SQLITE_CANTOPEN, text);
}

Type typeOf(const QVariant& value)
{
    if (value.isNull())
        return Type::Null;
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Bool:
        return Type::Integer;
    case QMetaType::Double:
    case QMetaType::Float:
        return Type::Real;
    case QMetaType::QByteArray:
        return Type::Blob;
    default:
        return Type::Text;
    }
}

bool Database::open(const QString& path, OpenMode mode)
{
    close();
    // Without SQLITE_OPEN_CREATE a missing file fails rather than becoming an empty database.
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX |
                      (mode == OpenMode::CreateIfMissing ? SQLITE_OPEN_CREATE : 0);
    const int status = sqlite3_open_v2(path.toUtf8().constData(), &m_handle, flags, nullptr);
    if (m_handle)
        sqlite3_extended_result_codes(m_handle, 1);
    if (!succeeded(status, m_handle, m_lastError)) {
        close();
        return false;
    }
    return true;
}

bool Database::openImage(QByteArrayView image)
{
    close();
    int status =
        sqlite3_open_v2(":memory:", &m_handle, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (m_handle)
        sqlite3_extended_result_codes(m_handle, 1);
    // Read-only, neither freed nor grown by the engine: it reads the bytes in place,
    // and a write fails rather than touch them.
    if (status == SQLITE_OK)
        status = sqlite3_deserialize(
            m_handle, "main", reinterpret_cast<unsigned char*>(const_cast<char*>(image.data())),
            sqlite3_int64(image.size()), sqlite3_int64(image.size()), SQLITE_DESERIALIZE_READONLY);
    if (!succeeded(status, m_handle, m_lastError)) {
        close();
        return false;
    }
    return true;
}

void Database::close()
{
    if (!m_handle)
        return;
    for (Statement* statement : std::exchange(m_statements, {})) {
        statement->finalize();
        statement->m_lastError = connectionClosed();
    }
    // Nothing of ours is left prepared on it; _v2 would close even then, once the
    // engine's own statements are finalized, rather than leave the connection open.
    sqlite3_close_v2(std::exchange(m_handle, nullptr));
}

bool Database::execute(QStringView sql)
{
    Statement statement;
    Statement::Step step = Statement::Step::Failed;
    if (statement.prepare(*this, sql))
        while ((step = statement.step()) == Statement::Step::Row) {
        }
    m_lastError = statement.lastError();
    return step == Statement::Step::Done;
}

bool Database::setBusyTimeout(int milliseconds)
{
    if (!m_handle) {
        m_lastError = connectionClosed();
        return false;
    }
    return succeeded(sqlite3_busy_timeout(m_handle, milliseconds), m_handle, m_lastError);
}

bool Database::createFunction(const char* name, int arguments, ScalarFunction function,
                              void* userData)
{
    if (!m_handle) {
        m_lastError = connectionClosed();
        return false;
    }
    // Not deterministic: the search's function keeps what it found, and its answer
    // depends on what it found before. Direct only: no schema object may call it.
    return succeeded(sqlite3_create_function_v2(m_handle, name, arguments,
                                                SQLITE_UTF8 | SQLITE_DIRECTONLY, userData, function,
                                                nullptr, nullptr, nullptr),
                     m_handle, m_lastError);
}

bool Statement::prepare(Database& database, QStringView sql)
{
    finalize();
    if (!database.isOpen()) {
        m_lastError = connectionClosed();
        return false;
    }
    const QByteArray text = sql.toUtf8();
    const char* tail = nullptr;
    if (!succeeded(sqlite3_prepare_v2(database.m_handle, text.constData(), int(text.size()),
                                      &m_statement, &tail),
                   database.m_handle, m_lastError))
        return false;
    const bool more =
        !holdsNoStatement(database.m_handle, tail, int(text.constData() + text.size() - tail));
    if (more || !m_statement) {
        sqlite3_finalize(std::exchange(m_statement, nullptr));
        m_lastError = misuse(more ? QStringLiteral("more than one statement")
                                  : QStringLiteral("no statement"));
        return false;
    }
    m_database = &database;
    m_done = false;
    database.m_statements.append(this);
    return true;
}

void Statement::finalize()
{
    if (m_database)
        std::exchange(m_database, nullptr)->m_statements.removeOne(this);
    sqlite3_finalize(std::exchange(m_statement, nullptr));
}

bool Statement::ready()
{
    if (m_statement)
        return true;
    // A failed prepare or a closed connection has said why already.
    if (!m_lastError.isValid())
        m_lastError = misuse(QStringLiteral("no statement prepared"));
    return false;
}

bool Statement::check(int status)
{
    return succeeded(status, m_database->m_handle, m_lastError);
}

bool Statement::reset()
{
    if (!ready())
        return false;
    // Its answer repeats the last step's failure, which was reported then.
    sqlite3_reset(m_statement);
    m_done = false;
    return check(sqlite3_clear_bindings(m_statement));
}

int Statement::parameterCount() const
{
    return m_statement ? sqlite3_bind_parameter_count(m_statement) : 0;
}

bool Statement::bindAll(const QStringList& values)
{
    if (!ready())
        return false;
    if (values.size() != parameterCount())
        return succeeded(SQLITE_RANGE, nullptr, m_lastError);
    for (int position = 0; position < values.size(); ++position)
        if (!bindText(position + 1, values.at(position)))
            return false;
    return true;
}

bool Statement::bindText(int position, QStringView text)
{
    if (!ready())
        return false;
    if (text.isNull())
        return check(sqlite3_bind_null(m_statement, position));
    const QByteArray utf8 = text.toUtf8();
    return check(sqlite3_bind_text64(m_statement, position, utf8.constData(),
                                     sqlite3_uint64(utf8.size()), SQLITE_TRANSIENT, SQLITE_UTF8));
}

bool Statement::bindPointer(int position, const void* pointer, const char* type)
{
    return ready() && check(sqlite3_bind_pointer(m_statement, position, const_cast<void*>(pointer),
                                                 type, nullptr));
}

bool Statement::bindValue(int position, const QVariant& value)
{
    if (!ready())
        return false;
    switch (typeOf(value)) {
    case Type::Null:
        return check(sqlite3_bind_null(m_statement, position));
    case Type::Integer:
        return check(sqlite3_bind_int64(m_statement, position, value.toLongLong()));
    case Type::Real:
        return check(sqlite3_bind_double(m_statement, position, value.toDouble()));
    case Type::Text:
        return bindText(position, value.toString());
    case Type::Blob: {
        const QByteArray bytes = value.toByteArray();
        return check(sqlite3_bind_blob64(m_statement, position, bytes.constData(),
                                         sqlite3_uint64(bytes.size()), SQLITE_TRANSIENT));
    }
    }
    return false;
}

Statement::Step Statement::step()
{
    if (!ready())
        return Step::Failed;
    // The engine would run the statement again from its start.
    if (m_done)
        return Step::Done;
    const int status = sqlite3_step(m_statement);
    if (!check(status == SQLITE_ROW || status == SQLITE_DONE ? SQLITE_OK : status))
        return Step::Failed;
    m_done = status == SQLITE_DONE;
    return m_done ? Step::Done : Step::Row;
}

int Statement::columnCount() const
{
    return m_statement ? sqlite3_column_count(m_statement) : 0;
}

QString Statement::columnName(int column) const
{
    return m_statement ? QString::fromUtf8(sqlite3_column_name(m_statement, column)) : QString();
}

Type Statement::columnType(int column) const
{
    switch (m_statement ? sqlite3_column_type(m_statement, column) : SQLITE_NULL) {
    case SQLITE_INTEGER:
        return Type::Integer;
    case SQLITE_FLOAT:
        return Type::Real;
    case SQLITE_TEXT:
        return Type::Text;
    case SQLITE_BLOB:
        return Type::Blob;
    default:
        return Type::Null;
    }
}

qint64 Statement::columnInt64(int column) const
{
    return m_statement ? sqlite3_column_int64(m_statement, column) : 0;
}

double Statement::columnDouble(int column) const
{
    return m_statement ? sqlite3_column_double(m_statement, column) : 0;
}

QByteArrayView Statement::columnText(int column) const
{
    if (!m_statement)
        return {};
    // The pointer first, then the size, as the engine asks.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_statement, column));
    return QByteArrayView(text, sqlite3_column_bytes(m_statement, column));
}

QByteArrayView Statement::columnBlob(int column) const
{
    if (!m_statement)
        return {};
    const auto* blob = static_cast<const char*>(sqlite3_column_blob(m_statement, column));
    return QByteArrayView(blob, sqlite3_column_bytes(m_statement, column));
}

} // namespace Sqlite
