#include "db/adoquery.h"

#include "db/adoconnection.h"
#include "db/engine.h"

#include <QCoreApplication>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringDecoder>

#include <sqlite3.h>

#include <climits>

namespace
{

// Worded the way Qt's own driver words its errors, with the engine's text.
QSqlError engineError(sqlite3* handle, const char* what, QSqlError::ErrorType type, int code)
{
    return QSqlError(QCoreApplication::translate("QSQLiteResult", what),
                     QString::fromUtf8(sqlite3_errmsg(handle)), type, QString::number(code));
}

struct FinalizeStatement {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, FinalizeStatement>;

QString fieldNameOf(const QString& name)
{
    return QString(name).remove(QLatin1Char('"'));
}

} // namespace

// A prepared and bound statement that hands over its rows in batches.
class ADOQuery::Reader
{
public:
    virtual ~Reader() = default;
    virtual QStringList fieldNames() const = 0;
    // Appends up to limit rows (all with a negative limit) to fields and counts them
    // in rows; false, with error() set, when the engine fails.
    virtual bool read(QList<Field>& fields, int& rows, int limit) = 0;
    // Lets go of the engine's read lock, which would keep any other connection from
    // writing; the next read starts again from the first row.
    virtual void pause() = 0;
    bool atEnd() const { return m_atEnd; }
    const QSqlError& error() const { return m_error; }

protected:
    bool m_atEnd = false;
    QSqlError m_error;
};

// Rows straight from the engine, skipping a QVariant and a conversion per value.
class ADOQuery::EngineReader : public ADOQuery::Reader
{
public:
    EngineReader(sqlite3* handle, Statement statement)
        : m_handle(handle), m_statement(std::move(statement))
    {
    }

    static std::unique_ptr<Reader>
    start(sqlite3* handle, const QString& sql,
          const std::optional<std::pair<QString, QString>>& parameter, QSqlError* error)
    {
        const QByteArray text = sql.toUtf8();
        sqlite3_stmt* prepared = nullptr;
        int status =
            sqlite3_prepare_v2(handle, text.constData(), int(text.size()), &prepared, nullptr);
        Statement statement(prepared);
        if (status != SQLITE_OK) {
            *error = engineError(handle, "Unable to execute statement", QSqlError::StatementError,
                                 status);
            return nullptr;
        }
        // Exactly the one parameter, under its name, wherever it stands.
        const int parameters = sqlite3_bind_parameter_count(prepared);
        if (parameters != (parameter ? 1 : 0) ||
            (parameter && sqlite3_bind_parameter_index(
                              prepared, (QLatin1Char(':') + parameter->first).toUtf8()) != 1)) {
            *error = QSqlError(QString(), QStringLiteral("Parameter count mismatch"),
                               QSqlError::StatementError);
            return nullptr;
        }
        if (parameter) {
            const QString& value = parameter->second;
            status = value.isNull()
                         ? sqlite3_bind_null(prepared, 1)
                         : sqlite3_bind_text16(prepared, 1, value.utf16(),
                                               int(value.size() * sizeof(QChar)), SQLITE_TRANSIENT);
            if (status != SQLITE_OK) {
                *error = engineError(handle, "Unable to bind parameters", QSqlError::StatementError,
                                     status);
                return nullptr;
            }
        }
        return std::make_unique<EngineReader>(handle, std::move(statement));
    }

    QStringList fieldNames() const override
    {
        QStringList names;
        for (int field = 0; field < sqlite3_column_count(m_statement.get()); ++field)
            names.append(
                fieldNameOf(QString::fromUtf8(sqlite3_column_name(m_statement.get(), field))));
        return names;
    }

    bool read(QList<Field>& fields, int& rows, int limit) override
    {
        sqlite3_stmt* statement = m_statement.get();
        int status = SQLITE_ROW;
        for (int batch = 0; batch != limit && (status = sqlite3_step(statement)) == SQLITE_ROW;
             ++batch) {
            ++rows;
            for (int index = 0; index < fields.size(); ++index)
                readCell(fields[index], fields[index].cells.emplace_back(), index);
        }
        if (status == SQLITE_ROW)
            return true;
        m_atEnd = true;
        if (status == SQLITE_DONE)
            return true;
        m_error = engineError(m_handle, "Unable to fetch row", QSqlError::ConnectionError, status);
        return false;
    }

    void pause() override
    {
        sqlite3_reset(m_statement.get());
        m_atEnd = false;
    }

private:
    void readCell(Field& field, Cell& cell, int index)
    {
        sqlite3_stmt* statement = m_statement.get();
        switch (sqlite3_column_type(statement, index)) {
        case SQLITE_INTEGER:
            cell.kind = Cell::Integer;
            cell.integer = sqlite3_column_int64(statement, index);
            break;
        case SQLITE_FLOAT:
            cell.kind = Cell::Real;
            cell.real = sqlite3_column_double(statement, index);
            break;
        case SQLITE_TEXT: {
            // Decoded straight onto the end of the field's text.
            const auto* bytes =
                reinterpret_cast<const char*>(sqlite3_column_text(statement, index));
            const int size = sqlite3_column_bytes(statement, index);
            cell.kind = Cell::Text;
            cell.offset = field.text.size();
            if (field.text.capacity() < cell.offset + size)
                field.text.reserve(std::max(2 * field.text.capacity(), cell.offset + size));
            field.text.resize(cell.offset + size);
            QChar* end =
                m_utf8.appendToBuffer(field.text.data() + cell.offset, QByteArrayView(bytes, size));
            cell.size = qint32(end - (field.text.constData() + cell.offset));
            field.text.resize(cell.offset + cell.size);
            break;
        }
        case SQLITE_BLOB: {
            const auto* bytes = static_cast<const char*>(sqlite3_column_blob(statement, index));
            cell.kind = Cell::Blob;
            cell.size = sqlite3_column_bytes(statement, index);
            cell.offset = field.blobs.size();
            field.blobs.append(bytes, cell.size);
            break;
        }
        default:
            break;
        }
    }

    sqlite3* m_handle;
    Statement m_statement;
    QStringDecoder m_utf8{QStringDecoder::Utf8, QStringDecoder::Flag::Stateless |
                                                    QStringDecoder::Flag::ConvertInitialBom};
};

// Rows through Qt's driver, for a driver whose engine is not the one linked here.
class ADOQuery::QtReader : public ADOQuery::Reader
{
public:
    static std::unique_ptr<Reader>
    start(const QSqlDatabase& db, const QString& sql,
          const std::optional<std::pair<QString, QString>>& parameter, QSqlError* error)
    {
        auto reader = std::make_unique<QtReader>(db);
        QSqlQuery& query = reader->m_query;
        query.setForwardOnly(true);
        bool ok = query.prepare(sql);
        if (ok && parameter)
            query.bindValue(QLatin1Char(':') + parameter->first, parameter->second);
        ok = ok && query.exec();
        if (!ok) {
            *error = query.lastError();
            return nullptr;
        }
        return reader;
    }

    explicit QtReader(const QSqlDatabase& db) : m_query(db) {}

    QStringList fieldNames() const override
    {
        QStringList names;
        const QSqlRecord record = m_query.record();
        for (int field = 0; field < record.count(); ++field)
            names.append(fieldNameOf(record.fieldName(field)));
        return names;
    }

    bool read(QList<Field>& fields, int& rows, int limit) override
    {
        if (m_paused) {
            m_paused = false;
            if (!m_query.exec()) {
                m_atEnd = true;
                m_error = m_query.lastError();
                return false;
            }
        }
        for (int batch = 0; batch != limit; ++batch) {
            if (!m_query.next()) {
                m_atEnd = true;
                m_error = m_query.lastError();
                return !m_error.isValid();
            }
            ++rows;
            for (int index = 0; index < fields.size(); ++index)
                setCell(fields[index], fields[index].cells.emplace_back(), m_query.value(index));
        }
        return true;
    }

    void pause() override
    {
        m_query.finish();
        m_paused = true;
        m_atEnd = false;
    }

private:
    QSqlQuery m_query;
    bool m_paused = false;
};

ADOQuery::ADOQuery(ADOConnection* connection, QObject* parent)
    : QObject(parent), m_connection(connection)
{
    connect(connection, &ADOConnection::aboutToClose, this, &ADOQuery::close);
}

ADOQuery::~ADOQuery() = default;

void ADOQuery::setSQL(const QString& statement)
{
    m_sql = statement;
    m_parameter.reset();
}

void ADOQuery::setUpdateTarget(const QString& table, const QString& keyField)
{
    m_updateTable = table;
    m_keyField = keyField;
}

std::unique_ptr<ADOQuery::Reader> ADOQuery::start(const QString& statement)
{
    if (!m_connection->open()) {
        m_lastError = m_connection->lastError();
        return nullptr;
    }
    const QSqlDatabase db = m_connection->database();
    sqlite3* handle = m_readThroughQt ? nullptr : engineHandle(db);
    m_readsThroughEngine = handle != nullptr;
    return handle ? EngineReader::start(handle, statement, m_parameter, &m_lastError)
                  : QtReader::start(db, statement, m_parameter, &m_lastError);
}

std::optional<int> ADOQuery::countRows()
{
    std::unique_ptr<Reader> counter = start(QStringLiteral("select count(*) from (%1)").arg(m_sql));
    QList<Field> count(1);
    int rows = 0;
    if (!counter || !counter->read(count, rows, 1) || rows != 1 ||
        count[0].cells[0].kind != Cell::Integer || count[0].cells[0].integer > INT_MAX)
        return std::nullopt;
    return int(count[0].cells[0].integer);
}

bool ADOQuery::open()
{
    const int firstRows = std::exchange(m_firstRows, -1);
    // A statement still part-way through its rows would hold the old result open.
    m_pending.reset();
    std::unique_ptr<Reader> reader = start(m_sql);
    QList<Field> fields;
    int rows = 0;
    if (reader) {
        for (const QString& name : reader->fieldNames())
            fields.append(Field{name, {}, {}, {}});
        if (!reader->read(fields, rows, firstRows)) {
            m_lastError = reader->error();
            reader.reset();
        }
    }
    if (!reader) {
        close();
        return false;
    }
    // Counted while the statement is still open, so both see the same rows. Where
    // the count can't be had, the rows are read now instead.
    int counted = rows;
    if (!reader->atEnd()) {
        const std::optional<int> count = countRows();
        if (count && *count >= rows) {
            counted = *count;
        } else if (!reader->read(fields, rows, -1)) {
            m_lastError = reader->error();
            close();
            return false;
        } else {
            counted = rows;
        }
    }
    if (reader->atEnd())
        reader.reset();
    else
        reader->pause();

    // The old rows give way to the new in one step: one reset for the grid, not two.
    Q_EMIT aboutToReset();
    m_fields = std::move(fields);
    m_rows = counted;
    m_read = rows;
    m_pending = std::move(reader);
    m_active = true;
    m_current = m_rows == 0 ? -1 : 0;
    m_lastError = QSqlError();
    Q_EMIT reset();
    Q_EMIT currentRowChanged(m_current);
    if (!m_pending)
        Q_EMIT completed();
    return true;
}

void ADOQuery::fetchAll()
{
    if (!m_pending)
        return;
    // The statement runs again from the start; what it gives replaces the first rows.
    std::unique_ptr<Reader> reader = std::move(m_pending);
    QList<Field> fields;
    for (const Field& field : std::as_const(m_fields)) {
        fields.append(Field{field.name, {}, {}, {}});
        // Room for every counted row at once, and for text as long as the first
        // rows' with a quarter to spare, rather than growing step by step.
        fields.back().cells.reserve(m_rows);
        if (m_read > 0)
            fields.back().text.reserve(field.text.size() / m_read * m_rows * 5 / 4);
    }
    int rows = 0;
    bool changed = false;
    if (!reader->read(fields, rows, -1)) {
        // The first rows stay, and the views are told there are no more.
        m_lastError = reader->error();
        changed = m_read != m_rows;
    } else {
        // Another connection may have written since the open.
        changed = rows != m_rows || rows < m_read || !sameRows(fields, m_fields, m_read);
        m_fields = std::move(fields);
        m_read = rows;
    }
    // The statement goes before anyone hears of it: a listener may close the connection.
    reader.reset();
    if (changed)
        resetViewsLater();
    Q_EMIT completed();
}

bool ADOQuery::sameRows(const QList<Field>& a, const QList<Field>& b, int rows)
{
    for (qsizetype field = 0; field < a.size(); ++field)
        for (int row = 0; row < rows; ++row) {
            const Cell &x = a[field].cells[row], &y = b[field].cells[row];
            if (x.kind != y.kind || x.size != y.size)
                return false;
            if (x.kind == Cell::Text ? QStringView(a[field].text).sliced(x.offset, x.size) !=
                                           QStringView(b[field].text).sliced(y.offset, y.size)
                : x.kind == Cell::Blob ? QByteArrayView(a[field].blobs).sliced(x.offset, x.size) !=
                                             QByteArrayView(b[field].blobs).sliced(y.offset, y.size)
                                       : x.integer != y.integer)
                return false;
        }
    return true;
}

void ADOQuery::resetViewsLater()
{
    // The rows differ from what the views were given. They are told once the caller
    // is done: this can run inside a view's own read of a cell.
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

bool ADOQuery::have(int row, int field) const
{
    if (row < 0 || row >= m_rows || field < 0 || field >= m_fields.size())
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
    if (!have(row, field))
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
    if (!have(row, field))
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
    int keyField = -1;
    for (int index = 0; index < m_fields.size() && keyField < 0; ++index)
        if (m_fields.at(index).name == m_keyField)
            keyField = index;
    if (!m_active || !have(row, field) || m_updateTable.isEmpty() || keyField < 0) {
        m_lastError =
            QSqlError(QString(), QStringLiteral("该记录不能修改"), QSqlError::StatementError);
        return false;
    }
    QSqlDatabase db = m_connection->database();
    const QSqlDriver* driver = db.driver();
    // Names come from the result's own fields, never from what the user typed.
    QSqlQuery update(db);
    update.prepare(
        QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = ?")
            .arg(driver->escapeIdentifier(m_updateTable, QSqlDriver::TableName),
                 driver->escapeIdentifier(m_fields.at(field).name, QSqlDriver::FieldName),
                 driver->escapeIdentifier(m_keyField, QSqlDriver::FieldName)));
    update.addBindValue(value);
    update.addBindValue(this->value(row, keyField));
    if (!update.exec()) {
        m_lastError = update.lastError();
        return false;
    }
    setCell(m_fields[field], m_fields[field].cells[row], value);
    Q_EMIT valueChanged(row, field);
    return true;
}

void ADOQuery::setCell(Field& field, Cell& cell, const QVariant& value)
{
    // The old text stays behind in the buffer; edits are few.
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
