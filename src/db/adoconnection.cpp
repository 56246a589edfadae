#include "db/adoconnection.h"

#include <QSqlQuery>
#include <QUrl>
#include <QUuid>

ADOConnection::ADOConnection(QObject* parent)
    : QObject(parent),
      // Two windows in one process each need their own connection.
      m_connectionName(QStringLiteral("vendarro-") +
                       QUuid::createUuid().toString(QUuid::WithoutBraces))
{
}

ADOConnection::~ADOConnection()
{
    close();
    QSqlDatabase::removeDatabase(m_connectionName);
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
        m_lastError =
            QSqlError(QString(), QStringLiteral("未设置数据库文件"), QSqlError::ConnectionError);
        return false;
    }
    QSqlDatabase db = QSqlDatabase::contains(m_connectionName)
                          ? QSqlDatabase::database(m_connectionName, false)
                          : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
    // mode=rw: SQLite would otherwise quietly create an empty database at a missing path.
    QUrl uri = QUrl::fromLocalFile(m_path);
    uri.setQuery(QStringLiteral("mode=rw"));
    db.setDatabaseName(uri.toString(QUrl::FullyEncoded));
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI"));
    if (!db.open()) {
        m_lastError = db.lastError();
        return false;
    }
    // The file lies in memory already, in the system's cache; a page cache of the
    // engine's own would only hold a second copy of it. A scan reads the pages again
    // for about what copying them from that cache costs.
    QSqlQuery(db).exec(QStringLiteral("PRAGMA cache_size=-64"));
    m_lastError = QSqlError();
    return true;
}

void ADOConnection::close()
{
    if (!isOpen())
        return;
    Q_EMIT aboutToClose();
    QSqlDatabase::database(m_connectionName, false).close();
}

bool ADOConnection::isOpen() const
{
    return QSqlDatabase::contains(m_connectionName) &&
           QSqlDatabase::database(m_connectionName, false).isOpen();
}

QSqlDatabase ADOConnection::database() const
{
    return QSqlDatabase::database(m_connectionName, false);
}
