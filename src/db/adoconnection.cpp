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
    // The file lies in memory already, in the system's cache; a page cache of the
    // engine's own would only hold a second copy of it. A scan reads the pages again
    // for about what copying them from that cache costs.
    bool ready =
        m_database.setBusyTimeout(busyTimeoutMs) && m_database.execute(u"PRAGMA cache_size=-64");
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
