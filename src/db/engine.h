#pragma once

class QSqlDatabase;
struct sqlite3;

// The SQLite connection behind an open Qt connection, or null for any other driver.
sqlite3* engineHandle(const QSqlDatabase& db);
