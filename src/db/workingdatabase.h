#pragma once

#include "db/adoconnection.h"
#include "db/adoquery.h"
#include "db/res.h"
#include "db/sayingsearch.h"

#include <QObject>
#include <QString>

#include <memory>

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

    ADOConnection* connection() { return &m_connection; }
    ADOQuery* query() { return &m_query; }
    SayingSearch* search() { return &m_search; }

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
    // Each goes before what it uses. Children of this object all the same, so that
    // they are found in the window's tree.
    ADOConnection m_connection{this};
    ADOQuery m_query{&m_connection, this};
    SayingSearch m_search{&m_connection, &m_query, embeddedSearchTables(), this};
    QString m_errorString;
};
