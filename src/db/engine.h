#pragma once

class QSqlDatabase;
struct sqlite3;

// The SQLite connection behind an open Qt connection, or null for any other driver
// and for an SQLite driver built on another copy of the engine than this program's.
sqlite3* engineHandle(const QSqlDatabase& db);
