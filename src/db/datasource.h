#pragma once

#include "db/databaseerror.h"
#include <QAbstractTableModel>
#include <QHash>
#include <QSize>

#include <functional>

class ADOQuery;

// Shows the result set to a view: one column per field but the key, titled by the
// field name, a record indicator on the current row, and cell edits posted to the
// database. Rows are the result set's rows, in its order.
class DataSource : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit DataSource(ADOQuery* query, QObject* parent = nullptr);

    // How big a header section with this text is. Given, the model answers a view's
    // size questions itself, once per text, where the view would measure every
    // section it looks at.
    using HeaderMeasure = std::function<QSize(Qt::Orientation orientation, const QString& text)>;
    void setHeaderMeasure(HeaderMeasure measure);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

Q_SIGNALS:
    // The engine refused an edit; nothing was changed.
    void postFailed(const DatabaseError& error);

private:
    void markCurrentRow(int row);

    QSize headerSize(Qt::Orientation orientation, const QString& text) const;

    ADOQuery* m_query;
    int m_indicatorRow = -1;
    HeaderMeasure m_measure;
    mutable QHash<QString, QSize> m_headerSizes[2]; // horizontal, vertical
};
