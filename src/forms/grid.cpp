// Keeps the grid's current cell and the result set's current record in step, the
// way a data-aware grid follows its dataset.
#include "tform1.h"

#include "adoquery.h"
#include "celltipdelegate.h"
#include "datasource.h"
#include "gridaccessible.h"
#include "ui_tform1.h"

#include <QAccessible>

#include <QHeaderView>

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
