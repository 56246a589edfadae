#pragma once

#include <QObject>
#include <QSqlDatabase>
#include <QSqlError>

// The program's connection to its working database. Setting the path is all the
// set-up there is: the connection opens itself at the first query.
class ADOConnection : public QObject
{
    Q_OBJECT
public:
    explicit ADOConnection(QObject* parent = nullptr);
    ~ADOConnection() override;

    void setDatabasePath(const QString& path);

    // Opens the existing file read-write; a missing file is an error, never a new database.
    bool open();
    void close();
    bool isOpen() const;

    QSqlDatabase database() const;
    QSqlError lastError() const { return m_lastError; }

Q_SIGNALS:
    void aboutToClose();

private:
    QString m_connectionName;
    QString m_path;
    QSqlError m_lastError;
};
