#pragma once

class QSqlDatabase;
struct sqlite3;

// The SQLite connection behind an open Qt connection, or null for any other driver
// and for an SQLite driver built on another copy of the engine than this program's.
sqlite3* engineHandle(const QSqlDatabase& db);

// The longest LIKE pattern, in bytes, the engine behind an open connection accepts;
// no limit is known for any other driver or a closed connection.
int likePatternLimit(const QSqlDatabase& db);
