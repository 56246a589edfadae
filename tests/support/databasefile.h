#pragma once

#include "db/sqlite.h"

#include <QFile>

// Another program's write to the file, through a connection of its own that waits for
// no lock: what the engine said when it failed, else no error.
inline DatabaseError writeAside(const QString& path, const QString& statements)
{
    Sqlite::Database writer;
    if (!writer.open(path) || !writer.execute(statements.toUtf8().constData()))
        return writer.lastError();
    return {};
}

// A new database file, made by the statements. The engine never makes a missing file.
inline DatabaseError makeDatabase(const QString& path, const QString& statements)
{
    QFile(path).open(QIODevice::WriteOnly);
    return writeAside(path, statements);
}
