#include "db/adoconnection.h"

namespace
{
// As long as a statement waits for another connection's lock before it fails.
constexpr int busyTimeoutMs = 5000;
} // namespace

ADOConnection::ADOConnection(QObject* parent) : QObject(parent) {}

ADOConnection::~ADOConnection()
{
    close();
}

void ADOConnection::setDatabasePath(const QString& path)
{
    close();
    m_path = path;
}

bool ADOConnection::open()
{
    if (isOpen())
        return true;
    if (m_path.isEmpty()) {
        m_lastError = Sqlite::cannotOpen(QStringLiteral("未设置数据库文件"));
        return false;
    }
    if (!m_database.open(m_path)) {
        m_lastError = m_database.lastError();
        return false;
    }
    // The engine's own page cache (2 MiB by default) holds the whole sayings file: every
    // search and 刷新 scans it all, and reading the pages again from the system's cache
    // for each made 刷新 a tenth slower, for half a MiB less.
    bool ready = m_database.setBusyTimeout(busyTimeoutMs);
    for (const Function& function : std::as_const(m_functions))
        ready = ready && m_database.createFunction(function.name, function.arguments,
                                                   function.function, function.userData);
    if (!ready) {
        m_lastError = m_database.lastError();
        m_database.close();
        return false;
    }
    m_lastError = {};
    return true;
}

void ADOConnection::close()
{
    if (!isOpen())
        return;
    Q_EMIT aboutToClose();
    m_database.close();
}

bool ADOConnection::prepare(Sqlite::Statement& statement, QStringView sql)
{
    if (!open())
        return false;
    m_lastError = statement.prepare(m_database, sql) ? DatabaseError() : statement.lastError();
    return !m_lastError.isValid();
}

bool ADOConnection::addFunction(const char* name, int arguments,
                                Sqlite::Database::ScalarFunction function, void* userData)
{
    m_functions.append(Function{name, arguments, function, userData});
    if (isOpen() && !m_database.createFunction(name, arguments, function, userData)) {
        m_lastError = m_database.lastError();
        return false;
    }
    return true;
}
