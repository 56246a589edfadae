// The mouse wheel over the grid steps the current record, one row per turn.
#include "forms/tform1.h"

#include "db/adoquery.h"
#include "forms/eventhook.h"
#include "ui_tform1.h"

#include <QWheelEvent>

void TForm1::installGridWheelHook()
{
    // The viewport, headers and scroll bars would each scroll on their own; all of
    // them are the grid to the user.
    auto* hook = new EventHook(ui->DBGrid1, [this](QObject*, QEvent* event) {
        return event->type() == QEvent::Wheel && GridWindowProc(static_cast<QWheelEvent*>(event));
    });
    hook->watch(ui->DBGrid1);
    const QList<QWidget*> parts = ui->DBGrid1->findChildren<QWidget*>();
    for (QWidget* part : parts)
        hook->watch(part);
}

bool TForm1::GridWindowProc(QWheelEvent* event)
{
    const QPoint delta = event->angleDelta();
    // A sideways turn is a different message, and the grid keeps its own handling.
    if (delta.y() == 0 && delta.x() != 0)
        return false;
    // Touchpads open and close a gesture with empty events; they are not turns.
    if (delta.isNull() && (event->phase() == Qt::ScrollBegin || event->phase() == Qt::ScrollEnd))
        return true;
    ADOQuery1->moveBy(delta.y() < 0 ? 1 : -1);
    return true;
}
