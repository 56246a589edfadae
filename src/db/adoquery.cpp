#include "adoquery.h"

#include "adoconnection.h"
#include "engine.h"

#include <QCoreApplication>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QStringDecoder>

#include <sqlite3.h>

#include <memory>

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

} // namespace

ADOQuery::ADOQuery(ADOConnection* connection, QObject* parent)
    : QObject(parent), m_connection(connection)
{
    connect(connection, &ADOConnection::aboutToClose, this, &ADOQuery::close);
}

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

bool ADOQuery::open()
{
    QList<Field> fields;
    int rows = 0;
    if (!fetch(fields, rows)) {
        close();
        return false;
    }
    // The old rows give way to the new in one step: one reset for the grid, not two.
    Q_EMIT aboutToReset();
    m_fields = std::move(fields);
    m_rows = rows;
    m_active = true;
    m_current = m_rows == 0 ? -1 : 0;
    m_lastError = QSqlError();
    Q_EMIT reset();
    Q_EMIT currentRowChanged(m_current);
    return true;
}

bool ADOQuery::fetch(QList<Field>& fields, int& rows)
{
    if (!m_connection->open()) {
        m_lastError = m_connection->lastError();
        return false;
    }
    // Rows come straight from the engine, skipping a QVariant and a conversion per value.
    sqlite3* handle = engineHandle(m_connection->database());
    if (!handle) {
        m_lastError = QSqlError(QString(), QStringLiteral("not an SQLite connection"),
                                QSqlError::ConnectionError);
        return false;
    }
    const QByteArray statementText = m_sql.toUtf8();
    sqlite3_stmt* prepared = nullptr;
    int status = sqlite3_prepare_v2(handle, statementText.constData(), int(statementText.size()),
                                    &prepared, nullptr);
    const Statement statement(prepared);
    if (status != SQLITE_OK) {
        m_lastError =
            engineError(handle, "Unable to execute statement", QSqlError::StatementError, status);
        return false;
    }
    // Exactly the one parameter, under its name, wherever it stands.
    const int parameters = sqlite3_bind_parameter_count(prepared);
    if (parameters != (m_parameter ? 1 : 0) ||
        (m_parameter && sqlite3_bind_parameter_index(
                            prepared, (QLatin1Char(':') + m_parameter->first).toUtf8()) != 1)) {
        m_lastError = QSqlError(QString(), QStringLiteral("Parameter count mismatch"),
                                QSqlError::StatementError);
        return false;
    }
    if (m_parameter) {
        const QString& value = m_parameter->second;
        status = value.isNull()
                     ? sqlite3_bind_null(prepared, 1)
                     : sqlite3_bind_text16(prepared, 1, value.utf16(),
                                           int(value.size() * sizeof(QChar)), SQLITE_TRANSIENT);
        if (status != SQLITE_OK) {
            m_lastError =
                engineError(handle, "Unable to bind parameters", QSqlError::StatementError, status);
            return false;
        }
    }

    const int fieldCount = sqlite3_column_count(prepared);
    fields.resize(fieldCount);
    for (int field = 0; field < fieldCount; ++field)
        fields[field].name =
            QString::fromUtf8(sqlite3_column_name(prepared, field)).remove(QLatin1Char('"'));
    QStringDecoder utf8(QStringDecoder::Utf8,
                        QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    while ((status = sqlite3_step(prepared)) == SQLITE_ROW) {
        ++rows;
        for (int index = 0; index < fieldCount; ++index) {
            Field& field = fields[index];
            Cell& cell = field.cells.emplace_back();
            switch (sqlite3_column_type(prepared, index)) {
            case SQLITE_INTEGER:
                cell.kind = Cell::Integer;
                cell.integer = sqlite3_column_int64(prepared, index);
                break;
            case SQLITE_FLOAT:
                cell.kind = Cell::Real;
                cell.real = sqlite3_column_double(prepared, index);
                break;
            case SQLITE_TEXT: {
                // Decoded straight onto the end of the field's text.
                const auto* bytes =
                    reinterpret_cast<const char*>(sqlite3_column_text(prepared, index));
                const int size = sqlite3_column_bytes(prepared, index);
                cell.kind = Cell::Text;
                cell.offset = field.text.size();
                if (field.text.capacity() < cell.offset + size)
                    field.text.reserve(std::max(2 * field.text.capacity(), cell.offset + size));
                field.text.resize(cell.offset + size);
                QChar* end = utf8.appendToBuffer(field.text.data() + cell.offset,
                                                 QByteArrayView(bytes, size));
                cell.size = qint32(end - (field.text.constData() + cell.offset));
                field.text.resize(cell.offset + cell.size);
                break;
            }
            case SQLITE_BLOB: {
                const auto* bytes = static_cast<const char*>(sqlite3_column_blob(prepared, index));
                cell.kind = Cell::Blob;
                cell.size = sqlite3_column_bytes(prepared, index);
                cell.offset = field.blobs.size();
                field.blobs.append(bytes, cell.size);
                break;
            }
            default:
                break;
            }
        }
    }
    if (status != SQLITE_DONE) {
        m_lastError =
            engineError(handle, "Unable to fetch row", QSqlError::ConnectionError, status);
        return false;
    }
    return true;
}

void ADOQuery::close()
{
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
    if (row < 0 || row >= m_rows || field < 0 || field >= m_fields.size())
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
    if (row < 0 || row >= m_rows || field < 0 || field >= m_fields.size())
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
    if (m_current >= 0)
        setCurrentRow(int(qBound(qint64(0), qint64(m_current) + distance, qint64(m_rows - 1))));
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
    if (!m_active || row < 0 || row >= m_rows || field < 0 || field >= fieldCount() ||
        m_updateTable.isEmpty() || keyField < 0) {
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
