#pragma once

#include <QObject>
#include <QString>

#include <memory>

class ADOConnection;
class ADOQuery;
class SayingSearch;
class WorkingCopy;

// The run's working database: the embedded one written out into the run's own
// working copy, the connection pointed at it, and the result set over that
// connection. The window is handed the connection and the result set ready for
// their first query, and never sees where or how the file lives.
class WorkingDatabase : public QObject
{
    Q_OBJECT
public:
    explicit WorkingDatabase(QObject* parent = nullptr);
    ~WorkingDatabase() override;

    ADOConnection* connection() const { return m_connection; }
    ADOQuery* query() const { return m_query; }
    SayingSearch* search() const { return m_search; }

    // Makes the working copy, writes the embedded database into it and points the
    // connection at it; false, with errorString(), when any step fails.
    bool deploy();
    // Closes the connection, which closes the result set, and removes the working
    // copy. Reports nothing.
    void release();

    QString WorkingDatabasePath() const; // empty until deployed
    QString errorString() const { return m_errorString; }

private:
    std::unique_ptr<WorkingCopy> m_workingCopy;
    ADOConnection* m_connection;
    ADOQuery* m_query;
    SayingSearch* m_search;
    QString m_errorString;
};
