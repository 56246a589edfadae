#include "db/adoquery.h"

#include "db/adoconnection.h"
#include "db/statements.h"

#include <QSqlDriver>
#include <QSqlQuery>
#include <QSqlRecord>

#include <climits>

ADOQuery::ADOQuery(ADOConnection* connection, QObject* parent)
    : QObject(parent), m_connection(connection)
{
    connect(connection, &ADOConnection::aboutToClose, this, &ADOQuery::close);
}

ADOQuery::~ADOQuery() = default;

bool ADOQuery::openAllSayings()
{
    return open(Statements::allSayings);
}

bool ADOQuery::openMatching(const QString& keyword)
{
    // The keyword travels as a bound parameter: whatever is typed stays text.
    const QString pattern = QLatin1Char('%') + keyword + QLatin1Char('%');
    return open(pattern.toUtf8().size() > Statements::likePatternLimit
                    ? Statements::matchingLongKeyword
                    : Statements::matchingSayings,
                pattern);
}

bool ADOQuery::open(QStringView statement, const QString& pattern)
{
    const int firstRows = std::exchange(m_firstRows, -1);
    // A statement still part-way through its rows would hold the old result open.
    m_pending.reset();
    QList<Field> fields;
    int read = 0;
    std::optional<int> counted;
    std::unique_ptr<QSqlQuery> query = execute(statement, pattern);
    if (query) {
        const QSqlRecord record = query->record();
        for (int field = 0; field < record.count(); ++field)
            fields.append(Field{record.fieldName(field), {}, {}, {}});
        const bool done = readRows(*query, firstRows, fields, read);
        if (query->lastError().isValid())
            m_lastError = query->lastError();
        // Counted while the statement is still open, so both see the same rows.
        else if (done)
            counted = read;
        else
            counted = countRows(statement, pattern);
    }
    if (!counted) {
        close();
        return false;
    }
    if (read == *counted)
        query.reset();
    showRows(std::move(fields), read, *counted, std::move(query));
    return true;
}

std::unique_ptr<QSqlQuery> ADOQuery::execute(QStringView statement, const QString& pattern)
{
    if (!m_connection->open()) {
        m_lastError = m_connection->lastError();
        return nullptr;
    }
    auto query = std::make_unique<QSqlQuery>(m_connection->database());
    query->setForwardOnly(true);
    bool ok = query->prepare(statement.toString());
    if (ok && !pattern.isNull())
        query->bindValue(QStringLiteral(":keyword"), pattern);
    if (!ok || !query->exec()) {
        m_lastError = query->lastError();
        return nullptr;
    }
    return query;
}

std::optional<int> ADOQuery::countRows(QStringView statement, const QString& pattern)
{
    std::unique_ptr<QSqlQuery> count =
        execute(QStringLiteral("select count(*) from (%1)").arg(statement), pattern);
    if (!count)
        return std::nullopt;
    if (!count->next()) {
        m_lastError = count->lastError();
        return std::nullopt;
    }
    return count->value(0).toInt();
}

bool ADOQuery::readRows(QSqlQuery& query, int limit, QList<Field>& fields, int& rows)
{
    for (int batch = 0; batch != limit; ++batch) {
        if (!query.next())
            return true;
        ++rows;
        for (int index = 0; index < fields.size(); ++index)
            setCell(fields[index], fields[index].cells.emplace_back(), query.value(index));
    }
    return false;
}

void ADOQuery::setCell(Field& field, Cell& cell, const QVariant& value)
{
    // An edit leaves the old text behind in the buffer; edits are few.
    cell = Cell();
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        cell.kind = Cell::Integer;
        cell.integer = value.toLongLong();
        return;
    case QMetaType::Double:
        cell.kind = Cell::Real;
        cell.real = value.toDouble();
        return;
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        cell.kind = Cell::Blob;
        cell.offset = field.blobs.size();
        cell.size = qint32(bytes.size());
        field.blobs.append(bytes);
        return;
    }
    default:
        break;
    }
    if (value.isNull())
        return;
    const QString text = value.toString();
    cell.kind = Cell::Text;
    cell.offset = field.text.size();
    cell.size = qint32(text.size());
    field.text.append(text);
}

void ADOQuery::showRows(QList<Field> fields, int read, int counted,
                        std::unique_ptr<QSqlQuery> pending)
{
    // The old rows give way to the new in one step: one reset for the grid, not two.
    Q_EMIT aboutToReset();
    m_fields = std::move(fields);
    m_rows = counted;
    m_read = read;
    m_pending = std::move(pending);
    m_active = true;
    m_current = m_rows == 0 ? -1 : 0;
    m_lastError = QSqlError();
    Q_EMIT reset();
    Q_EMIT currentRowChanged(m_current);
    if (!m_pending)
        Q_EMIT completed();
}

void ADOQuery::fetchAll()
{
    if (!m_pending)
        return;
    std::unique_ptr<QSqlQuery> query = std::move(m_pending);
    // Room for every counted row at once, and for text as long as the first rows'
    // with a quarter to spare, rather than growing step by step.
    for (Field& field : m_fields) {
        field.cells.reserve(m_rows);
        if (m_read > 0)
            field.text.reserve(field.text.size() / m_read * m_rows * 5 / 4);
    }
    readRows(*query, -1, m_fields, m_read);
    if (query->lastError().isValid())
        m_lastError = query->lastError();
    // The statement goes before anyone hears of it: a listener may close the connection.
    query.reset();
    // The count and the rows come from one read of the database; only a failed
    // read leaves them apart, and then the views are told of the rows there are.
    if (m_read != m_rows)
        resetViewsLater();
    Q_EMIT completed();
}

void ADOQuery::resetViewsLater()
{
    // They are told once the caller is done: this can run inside a view's own read
    // of a cell.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (!m_active || m_pending)
                return;
            Q_EMIT aboutToReset();
            m_rows = m_read;
            m_current = std::min(m_current, m_rows - 1);
            Q_EMIT reset();
            Q_EMIT currentRowChanged(m_current);
        },
        Qt::QueuedConnection);
}

bool ADOQuery::ensureCell(int row, int field) const
{
    if (row < 0 || row >= m_rows || field < 0 || field >= fieldCount())
        return false;
    // Reading a put-off row changes nothing a caller can see but the time it takes.
    if (row >= m_read)
        const_cast<ADOQuery*>(this)->fetchAll();
    return row < m_read;
}

void ADOQuery::close()
{
    if (!m_active) {
        m_pending.reset();
        return;
    }
    Q_EMIT aboutToReset();
    m_pending.reset();
    m_active = false;
    m_fields.clear();
    m_rows = 0;
    m_read = 0;
    m_current = -1;
    Q_EMIT reset();
}

QString ADOQuery::fieldName(int field) const
{
    return field >= 0 && field < m_fields.size() ? m_fields.at(field).name : QString();
}

QVariant ADOQuery::value(int row, int field) const
{
    if (!ensureCell(row, field))
        return {};
    const Field& column = m_fields.at(field);
    const Cell& cell = column.cells.at(row);
    switch (cell.kind) {
    case Cell::Integer:
        return QVariant(qlonglong(cell.integer));
    case Cell::Real:
        return QVariant(cell.real);
    case Cell::Text:
        return QVariant(QString(column.text.constData() + cell.offset, cell.size));
    case Cell::Blob:
        return QVariant(QByteArray(column.blobs.constData() + cell.offset, cell.size));
    case Cell::Null:
        break;
    }
    // As Qt's own driver gives a NULL.
    return QVariant(QMetaType::fromType<QString>());
}

QString ADOQuery::text(int row, int field) const
{
    if (!ensureCell(row, field))
        return {};
    const Field& column = m_fields.at(field);
    const Cell& cell = column.cells.at(row);
    if (cell.kind == Cell::Text)
        return QString(column.text.constData() + cell.offset, cell.size);
    return cell.kind == Cell::Null ? QString() : value(row, field).toString();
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
    // The write must not change rows the open statement has still to give.
    fetchAll();
    int key = -1;
    for (int index = 0; index < m_fields.size() && key < 0; ++index)
        if (m_fields.at(index).name == Statements::keyField)
            key = index;
    if (!m_active || !ensureCell(row, field) || key < 0) {
        m_lastError =
            QSqlError(QString(), QStringLiteral("该记录不能修改"), QSqlError::StatementError);
        return false;
    }
    QSqlDatabase db = m_connection->database();
    const QSqlDriver* driver = db.driver();
    // The field's name comes from the result itself, never from what the user typed.
    QSqlQuery update(db);
    update.prepare(Statements::updateField.toString().arg(
        driver->escapeIdentifier(m_fields.at(field).name, QSqlDriver::FieldName)));
    update.addBindValue(value);
    update.addBindValue(this->value(row, key));
    if (!update.exec()) {
        m_lastError = update.lastError();
        return false;
    }
    setCell(m_fields[field], m_fields[field].cells[row], value);
    Q_EMIT valueChanged(row, field);
    return true;
}
