/*
 * Fits text to a label by measuring it in the label's font and shortening only the middle part.
 */
#include "forms/statuspanel.h"

#include <QFontMetrics>
#include <QLabel>

void showInPanel(QLabel* panel, const QString& before, const QString& middle, const QString& after)
{
    const QString whole = before + middle + after;
    const QFontMetrics metrics(panel->font());
    // QLabel's indent is -1 by default, which must not add to the room.
    const int room =
        panel->contentsRect().width() - 2 * panel->margin() - std::max(panel->indent(), 0);
    QString shown = whole;
    if (metrics.horizontalAdvance(whole) > room) {
        // Negative when the outer parts alone overflow: room 100 less 120 gives -20, taken as 0.
        const int left = room - metrics.horizontalAdvance(before + after);
        shown = before + metrics.elidedText(middle, Qt::ElideMiddle, std::max(left, 0)) + after;
    }
    panel->setText(shown);
    // An empty tooltip clears one left by an earlier, longer text.
    panel->setToolTip(shown == whole ? QString() : whole);
    panel->setAccessibleName(whole);
}
