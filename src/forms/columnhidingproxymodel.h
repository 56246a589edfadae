#pragma once

#include <QList>
#include <QSortFilterProxyModel>

// Shows a model to a view without some of its columns, so that the view, its
// headers and what a screen reader is told never meet them. Rows pass as they
// are, in their order: a row of the proxy is the same row of the source.
class ColumnHidingProxyModel : public QSortFilterProxyModel
{
    Q_OBJECT
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

    void hideColumn(int sourceColumn);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
    bool filterAcceptsColumn(int sourceColumn, const QModelIndex& sourceParent) const override;

private:
    QList<int> m_hidden;
};
