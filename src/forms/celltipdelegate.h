#pragma once

#include <QStyledItemDelegate>

// Draws grid cells as usual, and shows the whole text of a cell that is cut
// short in a tooltip. A cell that shows all of its text has no tooltip.
class CellTipDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

private:
    bool isCut(const QStyleOptionViewItem& option, const QModelIndex& index,
               const QWidget* view) const;
};
