#pragma once

#include "db/sqlite.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <optional>

// The full list as the embedded database gives it (Statements::allSayings), written
// by builddb beside that database: the working copy holds exactly these rows when
// it has just been written out, so the result set takes them from where they lie in
// the program instead of reading them through the engine at every start.
//
// Little-endian: a magic, the row and field counts, then each field's name, its
// cells (a kind and eight bytes: the integer, the real, or the offset and size of
// its bytes) and the bytes of its texts and blobs, in row order.
namespace FullList
{
inline constexpr QByteArrayView magic = "VDRLIST1";
inline constexpr qsizetype cellSize = 12;

struct Field {
    QString name;
    QByteArrayView cells; // cellSize bytes a row
    QByteArrayView bytes;
};
struct Decoded {
    int rows = 0;
    QList<Field> fields;
};

// Every row statement gives, read to its end; empty, with error set, when it fails.
QByteArray encode(Sqlite::Statement& statement, QString* error);
// Takes the encoded list apart without copying its bytes; false when it is not one.
bool decode(QByteArrayView encoded, Decoded* decoded);

// Cell row of a decoded field: its kind, and its integer, real, or bytes; none where
// its kind is none or its bytes would reach past the field's.
struct Cell {
    Sqlite::Type kind;
    qint64 integer;
    double real;
    QByteArrayView bytes;
};
std::optional<Cell> cell(const Field& field, int row);
} // namespace FullList
