#pragma once

#include <QStyledItemDelegate>

class SayingSearch;

// Draws grid cells as usual, with the runs the search's keyword matched marked as
// by a highlighter pen, and shows the whole text of a cell that is cut short in a
// tooltip. A cell that shows all of its text has no tooltip.
class GridCellDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    GridCellDelegate(const SayingSearch* search, QObject* parent);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

private:
    // Where the style draws the text of a cell, and how much of it is not elided.
    struct TextPlace {
        QRect rect;
        int shownWidth = 0;
    };
    TextPlace textPlace(const QStyleOptionViewItem& cell, const QWidget* view) const;
    bool isCut(const QStyleOptionViewItem& option, const QModelIndex& index,
               const QWidget* view) const;

    const SayingSearch* m_search;
};
