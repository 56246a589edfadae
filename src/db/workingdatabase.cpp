#include "db/workingdatabase.h"

#include "db/res.h"
#include "db/workingcopy.h"

WorkingDatabase::WorkingDatabase(QObject* parent)
    : QObject(parent), m_workingCopy(std::make_unique<WorkingCopy>())
{
}

// Destroyed without a release, it still leaves nothing behind.
WorkingDatabase::~WorkingDatabase()
{
    release();
}

bool WorkingDatabase::deploy()
{
    if (!m_workingCopy->create()) {
        m_errorString = m_workingCopy->errorString();
        return false;
    }
    if (!writeEmbeddedDatabase(WorkingDatabasePath(), &m_errorString))
        return false;
    m_connection.setDatabasePath(WorkingDatabasePath());
    // The copy holds just what the list built with it holds, until the first edit.
    m_query.takeNextFullListFrom(embeddedFullList());
    m_errorString.clear();
    return true;
}

void WorkingDatabase::release()
{
    // Closed first, because Windows refuses to delete a file that is still open.
    m_connection.close();
    m_workingCopy->remove();
}

QString WorkingDatabase::WorkingDatabasePath() const
{
    return m_workingCopy->databasePath();
}
