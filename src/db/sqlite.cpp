#include "db/sqlite.h"

#include <sqlite3.h>

#include <utility>

namespace Sqlite
{

bool Database::open(const QString& path, Mode mode)
{
    close();
    // No SQLITE_OPEN_CREATE: the engine would otherwise make an empty database.
    const int flags = mode == Mode::ReadOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE;
    const int status = sqlite3_open_v2(path.toUtf8().constData(), &m_handle, flags, nullptr);
    if (m_handle)
        sqlite3_extended_result_codes(m_handle, 1);
    if (status != SQLITE_OK) {
        fail(status);
        close();
        return false;
    }
    m_lastError = {};
    return true;
}

void Database::close()
{
    if (m_handle)
        sqlite3_close(std::exchange(m_handle, nullptr));
}

bool Database::execute(const char* sql)
{
    const int status = sqlite3_exec(m_handle, sql, nullptr, nullptr, nullptr);
    return status == SQLITE_OK || fail(status);
}

void Database::setBusyTimeout(int milliseconds)
{
    sqlite3_busy_timeout(m_handle, milliseconds);
}

bool Database::createFunction(const char* name, int arguments, ScalarFunction function,
                              void* userData)
{
    const int status =
        sqlite3_create_function_v2(m_handle, name, arguments, SQLITE_UTF8 | SQLITE_DETERMINISTIC,
                                   userData, function, nullptr, nullptr, nullptr);
    return status == SQLITE_OK || fail(status);
}

bool Database::fail(int code)
{
    // Without a handle the engine could not even allocate one; its text for the
    // code is all there is.
    m_lastError = DatabaseError(
        code, QString::fromUtf8(m_handle ? sqlite3_errmsg(m_handle) : sqlite3_errstr(code)));
    return false;
}

Statement::~Statement()
{
    finalize();
}

bool Statement::prepare(Database& database, QStringView sql)
{
    finalize();
    m_handle = database.handle();
    if (!m_handle) {
        m_lastError =
            DatabaseError(SQLITE_MISUSE, QString::fromUtf8(sqlite3_errstr(SQLITE_MISUSE)));
        return false;
    }
    const QByteArray text = sql.toUtf8();
    const int status = sqlite3_prepare_v3(m_handle, text.constData(), int(text.size()),
                                          SQLITE_PREPARE_PERSISTENT, &m_statement, nullptr);
    return status == SQLITE_OK || fail(status);
}

void Statement::finalize()
{
    if (m_statement)
        sqlite3_finalize(std::exchange(m_statement, nullptr));
}

void Statement::reset()
{
    // Its answer repeats the last step's failure, which was reported then.
    sqlite3_reset(m_statement);
    sqlite3_clear_bindings(m_statement);
    m_lastError = {};
}

int Statement::parameterCount() const
{
    return sqlite3_bind_parameter_count(m_statement);
}

bool Statement::bindAll(const QStringList& values)
{
    if (values.size() != parameterCount()) {
        m_lastError = DatabaseError(SQLITE_RANGE, QString::fromUtf8(sqlite3_errstr(SQLITE_RANGE)));
        return false;
    }
    for (int position = 0; position < values.size(); ++position)
        if (!bindText(position + 1, values.at(position)))
            return false;
    return true;
}

bool Statement::bindText(int position, QStringView text)
{
    int status;
    if (text.isNull()) {
        status = sqlite3_bind_null(m_statement, position);
    } else {
        const QByteArray utf8 = text.toUtf8();
        status = sqlite3_bind_text64(m_statement, position, utf8.constData(),
                                     sqlite3_uint64(utf8.size()), SQLITE_TRANSIENT, SQLITE_UTF8);
    }
    return status == SQLITE_OK || fail(status);
}

bool Statement::bindInteger(int position, qint64 value)
{
    const int status = sqlite3_bind_int64(m_statement, position, value);
    return status == SQLITE_OK || fail(status);
}

bool Statement::bindPointer(int position, const void* pointer, const char* type)
{
    const int status =
        sqlite3_bind_pointer(m_statement, position, const_cast<void*>(pointer), type, nullptr);
    return status == SQLITE_OK || fail(status);
}

bool Statement::bindValue(int position, const QVariant& value)
{
    int status;
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Bool:
        return bindInteger(position, value.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        status = sqlite3_bind_double(m_statement, position, value.toDouble());
        break;
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        status = sqlite3_bind_blob64(m_statement, position, bytes.constData(),
                                     sqlite3_uint64(bytes.size()), SQLITE_TRANSIENT);
        break;
    }
    default:
        return bindText(position, value.isNull() ? QString() : value.toString());
    }
    return status == SQLITE_OK || fail(status);
}

Statement::Step Statement::step()
{
    switch (const int status = sqlite3_step(m_statement)) {
    case SQLITE_ROW:
        return Step::Row;
    case SQLITE_DONE:
        return Step::Done;
    default:
        fail(status);
        return Step::Failed;
    }
}

int Statement::columnCount() const
{
    return sqlite3_column_count(m_statement);
}

QString Statement::columnName(int column) const
{
    return QString::fromUtf8(sqlite3_column_name(m_statement, column));
}

Statement::Type Statement::columnType(int column) const
{
    switch (sqlite3_column_type(m_statement, column)) {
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
    return sqlite3_column_int64(m_statement, column);
}

double Statement::columnDouble(int column) const
{
    return sqlite3_column_double(m_statement, column);
}

QByteArrayView Statement::columnText(int column) const
{
    // The pointer first, then the size, as the engine asks.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_statement, column));
    return QByteArrayView(text, sqlite3_column_bytes(m_statement, column));
}

QByteArrayView Statement::columnBlob(int column) const
{
    const auto* blob = static_cast<const char*>(sqlite3_column_blob(m_statement, column));
    return QByteArrayView(blob, sqlite3_column_bytes(m_statement, column));
}

bool Statement::fail(int code)
{
    // The connection's message belongs to its last call, which was this one.
    m_lastError = DatabaseError(
        code, QString::fromUtf8(m_handle ? sqlite3_errmsg(m_handle) : sqlite3_errstr(code)));
    return false;
}

} // namespace Sqlite
