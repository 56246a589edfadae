#pragma once

#include "db/sqlite.h"

#include <QStringList>

// Another program's write to the file, through a connection of its own that waits for
// no lock: what the engine said when it failed, else no error.
inline DatabaseError writeAside(const QString& path, const QString& statement)
{
    Sqlite::Database writer;
    if (!writer.open(path) || !writer.execute(statement))
        return writer.lastError();
    return {};
}

// A new database file, made by the statements, one after another.
inline DatabaseError makeDatabase(const QString& path, const QStringList& statements)
{
    Sqlite::Database maker;
    if (!maker.open(path, Sqlite::Database::OpenMode::CreateIfMissing))
        return maker.lastError();
    for (const QString& statement : statements)
        if (!maker.execute(statement))
            return maker.lastError();
    return {};
}
