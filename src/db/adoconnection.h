#pragma once

#include "db/databaseerror.h"
#include "db/sqlite.h"

#include <QObject>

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
    bool isOpen() const { return m_database.isOpen(); }
    DatabaseError lastError() const { return m_lastError; }

    // Prepares the caller's own statement, opening the connection first if need be;
    // false, with lastError(), when either fails. A statement prepares in microseconds,
    // against milliseconds for any read of the collection, so none is kept here.
    bool prepare(Sqlite::Statement& statement, QStringView sql);

    // A function for the connection's SQL, there at every open from now on.
    bool addFunction(const char* name, int arguments, Sqlite::Database::ScalarFunction function,
                     void* userData = nullptr);

Q_SIGNALS:
    void aboutToClose();

private:
    struct Function {
        const char* name;
        int arguments;
        Sqlite::Database::ScalarFunction function;
        void* userData;
    };

    QString m_path;
    Sqlite::Database m_database;
    QList<Function> m_functions;
    DatabaseError m_lastError;
};
