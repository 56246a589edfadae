#include "db/adoquery.h"

#include "db/adoconnection.h"
#include "db/fulllist.h"
#include "db/statements.h"

#include <algorithm>
#include <climits>

ADOQuery::ADOQuery(ADOConnection* connection, QObject* parent)
    : QObject(parent), m_connection(connection)
{
    connect(connection, &ADOConnection::aboutToClose, this, &ADOQuery::close);
}

ADOQuery::~ADOQuery() = default;

bool ADOQuery::openAllSayings()
{
    return openRows(Statements::allSayings, {}, true);
}

bool ADOQuery::showAllSayings()
{
    // Only this result set writes to the database, and an edit lets go of the kept
    // rows: they are what a new read would give.
    if (heldAllSayings() == &m_fields) {
        showRows(m_fields, m_rows); // shared, not copied
    } else if (m_allSayings) {
        const int rows = int(m_allSayings->isEmpty() ? 0 : m_allSayings->first().cells.size());
        showRows(*std::exchange(m_allSayings, std::nullopt), rows);
    } else {
        return openAllSayings();
    }
    m_showsAllSayings = true;
    return true;
}

const QList<ADOQuery::Field>* ADOQuery::heldAllSayings() const
{
    if (m_showsAllSayings)
        return &m_fields;
    return m_allSayings ? &*m_allSayings : nullptr;
}

void ADOQuery::keepAllSayings()
{
    if (m_showsAllSayings)
        m_allSayings = m_fields; // shared, not copied
}

bool ADOQuery::showSayings(const QList<qint64>& keys)
{
    const QList<Field>* all = heldAllSayings();
    if (!all)
        return false;
    qsizetype keyField = -1;
    for (qsizetype index = 0; index < all->size() && keyField < 0; ++index)
        if (all->at(index).name == Statements::keyField)
            keyField = index;
    if (keyField < 0)
        return false;
    // The full list is in key order: each key is found by halving.
    const QList<Cell>& keyCells = all->at(keyField).cells;
    QList<qsizetype> rows;
    rows.reserve(keys.size());
    for (const qint64 key : keys) {
        const auto found =
            std::lower_bound(keyCells.begin(), keyCells.end(), key,
                             [](const Cell& cell, qint64 wanted) { return cell.integer < wanted; });
        if (found == keyCells.end() || found->kind != Sqlite::Type::Integer ||
            found->integer != key)
            return false; // not a key of the list: the caller reads them instead
        rows.append(found - keyCells.begin());
    }
    QList<Field> fields;
    for (const Field& from : *all) {
        Field& field = fields.emplace_back(Field{from.name, {}, {}});
        field.cells.reserve(rows.size());
        for (const qsizetype row : std::as_const(rows)) {
            Cell& cell = field.cells.emplace_back(from.cells.at(row));
            if (cell.kind == Sqlite::Type::Text || cell.kind == Sqlite::Type::Blob)
                setBytes(field, cell, QByteArrayView(from.bytes).sliced(cell.offset, cell.size));
        }
    }
    keepAllSayings();
    showRows(std::move(fields), int(rows.size()));
    m_showsAllSayings = false;
    return true;
}

bool ADOQuery::open(QStringView statement, const QStringList& parameters)
{
    return openRows(statement, parameters, false);
}

bool ADOQuery::openRows(QStringView statement, const QStringList& parameters, bool allSayings)
{
    if (const QByteArrayView written = std::exchange(m_writtenFullList, {});
        allSayings && !written.isEmpty())
        if (const std::optional<bool> opened = openWrittenFullList(written))
            return *opened;
    QList<Field> fields;
    int read = 0;
    Sqlite::Statement query;
    // Whatever is typed travels as bound parameters and stays text.
    if (!m_connection->prepare(query, statement)) {
        m_lastError = m_connection->lastError();
    } else if (!query.bindAll(parameters)) {
        m_lastError = query.lastError();
    } else {
        for (int field = 0; field < query.columnCount(); ++field)
            fields.append(Field{query.columnName(field), {}, {}});
        readRows(query, fields, read);
        m_lastError = query.lastError();
    }
    if (m_lastError.isValid()) {
        close();
        return false;
    }
    if (allSayings)
        m_allSayings.reset();
    else
        keepAllSayings();
    showRows(std::move(fields), read);
    m_showsAllSayings = allSayings;
    return true;
}

std::optional<bool> ADOQuery::openWrittenFullList(QByteArrayView encoded)
{
    FullList::Decoded list;
    if (!FullList::decode(encoded, &list))
        return std::nullopt;
    QList<Field> fields;
    for (const FullList::Field& from : std::as_const(list.fields)) {
        // The texts stay where they lie; an edit copies its field's bytes first.
        Field& field = fields.emplace_back(
            Field{from.name, {}, QByteArray::fromRawData(from.bytes.data(), from.bytes.size())});
        field.cells.resize(list.rows);
        for (int row = 0; row < list.rows; ++row) {
            const std::optional<FullList::Cell> read = FullList::cell(from, row);
            if (!read)
                return std::nullopt;
            const FullList::Cell& value = *read;
            Cell& cell = field.cells[row];
            cell.kind = value.kind;
            switch (value.kind) {
            case Sqlite::Type::Integer:
                cell.integer = value.integer;
                break;
            case Sqlite::Type::Real:
                cell.real = value.real;
                break;
            case Sqlite::Type::Text:
            case Sqlite::Type::Blob:
                cell.offset = value.bytes.data() - from.bytes.data();
                cell.size = qint32(value.bytes.size());
                break;
            case Sqlite::Type::Null:
                break;
            }
        }
    }
    // The count still comes from the database: a copy the engine cannot open fails
    // here as a read would, and one that holds other rows is read instead.
    const std::optional<int> counted = countRows(Statements::countAllSayings, {});
    if (!counted) {
        close();
        return false;
    }
    if (*counted != list.rows)
        return std::nullopt;
    m_allSayings.reset();
    showRows(std::move(fields), list.rows);
    m_showsAllSayings = true;
    return true;
}

std::optional<int> ADOQuery::countRows(QStringView statement, const QStringList& parameters)
{
    Sqlite::Statement count;
    if (!m_connection->prepare(count, statement)) {
        m_lastError = m_connection->lastError();
        return std::nullopt;
    }
    if (count.bindAll(parameters) && count.step() == Sqlite::Statement::Step::Row)
        return int(count.columnInt64(0));
    m_lastError = count.lastError();
    return std::nullopt;
}

void ADOQuery::readRows(Sqlite::Statement& statement, QList<Field>& fields, int& rows)
{
    for (;;) {
        if (statement.step() != Sqlite::Statement::Step::Row)
            return;
        ++rows;
        for (int index = 0; index < fields.size(); ++index) {
            Field& field = fields[index];
            Cell& cell = field.cells.emplace_back();
            cell.kind = statement.columnType(index);
            switch (cell.kind) {
            case Sqlite::Type::Integer:
                cell.integer = statement.columnInt64(index);
                break;
            case Sqlite::Type::Real:
                cell.real = statement.columnDouble(index);
                break;
            case Sqlite::Type::Text:
                setBytes(field, cell, statement.columnText(index));
                break;
            case Sqlite::Type::Blob:
                setBytes(field, cell, statement.columnBlob(index));
                break;
            case Sqlite::Type::Null:
                break;
            }
        }
    }
}

void ADOQuery::setCell(Field& field, Cell& cell, const QVariant& value)
{
    // Kept as the engine keeps what post() bound. An edit leaves the old bytes behind
    // in the buffer; edits are few.
    cell = Cell();
    cell.kind = Sqlite::typeOf(value);
    switch (cell.kind) {
    case Sqlite::Type::Integer:
        cell.integer = value.toLongLong();
        break;
    case Sqlite::Type::Real:
        cell.real = value.toDouble();
        break;
    case Sqlite::Type::Text:
        setBytes(field, cell, value.toString().toUtf8());
        break;
    case Sqlite::Type::Blob:
        setBytes(field, cell, value.toByteArray());
        break;
    case Sqlite::Type::Null:
        break;
    }
}

void ADOQuery::setBytes(Field& field, Cell& cell, QByteArrayView bytes)
{
    cell.offset = field.bytes.size();
    cell.size = qint32(bytes.size());
    field.bytes.append(bytes);
}

void ADOQuery::showRows(QList<Field> fields, int rows)
{
    // The old rows give way to the new in one step: one reset for the grid, not two.
    Q_EMIT aboutToReset();
    m_fields = std::move(fields);
    m_rows = rows;
    m_active = true;
    m_current = m_rows == 0 ? -1 : 0;
    m_lastError = {};
    Q_EMIT reset();
    Q_EMIT currentRowChanged(m_current);
}

bool ADOQuery::hasCell(int row, int field) const
{
    return row >= 0 && row < m_rows && field >= 0 && field < fieldCount();
}

void ADOQuery::close()
{
    m_showsAllSayings = false;
    m_allSayings.reset();
    if (!m_active)
        return;
    Q_EMIT aboutToReset();
    m_active = false;
    m_fields.clear();
    m_rows = 0;
    m_current = -1;
    Q_EMIT reset();
}

QString ADOQuery::fieldName(int field) const
{
    return field >= 0 && field < m_fields.size() ? m_fields.at(field).name : QString();
}

QVariant ADOQuery::value(int row, int field) const
{
    if (!hasCell(row, field))
        return {};
    const Field& column = m_fields.at(field);
    const Cell& cell = column.cells.at(row);
    switch (cell.kind) {
    case Sqlite::Type::Integer:
        return QVariant(qlonglong(cell.integer));
    case Sqlite::Type::Real:
        return QVariant(cell.real);
    case Sqlite::Type::Text:
        return QVariant(QString::fromUtf8(column.bytes.constData() + cell.offset, cell.size));
    case Sqlite::Type::Blob:
        return QVariant(QByteArray(column.bytes.constData() + cell.offset, cell.size));
    case Sqlite::Type::Null:
        break;
    }
    // A null text: a NULL is no text to show, and an invalid value says there is no cell.
    return QVariant(QMetaType::fromType<QString>());
}

QString ADOQuery::text(int row, int field) const
{
    if (!hasCell(row, field))
        return {};
    const Field& column = m_fields.at(field);
    const Cell& cell = column.cells.at(row);
    if (cell.kind == Sqlite::Type::Text)
        return QString::fromUtf8(column.bytes.constData() + cell.offset, cell.size);
    return cell.kind == Sqlite::Type::Null ? QString() : value(row, field).toString();
}

void ADOQuery::setCurrentRow(int row)
{
    if (m_rows == 0)
        return;
    row = std::clamp(row, 0, m_rows - 1);
    if (row == m_current)
        return;
    m_current = row;
    Q_EMIT currentRowChanged(m_current);
}

void ADOQuery::moveBy(int distance)
{
    // Only kept within int here: setCurrentRow keeps it within the rows.
    if (m_current >= 0)
        setCurrentRow(
            int(std::clamp(qint64(m_current) + distance, qint64(INT_MIN), qint64(INT_MAX))));
}

QString ADOQuery::fieldText(int field) const
{
    return text(m_current, field);
}

bool ADOQuery::post(int row, int field, const QVariant& value)
{
    int key = -1;
    for (int index = 0; index < m_fields.size() && key < 0; ++index)
        if (m_fields.at(index).name == Statements::keyField)
            key = index;
    if (!m_active || !hasCell(row, field) || key < 0) {
        m_lastError = Sqlite::misuse(QStringLiteral("该记录不能修改"));
        return false;
    }
    // The field's name comes from the result itself, never from what the user typed.
    QString name = m_fields.at(field).name;
    name.replace(QLatin1Char('"'), QLatin1String("\"\""));
    Sqlite::Statement update;
    if (!m_connection->prepare(update, Statements::updateField.toString().arg(
                                           QLatin1Char('"') + name + QLatin1Char('"')))) {
        m_lastError = m_connection->lastError();
        return false;
    }
    if (!update.bindValue(1, value) || !update.bindValue(2, this->value(row, key)) ||
        update.step() != Sqlite::Statement::Step::Done) {
        m_lastError = update.lastError();
        return false;
    }
    setCell(m_fields[field], m_fields[field].cells[row], value);
    m_allSayings.reset(); // it may hold the old value
    Q_EMIT valueChanged(row, field);
    return true;
}
