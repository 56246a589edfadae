// The grid: the columns it shows, its headers, and its current cell kept in step
// with the result set's current record, the way a data-aware grid follows its
// dataset.
#include "forms/tform1.h"

#include "db/adoquery.h"
#include "db/datasource.h"
#include "db/workingdatabase.h"
#include "forms/gridcelldelegate.h"
#include "ui_tform1.h"

#include <QHeaderView>
#include <QSignalBlocker>
#include <QStyleOptionHeader>

void TForm1::bindGridToDataSource()
{
    ui->DBGrid1->setModel(DataSource1);
}

void TForm1::markMatchesAndTipCutCells()
{
    ui->DBGrid1->setItemDelegate(new GridCellDelegate(m_database->search(), ui->DBGrid1));
}

void TForm1::keepHeadersAsLabels()
{
    // Titles and the record indicator are labels, not a way to select a column or row.
    ui->DBGrid1->horizontalHeader()->setSectionsClickable(false);
    ui->DBGrid1->verticalHeader()->setSectionsClickable(false);
}

void TForm1::measureHeaders()
{
    // A header sizes itself by measuring its sections' texts in bold, a face the
    // window otherwise never loads. The titles and the record indicator are no
    // wider in bold, so the regular face and the skin's padding give the same sizes.
    QTableView* grid = ui->DBGrid1;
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
}

void TForm1::followTheCurrentRecord()
{
    // Rows of the grid are rows of the result set, in the same order.
    QTableView* grid = ui->DBGrid1;
    connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (current.isValid())
                    ADOQuery1->setCurrentRow(current.row());
            });
    connect(ADOQuery1, &ADOQuery::currentRowChanged, this, [grid](int row) {
        if (row < 0 || grid->currentIndex().row() == row)
            return;
        // Stay in the column the user is in; after a reopen, the first one.
        const int column =
            std::clamp(grid->currentIndex().column(), 0, grid->model()->columnCount() - 1);
        const QModelIndex target = grid->model()->index(row, column);
        grid->selectionModel()->setCurrentIndex(target, QItemSelectionModel::ClearAndSelect);
        grid->scrollTo(target);
    });
}

void TForm1::FormatGridColumns()
{
    {
        // The change would have the grid repaint on a timer of its own; the
        // layout below repaints it once, with everything in place.
        const QSignalBlocker quiet(ui->DBGrid1->horizontalHeader());
        ui->DBGrid1->setColumnWidth(0, 300); // 标题
    }
    ui->DBGrid1->doItemsLayout();
    // Where the face draws the record indicator wider than the design's, 内容 gives
    // up the difference rather than the grid growing a horizontal scroll bar.
    const int room = ui->DBGrid1->viewport()->width() - ui->DBGrid1->columnWidth(0);
    if (room > 0 && ui->DBGrid1->columnWidth(1) > room)
        ui->DBGrid1->setColumnWidth(1, room);
}
