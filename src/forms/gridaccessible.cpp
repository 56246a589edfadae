/*
 * Presents a QTableView to assistive tools as a table whose titles and data cells are made on
 * request and cached. A client either walks numbered children, which count model columns and
 * include the title row, or asks by table position, which counts shown columns only; both paths
 * end in cell(), where a cell is created and registered with Qt. A cell holds just the view, a row
 * and a column, and reads the model afresh at each question. A model change or the destructor
 * discards all cells together.
 */
#include "forms/gridaccessible.h"

#include <QHeaderView>
#include <QPointer>
#include <QTableView>

namespace
{

// One title or data cell of the grid.
class GridCell : public QAccessibleInterface, public QAccessibleTableCellInterface
{
public:
    GridCell(QTableView* grid, int row, int column) : m_grid(grid), m_row(row), m_column(column) {}

    // Only the upper bound of the row is checked, so a title at row -1 stays valid even over an
    // empty model. The tracked pointer turns null when the view is destroyed, which makes the cell
    // invalid.
    bool isValid() const override
    {
        return m_grid && m_grid->model() && m_row < m_grid->model()->rowCount() &&
               m_column < m_grid->model()->columnCount();
    }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return m_grid->window()->windowHandle(); }
    QAccessibleInterface* parent() const override
    {
        return QAccessible::queryAccessibleInterface(m_grid.data());
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    QString text(QAccessible::Text type) const override
    {
        if (type != QAccessible::Name || !isValid())
            return QString();
        if (isTitle())
            return m_grid->model()->headerData(m_column, Qt::Horizontal).toString();
        return index().data(Qt::DisplayRole).toString();
    }
    void setText(QAccessible::Text, const QString&) override {}

    QRect rect() const override
    {
        if (!isValid())
            return QRect();
        if (isTitle()) {
            // Section positions are relative to the header's own viewport and already shifted by
            // horizontal scrolling, so a title is mapped through that widget and not through the
            // grid's viewport.
            const QHeaderView* titles = m_grid->horizontalHeader();
            const QRect section(titles->sectionViewportPosition(m_column), 0,
                                titles->sectionSize(m_column), titles->height());
            return QRect(titles->viewport()->mapToGlobal(section.topLeft()), section.size());
        }
        const QRect shown = m_grid->visualRect(index());
        return QRect(m_grid->viewport()->mapToGlobal(shown.topLeft()), shown.size());
    }

    QAccessible::Role role() const override
    {
        return isTitle() ? QAccessible::ColumnHeader : QAccessible::Cell;
    }

    QAccessible::State state() const override
    {
        QAccessible::State state;
        if (!isValid())
            return state;
        const QRect shown = isTitle() ? QRect() : m_grid->visualRect(index());
        // A cell scrolled away has a rectangle outside the viewport and one in a hidden column an
        // empty rectangle; neither intersects, so both are told as invisible.
        state.invisible = !isTitle() && !m_grid->viewport()->rect().intersects(shown);
        if (!isTitle()) {
            state.selectable = true;
            state.focusable = true;
            state.selected = isSelected();
            state.focused = m_grid->currentIndex() == index();
        }
        return state;
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TableCellInterface && !isTitle())
            return static_cast<QAccessibleTableCellInterface*>(this);
        return nullptr;
    }

    bool isSelected() const override
    {
        return isValid() && m_grid->selectionModel()->isSelected(index());
    }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QList<QAccessibleInterface*> columnHeaderCells() const override
    {
        // The cast relies on create() having made the view's interface. The remainder drops the
        // row part of the child number: with 3 model columns, child 14 leaves 14 % 4 = 2, the
        // title of model column 1.
        auto* table = static_cast<GridAccessible*>(parent());
        return {table->child(table->indexOfChild(this) % (m_grid->model()->columnCount() + 1))};
    }
    QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
    int columnIndex() const override
    {
        return static_cast<GridAccessible*>(parent())->shownColumns().indexOf(m_column);
    }
    int rowIndex() const override { return m_row; }
    QAccessibleInterface* table() const override { return parent(); }

    int row() const { return m_row; }
    int column() const { return m_column; }

private:
    bool isTitle() const { return m_row < 0; }
    QModelIndex index() const { return m_grid->model()->index(m_row, m_column); }

    QPointer<QTableView> m_grid;
    int m_row;
    int m_column;
};

} // namespace

GridAccessible::GridAccessible(QTableView* grid) : QAccessibleWidget(grid, QAccessible::Table) {}

GridAccessible::~GridAccessible()
{
    forgetCells();
}

QAccessibleInterface* GridAccessible::create(const QString& className, QObject* object)
{
    if (className == QLatin1String("QTableView") && object && object->isWidgetType())
        return new GridAccessible(static_cast<QTableView*>(object));
    return nullptr;
}

QTableView* GridAccessible::grid() const
{
    return static_cast<QTableView*>(widget());
}

QList<int> GridAccessible::shownColumns() const
{
    QList<int> shown;
    const QHeaderView* titles = grid()->horizontalHeader();
    if (!grid()->model())
        return shown;
    // Goes by visual position, so moved columns come in the order seen on screen: with column 0
    // hidden and 1 and 2 swapped, the list is {2, 1}.
    for (int visual = 0; visual < titles->count(); ++visual) {
        const int column = titles->logicalIndex(visual);
        if (!grid()->isColumnHidden(column))
            shown.append(column);
    }
    return shown;
}

int GridAccessible::childCount() const
{
    const QAbstractItemModel* model = grid()->model();
    // One extra row for the titles and one extra column for the record indicator: 10 rows by 3
    // columns make 44. Slots that child() answers with null are counted too.
    return model ? (model->rowCount() + 1) * (model->columnCount() + 1) : 0;
}

QAccessibleInterface* GridAccessible::child(int index) const
{
    const QAbstractItemModel* model = grid()->model();
    if (!model || index < 0 || index >= childCount())
        return nullptr;
    // Undoes the numbering of indexOfChild(): with 3 model columns the stride is 4, so child 14 is
    // row 14 / 4 - 1 = 2 and column 14 % 4 - 1 = 1.
    const int stride = model->columnCount() + 1;
    const int row = index / stride - 1;
    const int column = index % stride - 1;
    if (column < 0 || grid()->isColumnHidden(column))
        return nullptr;
    return cell(row, column);
}

int GridAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    if (!child || child->parent() != this || !grid()->model())
        return -1;
    const auto* gridCell = static_cast<const GridCell*>(child);
    return (gridCell->row() + 1) * (grid()->model()->columnCount() + 1) + gridCell->column() + 1;
}

QAccessibleInterface* GridAccessible::childAt(int x, int y) const
{
    const QPoint inViewport = grid()->viewport()->mapFromGlobal(QPoint(x, y));
    const QModelIndex index = grid()->indexAt(inViewport);
    // The viewport test is needed because indexAt() can resolve a point above the viewport to a
    // row scrolled out beneath the titles.
    if (index.isValid() && grid()->viewport()->rect().contains(inViewport))
        return cell(index.row(), index.column());
    const QHeaderView* titles = grid()->horizontalHeader();
    const QPoint inTitles = titles->viewport()->mapFromGlobal(QPoint(x, y));
    if (titles->viewport()->rect().contains(inTitles)) {
        const int column = titles->logicalIndexAt(inTitles);
        if (column >= 0)
            return cell(-1, column);
    }
    return nullptr;
}

void* GridAccessible::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::TableInterface)
        return static_cast<QAccessibleTableInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

QAccessibleInterface* GridAccessible::cellAt(int row, int column) const
{
    // Here the column counts shown columns, unlike in child(): with model column 0 hidden and
    // nothing moved, cellAt(0, 0) is the cell of model column 1.
    const QList<int> shown = shownColumns();
    if (row < 0 || row >= rowCount() || column < 0 || column >= shown.size())
        return nullptr;
    return cell(row, shown.at(column));
}

int GridAccessible::columnCount() const
{
    return int(shownColumns().size());
}

int GridAccessible::rowCount() const
{
    return grid()->model() ? grid()->model()->rowCount() : 0;
}

QString GridAccessible::columnDescription(int column) const
{
    const QList<int> shown = shownColumns();
    if (column < 0 || column >= shown.size())
        return QString();
    return grid()->model()->headerData(shown.at(column), Qt::Horizontal).toString();
}

QString GridAccessible::rowDescription(int) const
{
    return QString();
}

int GridAccessible::selectedCellCount() const
{
    return int(selectedCells().size());
}

QList<QAccessibleInterface*> GridAccessible::selectedCells() const
{
    QList<QAccessibleInterface*> cells;
    if (!grid()->selectionModel())
        return cells;
    const QModelIndexList selected = grid()->selectionModel()->selectedIndexes();
    // Selecting a whole row takes in its hidden cells as well; they are left out so that the list
    // holds only cells cellAt() can reach.
    for (const QModelIndex& index : selected)
        if (!grid()->isColumnHidden(index.column()))
            cells.append(cell(index.row(), index.column()));
    return cells;
}

int GridAccessible::selectedRowCount() const
{
    return int(selectedRows().size());
}

QList<int> GridAccessible::selectedRows() const
{
    QList<int> rows;
    if (!grid()->selectionModel())
        return rows;
    const QModelIndexList selected = grid()->selectionModel()->selectedIndexes();
    // A row counts as soon as one of its cells is selected, and turns up once for each such cell,
    // hence the test for duplicates.
    for (const QModelIndex& index : selected)
        if (!rows.contains(index.row()))
            rows.append(index.row());
    std::sort(rows.begin(), rows.end());
    return rows;
}

bool GridAccessible::isRowSelected(int row) const
{
    return selectedRows().contains(row);
}

bool GridAccessible::selectRow(int row)
{
    if (row < 0 || row >= rowCount())
        return false;
    grid()->selectRow(row);
    return true;
}

bool GridAccessible::unselectRow(int row)
{
    if (row < 0 || row >= rowCount() || !grid()->selectionModel())
        return false;
    // The Rows flag widens the index to the whole row, so naming column 0 is enough even when that
    // column is hidden.
    grid()->selectionModel()->select(grid()->model()->index(row, 0),
                                     QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
    return true;
}

void GridAccessible::modelChange(QAccessibleTableModelChangeEvent*)
{
    // Cells name places in the model; after any change they are made afresh.
    forgetCells();
}

QAccessibleInterface* GridAccessible::cell(int row, int column) const
{
    const QPair<int, int> key(row, column);
    // The same place gives the same object until the next forgetCells(). Callers check the range
    // first; nothing here does.
    if (const auto known = m_cells.constFind(key); known != m_cells.cend())
        return QAccessible::accessibleInterface(*known);
    auto* made = new GridCell(grid(), row, column);
    // Registering hands the object to Qt's cache, which owns it from here on; only its id is kept.
    m_cells.insert(key, QAccessible::registerAccessibleInterface(made));
    return made;
}

void GridAccessible::forgetCells()
{
    // Cells have no QObject whose end would remove them from Qt's cache, so they are deleted by
    // id. Pointers handed out earlier are dead after this.
    for (const QAccessible::Id id : std::as_const(m_cells))
        QAccessible::deleteAccessibleInterface(id);
    m_cells.clear();
}
