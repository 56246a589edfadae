#pragma once

#include "db/sqlite.h"

// Another program's write to the file, through a connection of its own that waits for
// no lock: what the engine said when it failed, else no error.
inline DatabaseError writeAside(const QString& path, const QString& statement)
{
    Sqlite::Database writer;
    if (!writer.open(path) || !writer.execute(statement.toUtf8().constData()))
        return writer.lastError();
    return {};
}
