#pragma once

#include "collection.h"
#include "unihan.h"

#include <QString>

// Writes the sayings, numbered from 1 in the given order, as a new SQLite database
// at path, with Unihan's readings of the characters they use and the simplified forms.
// Returns an empty string on success, otherwise what went wrong.
QString writeSayingsDatabase(const QString& path, const QList<Saying>& sayings,
                             const Unihan& unihan, const QMap<char32_t, char32_t>& simplified);
