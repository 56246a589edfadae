#include "adoquery.h"

#include "adoconnection.h"

#include <QSqlDriver>
#include <QSqlQuery>
#include <QSqlRecord>

ADOQuery::ADOQuery(ADOConnection* connection, QObject* parent)
    : QObject(parent), m_connection(connection)
{
    connect(connection, &ADOConnection::aboutToClose, this, &ADOQuery::close);
}

void ADOQuery::setSQL(const QString& statement)
{
    close();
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
    close();
    if (!m_connection->open()) {
        m_lastError = m_connection->lastError();
        return false;
    }
    QSqlQuery query(m_connection->database());
    query.setForwardOnly(true);
    if (!query.prepare(m_sql)) {
        m_lastError = query.lastError();
        return false;
    }
    if (m_parameter)
        query.bindValue(QLatin1Char(':') + m_parameter->first, m_parameter->second);
    if (!query.exec()) {
        m_lastError = query.lastError();
        return false;
    }

    Q_EMIT aboutToReset();
    const QSqlRecord record = query.record();
    const int fields = record.count();
    for (int field = 0; field < fields; ++field)
        m_fieldNames.append(record.fieldName(field));
    while (query.next()) {
        QVariantList row;
        row.reserve(fields);
        for (int field = 0; field < fields; ++field)
            row.append(query.value(field));
        m_rows.append(std::move(row));
    }
    if (query.lastError().isValid()) {
        m_lastError = query.lastError();
        m_fieldNames.clear();
        m_rows.clear();
        Q_EMIT reset();
        return false;
    }
    m_active = true;
    m_current = m_rows.isEmpty() ? -1 : 0;
    m_lastError = QSqlError();
    Q_EMIT reset();
    Q_EMIT currentRowChanged(m_current);
    return true;
}

void ADOQuery::close()
{
    if (!m_active)
        return;
    Q_EMIT aboutToReset();
    m_active = false;
    m_fieldNames.clear();
    m_rows.clear();
    m_current = -1;
    Q_EMIT reset();
}

QVariant ADOQuery::value(int row, int field) const
{
    if (row < 0 || row >= m_rows.size())
        return {};
    return m_rows.at(row).value(field);
}

void ADOQuery::setCurrentRow(int row)
{
    if (m_rows.isEmpty())
        return;
    row = std::clamp(row, 0, int(m_rows.size()) - 1);
    if (row == m_current)
        return;
    m_current = row;
    Q_EMIT currentRowChanged(m_current);
}

void ADOQuery::moveBy(int distance)
{
    if (m_current >= 0)
        setCurrentRow(
            int(qBound(qint64(0), qint64(m_current) + distance, qint64(m_rows.size() - 1))));
}

QString ADOQuery::fieldText(int field) const
{
    return value(m_current, field).toString();
}

bool ADOQuery::post(int row, int field, const QVariant& value)
{
    const int keyField = int(m_fieldNames.indexOf(m_keyField));
    if (!m_active || row < 0 || row >= m_rows.size() || field < 0 || field >= fieldCount() ||
        m_updateTable.isEmpty() || keyField < 0) {
        m_lastError =
            QSqlError(QString(), QStringLiteral("该记录不能修改"), QSqlError::StatementError);
        return false;
    }
    QSqlDatabase db = m_connection->database();
    const QSqlDriver* driver = db.driver();
    // Names come from the result's own fields, never from what the user typed.
    QSqlQuery update(db);
    update.prepare(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = ?")
                       .arg(driver->escapeIdentifier(m_updateTable, QSqlDriver::TableName),
                            driver->escapeIdentifier(m_fieldNames.at(field), QSqlDriver::FieldName),
                            driver->escapeIdentifier(m_keyField, QSqlDriver::FieldName)));
    update.addBindValue(value);
    update.addBindValue(m_rows.at(row).at(keyField));
    if (!update.exec()) {
        m_lastError = update.lastError();
        return false;
    }
    m_rows[row][field] = value;
    Q_EMIT valueChanged(row, field);
    return true;
}
