#include "forms/gridcelldelegate.h"

#include "db/sayingsearch.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHelpEvent>
#include <QPainter>
#include <QStyle>
#include <QToolTip>

namespace
{
// Multiplied over the drawn cell: a highlighter's yellow that keeps dark text dark.
const QColor highlighter(255, 226, 64);
} // namespace

GridCellDelegate::GridCellDelegate(const SayingSearch* search, QObject* parent)
    : QStyledItemDelegate(parent), m_search(search)
{
}

void GridCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const
{
    QStyledItemDelegate::paint(painter, option, index);
    // Found as a cell is drawn: only the cells on screen are ever looked at.
    const KeywordHighlight& highlight = m_search->highlight();
    if (highlight.isNull())
        return;
    // The other half too: a keyword a character off may run across the two.
    const QString other = index.siblingAtColumn(1 - index.column()).data().toString();
    const QString text = index.data(Qt::DisplayRole).toString();
    const TextSpans spans =
        index.column() == 0 ? highlight.spans(text, {}, other) : highlight.spans(text, other, {});
    if (spans.isEmpty())
        return;

    QStyleOptionViewItem cell = option;
    initStyleOption(&cell, index);
    const TextPlace place = textPlace(cell, option.widget);
    const QFontMetrics& metrics = cell.fontMetrics;
    const int top = place.rect.top() + (place.rect.height() - metrics.height()) / 2;
    painter->save();
    painter->setClipRect(option.rect);
    painter->setCompositionMode(QPainter::CompositionMode_Multiply);
    for (const TextSpan& span : spans) {
        const int from = metrics.horizontalAdvance(cell.text.left(span.start));
        const int to = std::min(metrics.horizontalAdvance(cell.text.left(span.start + span.length)),
                                place.shownWidth);
        if (to > from)
            painter->fillRect(QRect(place.rect.left() + from, top, to - from, metrics.height()),
                              highlighter);
    }
    painter->restore();
}

bool GridCellDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view,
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

bool GridCellDelegate::isCut(const QStyleOptionViewItem& option, const QModelIndex& index,
                             const QWidget* view) const
{
    QStyleOptionViewItem cell = option;
    initStyleOption(&cell, index);
    if (cell.text.isEmpty())
        return false;
    return cell.fontMetrics.horizontalAdvance(cell.text) > textPlace(cell, view).rect.width();
}

GridCellDelegate::TextPlace GridCellDelegate::textPlace(const QStyleOptionViewItem& cell,
                                                        const QWidget* view) const
{
    const QStyle* style = view ? view->style() : QApplication::style();
    // The same room the style leaves the text when it draws the cell.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, &cell, view) + 1;
    TextPlace place;
    place.rect = style->subElementRect(QStyle::SE_ItemViewItemText, &cell, view)
                     .adjusted(margin, 0, -margin, 0);
    place.shownWidth = place.rect.width();
    // A cut text ends in an ellipsis, drawn where the rest would have been.
    if (cell.fontMetrics.horizontalAdvance(cell.text) > place.rect.width())
        place.shownWidth -= cell.fontMetrics.horizontalAdvance(QChar(0x2026));
    return place;
}
