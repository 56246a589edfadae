#pragma once

#include <QList>
#include <QString>

struct Saying {
    QString first;  // the riddle-like image
    QString second; // the punch line
};

struct Collection {
    QList<Saying> sayings;
    QString error; // empty when the collection was read
};

enum class CollectionFormat { Json, Tsv };

// Reads a collection: a JSON array of {"riddle", "answer"} objects, or a TSV file
// with one saying per line, the two halves separated by a tab. Texts are kept
// exactly as supplied, spaces included. An error names the line, entry or offset
// at fault, and then no sayings are returned.
Collection readCollection(const QString& path); // the form follows the file's suffix
Collection parseCollection(const QByteArray& bytes, CollectionFormat format);

// Orders the sayings by the Chinese (PRC) collation of the first half, then the
// second; ties fall back to code points so the order never depends on input order.
void sortForNumbering(QList<Saying>& sayings);
