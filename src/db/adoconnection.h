#pragma once

#include "db/databaseerror.h"
#include "db/sqlite.h"

#include <QHash>
#include <QObject>

#include <memory>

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

    // The statement for this text, prepared at its first use on this open connection
    // and kept until the connection closes; handed out reset, with nothing bound.
    // Null, with lastError(), when the connection fails to open or the text to
    // prepare. One user at a time: whoever steps it resets it when done.
    Sqlite::Statement* statement(QStringView sql);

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
    QHash<QString, std::shared_ptr<Sqlite::Statement>> m_statements;
    QList<Function> m_functions;
    DatabaseError m_lastError;
};
