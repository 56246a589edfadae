#pragma once

#include <QAccessibleWidget>
#include <QHash>

class QTableView;

// What a screen reader is told about the grid: its shown columns only, so the
// hidden 编号 column is no third column. Children keep the numbering Qt's views
// use in their focus and selection events, with nothing in the slots of hidden
// columns and of the record indicator.
class GridAccessible : public QAccessibleWidget, public QAccessibleTableInterface
{
public:
    explicit GridAccessible(QTableView* grid);
    ~GridAccessible() override;

    // For QAccessible::installFactory: every table view of the program.
    static QAccessibleInterface* create(const QString& className, QObject* object);

    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    QAccessibleInterface* cellAt(int row, int column) const override;
    int columnCount() const override;
    int rowCount() const override;
    QString columnDescription(int column) const override;
    QString rowDescription(int row) const override;
    int selectedCellCount() const override;
    QList<QAccessibleInterface*> selectedCells() const override;
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override;
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override;
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int row) const override;
    bool selectRow(int row) override;
    bool selectColumn(int) override { return false; }
    bool unselectRow(int row) override;
    bool unselectColumn(int) override { return false; }
    void modelChange(QAccessibleTableModelChangeEvent* event) override;

    // The model columns on show, left to right.
    QList<int> shownColumns() const;

private:
    QTableView* grid() const;
    // row -1 is the title row; column is the model's.
    QAccessibleInterface* cell(int row, int column) const;
    void forgetCells();

    mutable QHash<QPair<int, int>, QAccessible::Id> m_cells;
};
