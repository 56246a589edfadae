#pragma once

#include <QByteArrayView>
#include <QString>

// Writes the embedded resource of the given type and name (":/TYPE/name", type
// matched without regard to case) to fileName as a new file that only its owner
// can read and write. Fails, leaving no file behind, if the resource is missing,
// the file already exists, or not every byte reached the disk.
bool ExtractResourceToFile(const QString& resourceName, const QString& resourceType,
                           const QString& fileName, QString* errorString = nullptr);

// Writes the sayings database the build embeds (resource "_" of type "MDB") to
// fileName, as ExtractResourceToFile does.
bool writeEmbeddedDatabase(const QString& fileName, QString* errorString = nullptr);

// The search's tables the build embeds (resource "search" of type "MDB"), as a
// database file's bytes, where they lie in the program; empty when missing.
QByteArrayView embeddedSearchTables();

// The full list of the embedded sayings database (resource "list" of type "MDB", in
// FullList's form), where it lies in the program; empty when missing.
QByteArrayView embeddedFullList();
