/*
 * Keeps a list of hidden source columns and filters the columns again when it grows.
 */
#include "forms/columnhidingproxymodel.h"

void ColumnHidingProxyModel::hideColumn(int sourceColumn)
{
    if (m_hidden.contains(sourceColumn))
        return;
    m_hidden.append(sourceColumn);
    invalidateColumnsFilter();
}

bool ColumnHidingProxyModel::filterAcceptsRow(int, const QModelIndex&) const
{
    // Keeps the base class's filter pattern from dropping rows.
    return true;
}

bool ColumnHidingProxyModel::filterAcceptsColumn(int sourceColumn, const QModelIndex&) const
{
    return !m_hidden.contains(sourceColumn);
}
