#pragma once

#include "collection.h"
#include "unihan.h"

#include <QString>

// Writes the sayings, numbered from 1 in the given order, as a new SQLite database
// at path, and the search's tables beside them as a second one at searchPath:
// Unihan's readings of the characters, the simplified forms and the puns.
// Returns an empty string on success, otherwise what went wrong.
QString writeSayingsDatabase(const QString& path, const QString& searchPath,
                             const QList<Saying>& sayings, const Unihan& unihan,
                             const QMap<char32_t, char32_t>& simplified);

// Writes the full list as the database at databasePath gives it (Statements::allSayings)
// to listPath, in the form the result set takes it in at start-up (FullList).
// Returns an empty string on success, otherwise what went wrong.
QString writeFullList(const QString& databasePath, const QString& listPath);
