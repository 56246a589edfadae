#pragma once

#include <QAbstractTableModel>
#include <QSqlError>

class ADOQuery;

// Shows the result set to a view: one column per field, titled by the field name,
// a record indicator on the current row, and cell edits posted to the database.
class DataSource : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit DataSource(ADOQuery* query, QObject* parent = nullptr);

    ADOQuery* query() const { return m_query; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

Q_SIGNALS:
    // The engine refused an edit; nothing was changed.
    void postFailed(const QSqlError& error);

private:
    void markCurrentRow(int row);

    ADOQuery* m_query;
    int m_indicatorRow = -1;
};
