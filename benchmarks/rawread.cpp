/*
 * Runs SQL on a read-only SQLite connection and copies the values into local buffers, returning
 * only the row count. Each distinct statement text is prepared once and kept with its connection,
 * so later reads just bind, step and reset it. A connection must be opened before the first read;
 * opening again drops the old one with its statements.
 */
#include "rawread.h"

#include <sqlite3.h>

#include <QHash>

#include <string>
#include <vector>

struct RawReader::Engine {
    sqlite3* handle = nullptr;
    QHash<QString, sqlite3_stmt*> statements;

    ~Engine()
    {
        // Statements go first, for sqlite3_close refuses to close a connection that still has any.
        for (sqlite3_stmt* statement : std::as_const(statements))
            sqlite3_finalize(statement);
        sqlite3_close(handle);
    }
};

RawReader::RawReader() : m_engine(std::make_unique<Engine>()) {}

RawReader::~RawReader() = default;

bool RawReader::open(const QString& path)
{
    m_engine = std::make_unique<Engine>();
    return sqlite3_open_v2(path.toUtf8().constData(), &m_engine->handle, SQLITE_OPEN_READONLY,
                           nullptr) == SQLITE_OK;
}

int RawReader::read(QStringView statement, const QStringList& parameters)
{
    // A reference into the hash, so preparing fills the cached entry; after a failure it stays
    // null and the next read tries again.
    sqlite3_stmt*& prepared = m_engine->statements[statement.toString()];
    if (!prepared) {
        const QByteArray sql = statement.toUtf8();
        if (sqlite3_prepare_v3(m_engine->handle, sql.constData(), int(sql.size()),
                               SQLITE_PREPARE_PERSISTENT, &prepared, nullptr) != SQLITE_OK)
            return -1;
    }
    for (int position = 0; position < parameters.size(); ++position) {
        const QByteArray value = parameters.at(position).toUtf8();
        // SQLite counts parameters from 1. The bytes die with this pass, so SQLITE_TRANSIENT makes
        // it take a copy.
        sqlite3_bind_text64(prepared, position + 1, value.constData(), sqlite3_uint64(value.size()),
                            SQLITE_TRANSIENT, SQLITE_UTF8);
    }
    // What a program keeps of the rows: the numbers, and the text's bytes end to end
    // with where each value starts.
    std::vector<sqlite3_int64> numbers;
    std::vector<size_t> starts;
    std::string text;
    const int columns = sqlite3_column_count(prepared);
    int rows = 0;
    int status;
    while ((status = sqlite3_step(prepared)) == SQLITE_ROW) {
        ++rows;
        for (int column = 0; column < columns; ++column) {
            if (sqlite3_column_type(prepared, column) == SQLITE_INTEGER) {
                numbers.push_back(sqlite3_column_int64(prepared, column));
            } else {
                const auto* bytes =
                    reinterpret_cast<const char*>(sqlite3_column_text(prepared, column));
                // A NULL gets a start but no bytes: "ab", NULL, "c" give 0, 2, 2.
                starts.push_back(text.size());
                if (bytes)
                    text.append(bytes, size_t(sqlite3_column_bytes(prepared, column)));
            }
        }
    }
    sqlite3_reset(prepared);
    // Bindings survive a reset, so they are cleared separately.
    sqlite3_clear_bindings(prepared);
    return status == SQLITE_DONE ? rows : -1;
}
