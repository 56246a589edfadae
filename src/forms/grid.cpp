// Keeps the grid's current cell and the result set's current record in step, the
// way a data-aware grid follows its dataset.
#include "forms/tform1.h"

#include "db/adoquery.h"
#include "db/datasource.h"
#include "forms/celltipdelegate.h"
#include "forms/eventhook.h"
#include "forms/gridaccessible.h"
#include "ui_tform1.h"

#include <QAccessible>

#include <QHeaderView>
#include <QStyleOptionHeader>

void TForm1::bindGrid()
{
    QTableView* grid = ui->DBGrid1;
    // Screen readers hear the columns the grid shows, not the hidden 编号.
    QAccessible::installFactory(&GridAccessible::create);
    grid->setModel(DataSource1);
    grid->setItemDelegate(new CellTipDelegate(grid));
    // Titles and the record indicator are labels, not a way to select a column or row.
    grid->horizontalHeader()->setSectionsClickable(false);
    grid->verticalHeader()->setSectionsClickable(false);

    // A header sizes itself by measuring its sections' texts in bold, a face the
    // window otherwise never loads. The titles and the record indicator are no
    // wider in bold, so the regular face and the skin's padding give the same sizes.
    DataSource1->setHeaderMeasure([grid](Qt::Orientation orientation, const QString& text) {
        QHeaderView* header =
            orientation == Qt::Horizontal ? grid->horizontalHeader() : grid->verticalHeader();
        header->ensurePolished();
        QStyleOptionHeader section;
        section.initFrom(header);
        section.orientation = orientation;
        // The skin's padding is told apart by this state, not by the orientation.
        if (orientation == Qt::Horizontal)
            section.state |= QStyle::State_Horizontal;
        section.text = text;
        return header->style()->sizeFromContents(QStyle::CT_HeaderSection, &section, QSize(),
                                                 header);
    });

    // The first screen is read before the window shows; the rest of the rows at
    // once after its first frame, in one go, before any input is handled.
    ADOQuery1->deferRowsAfter(grid->height() / grid->verticalHeader()->minimumSectionSize() + 1);
    // A call queued from the paint runs once the whole frame is out. Reading stays
    // on this thread: rows asked for sooner are read then, so none is ever missing.
    auto* firstFrame =
        new EventHook(grid, [this, painted = false](QObject*, QEvent* event) mutable {
            if (!painted && event->type() == QEvent::Paint) {
                painted = true;
                QMetaObject::invokeMethod(
                    ADOQuery1,
                    [query = ADOQuery1] {
                        query->deferRowsAfter(-1);
                        query->fetchAll();
                    },
                    Qt::QueuedConnection);
            }
            return false;
        });
    firstFrame->watch(grid->viewport());

    connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (current.isValid())
                    ADOQuery1->setCurrentRow(current.row());
            });
    connect(ADOQuery1, &ADOQuery::currentRowChanged, this, [this, grid](int row) {
        if (row < 0 || grid->currentIndex().row() == row)
            return;
        // Stay in the column the user is in; after a reopen, the first visible one.
        const int lastColumn = DataSource1->columnCount() - 1;
        const int column =
            std::clamp(grid->currentIndex().column(), std::min(1, lastColumn), lastColumn);
        const QModelIndex target = DataSource1->index(row, column);
        grid->selectionModel()->setCurrentIndex(target, QItemSelectionModel::ClearAndSelect);
        grid->scrollTo(target);
    });
}
