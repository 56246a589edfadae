#include "db/fulllist.h"

#include <QtEndian>

#include <cstring>

namespace FullList
{
namespace
{

void appendU32(QByteArray& out, quint32 value)
{
    const quint32 little = qToLittleEndian(value);
    out.append(reinterpret_cast<const char*>(&little), sizeof little);
}

void appendU64(QByteArray& out, quint64 value)
{
    const quint64 little = qToLittleEndian(value);
    out.append(reinterpret_cast<const char*>(&little), sizeof little);
}

// Reads forward through the encoded list, failing once anything would run past it.
class Reader
{
public:
    explicit Reader(QByteArrayView data) : m_data(data) {}
    bool u32(quint32* value)
    {
        const QByteArrayView bytes = take(sizeof(quint32));
        if (bytes.size() != qsizetype(sizeof(quint32)))
            return false;
        *value = qFromLittleEndian<quint32>(bytes.data());
        return true;
    }
    QByteArrayView take(qsizetype size)
    {
        if (size < 0 || size > m_data.size() - m_position) {
            m_position = m_data.size() + 1; // every later read fails too
            return {};
        }
        const QByteArrayView bytes = m_data.sliced(m_position, size);
        m_position += size;
        return bytes;
    }
    bool atEnd() const { return m_position == m_data.size(); }

private:
    QByteArrayView m_data;
    qsizetype m_position = 0;
};

} // namespace

QByteArray encode(Sqlite::Statement& statement, QString* error)
{
    const int fieldCount = statement.columnCount();
    QList<QByteArray> cells(fieldCount), bytes(fieldCount);
    quint32 rows = 0;
    for (;;) {
        const Sqlite::Statement::Step step = statement.step();
        if (step == Sqlite::Statement::Step::Done)
            break;
        if (step != Sqlite::Statement::Step::Row) {
            *error = statement.lastError().text();
            return {};
        }
        ++rows;
        for (int field = 0; field < fieldCount; ++field) {
            const Sqlite::Type kind = statement.columnType(field);
            QByteArray& out = cells[field];
            out.append(char(kind));
            out.append(3, '\0');
            switch (kind) {
            case Sqlite::Type::Integer:
                appendU64(out, quint64(statement.columnInt64(field)));
                break;
            case Sqlite::Type::Real: {
                const double real = statement.columnDouble(field);
                quint64 bits = 0;
                std::memcpy(&bits, &real, sizeof bits);
                appendU64(out, bits);
                break;
            }
            case Sqlite::Type::Text:
            case Sqlite::Type::Blob: {
                const QByteArrayView value = kind == Sqlite::Type::Text
                                                 ? statement.columnText(field)
                                                 : statement.columnBlob(field);
                appendU32(out, quint32(bytes[field].size()));
                appendU32(out, quint32(value.size()));
                bytes[field].append(value);
                break;
            }
            case Sqlite::Type::Null:
                appendU64(out, 0);
                break;
            }
        }
    }
    QByteArray encoded(magic.data(), magic.size());
    appendU32(encoded, rows);
    appendU32(encoded, quint32(fieldCount));
    for (int field = 0; field < fieldCount; ++field) {
        const QByteArray name = statement.columnName(field).toUtf8();
        appendU32(encoded, quint32(name.size()));
        encoded.append(name);
        appendU32(encoded, quint32(bytes[field].size()));
        encoded.append(cells[field]);
        encoded.append(bytes[field]);
    }
    return encoded;
}

bool decode(QByteArrayView encoded, Decoded* decoded)
{
    Reader reader(encoded);
    quint32 rows = 0, fields = 0;
    if (reader.take(magic.size()) != magic || !reader.u32(&rows) || !reader.u32(&fields) ||
        rows > quint32(INT_MAX / cellSize))
        return false;
    Decoded result;
    result.rows = int(rows);
    for (quint32 index = 0; index < fields; ++index) {
        quint32 nameSize = 0, bytesSize = 0;
        if (!reader.u32(&nameSize))
            return false;
        Field field;
        const QByteArrayView name = reader.take(nameSize);
        if (!reader.u32(&bytesSize))
            return false;
        field.name = QString::fromUtf8(name);
        field.cells = reader.take(qsizetype(rows) * cellSize);
        field.bytes = reader.take(bytesSize);
        if (field.cells.size() != qsizetype(rows) * cellSize ||
            field.bytes.size() != qsizetype(bytesSize))
            return false;
        result.fields.append(field);
    }
    if (!reader.atEnd())
        return false;
    *decoded = std::move(result);
    return true;
}

std::optional<Cell> cell(const Field& field, int row)
{
    const char* at = field.cells.data() + qsizetype(row) * cellSize;
    if (quint8(at[0]) > quint8(Sqlite::Type::Blob))
        return std::nullopt;
    Cell cell{Sqlite::Type(quint8(at[0])), 0, 0, {}};
    switch (cell.kind) {
    case Sqlite::Type::Integer:
        cell.integer = qint64(qFromLittleEndian<quint64>(at + 4));
        break;
    case Sqlite::Type::Real: {
        const quint64 bits = qFromLittleEndian<quint64>(at + 4);
        std::memcpy(&cell.real, &bits, sizeof bits);
        break;
    }
    case Sqlite::Type::Text:
    case Sqlite::Type::Blob: {
        const quint64 offset = qFromLittleEndian<quint32>(at + 4),
                      size = qFromLittleEndian<quint32>(at + 8);
        if (offset + size > quint64(field.bytes.size()))
            return std::nullopt;
        cell.bytes = field.bytes.sliced(qsizetype(offset), qsizetype(size));
        break;
    }
    case Sqlite::Type::Null:
        break;
    }
    return cell;
}

} // namespace FullList
