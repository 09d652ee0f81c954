#pragma once

#include "query/grid_copy.h"
#include "query/grid_model.h"

#include <QTableView>

// The flexible grid: a table view over a GridModel. Row 0 and column 0 of the model are the fixed
// cells; the view hides them as cells and shows them frozen in its header sections (the column
// names above, the row numbers at the left, cell 0, 0 in the corner between them), so they stay
// in place while the cells scroll. Column 0's width is the width of the row-number header, which
// a width of 0 hides. The grid operations are forwarded so that callers read like the code that
// fills a grid.
namespace tsn {

class FlexGrid : public QTableView {
    Q_OBJECT
public:
    // Without a model the grid makes its own; a given model is used as it is (and must outlive
    // the grid when it has another parent).
    explicit FlexGrid(QWidget* parent = nullptr, GridModel* model = nullptr);

    GridModel* grid() const { return model_; }

    int Rows() const { return model_->Rows(); }
    void setRows(int rows) { model_->setRows(rows); }
    int Cols() const { return model_->Cols(); }
    void setCols(int cols) { model_->setCols(cols); }
    QString TextMatrix(int row, int col) const { return model_->TextMatrix(row, col); }
    void setTextMatrix(int row, int col, const QString& text)
    {
        model_->setTextMatrix(row, col, text);
    }
    void Clear() { model_->Clear(); }
    double ColWidth(int col) const { return model_->ColWidth(col); }
    void setColWidth(int col, double twips) { model_->setColWidth(col, twips); }
    // False also stops the view painting until it is true again.
    void setRedraw(bool redraw);

    // Every cell selected, fixed ones included, with the current cell at 0, 0.
    void SelectAll();
    // The current cell and the far corner of the selection (MSFlexGrid's Row, Col, RowSel, ColSel).
    int Row() const;
    int Col() const;
    int RowSel() const;
    int ColSel() const;

    // The selected block of cells (the current cell when nothing is selected) and what Copy puts
    // on the clipboard from it (grid_copy.h). Ctrl+C in the grid copies too.
    CellBlock selectedBlock() const;
    QString selectedText() const;
    void copySelection();
    // A click on a column's name sorts the rows by it, a second click the other way
    // (GridModel::sort); the arrow in the name shows which. Off unless set.
    void setSortable(bool sortable);
    // Selects the columns from `first` to `last` whole, their names included: Ctrl+click on a
    // column's name, Shift+click to the one clicked before, Ctrl+Space on the selected cells.
    void selectColumns(int first, int last);

protected:
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void updateGeometries() override;

private:
    void fitRowHeight();
    void applyColWidth(int col);
    void applyAllColWidths();
    void hideFixedCells();

    GridModel* model_;
    // Where a Shift+click on a column's name selects from.
    int columnAnchor_ = -1;
    // Cell 0, 0, drawn as a header section over the view's own corner.
    QWidget* corner_;
};

} // namespace tsn
