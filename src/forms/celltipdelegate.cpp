/*
 * Answers a tooltip request over a cell by measuring its text against the room the style gives it.
 * Other help events, and requests that hit no cell, go to the base class.
 */
#include "forms/celltipdelegate.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QStyle>
#include <QToolTip>

bool CellTipDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view,
                                const QStyleOptionViewItem& option, const QModelIndex& index)
{
    if (event->type() != QEvent::ToolTip || !index.isValid())
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    if (isCut(option, index, view))
        QToolTip::showText(event->globalPos(), index.data(Qt::DisplayRole).toString(),
                           view->viewport(), option.rect);
    else
        QToolTip::hideText();
    return true;
}

bool CellTipDelegate::isCut(const QStyleOptionViewItem& option, const QModelIndex& index,
                            const QWidget* view) const
{
    QStyleOptionViewItem cell = option;
    // Fills in the index's text and font, which the measuring below depends on.
    initStyleOption(&cell, index);
    if (cell.text.isEmpty())
        return false;
    const QStyle* style = view->style();
    // The same room the style leaves the text when it draws the cell.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, &cell, view) + 1;
    // The margin comes off both sides: a rectangle 100 pixels wide with a margin of 3 leaves 94,
    // and a text of exactly 94 counts as whole.
    const int room =
        style->subElementRect(QStyle::SE_ItemViewItemText, &cell, view).width() - 2 * margin;
    return cell.fontMetrics.horizontalAdvance(cell.text) > room;
}
