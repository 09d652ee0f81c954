#pragma once

#include <QAbstractTableModel>
#include <QString>

#include <vector>

// The cells of a flexible grid. Row 0 and column 0 are the fixed header cells and are part of the
// table, so TextMatrix(r, c) uses the same coordinates as the code that fills it. Cells live in
// one row-major vector of strings; an empty cell is a null QString and costs no allocation.
namespace tsn {

class GridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit GridModel(QObject* parent = nullptr);

    // The counts include the fixed row and column, so neither goes below 1. A count below 1, or a
    // cell outside the grid, throws an AppError.
    int Rows() const { return rows_; }
    void setRows(int rows);
    int Cols() const { return cols_; }
    void setCols(int cols);

    QString TextMatrix(int row, int col) const;
    void setTextMatrix(int row, int col, const QString& text);

    // Empties every cell, the fixed ones included; the counts stay.
    void Clear();

    // Column widths in twips; -1 is the view's default width. 0 hides the column's contents.
    double ColWidth(int col) const;
    void setColWidth(int col, double twips);

    // Redraw false suspends every change notification; Redraw true ends the suspension with one
    // model reset, so a fill of many cells costs the view one relayout.
    bool Redraw() const { return !suspended_; }
    void setRedraw(bool redraw);

    bool isFixed(int row, int col) const { return row == 0 || col == 0; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

signals:
    // Not raised while painting is suspended; the reset at the end stands for all of them.
    void colWidthChanged(int col);

protected:
    // Where a body cell's text comes from. Today the stored cell; a model that shows a
    // recordset's rows without copying them answers from its row buffer here.
    virtual QString bodyText(int row, int col) const;
    // The stored cell, whatever bodyText answers.
    const QString& storedText(int row, int col) const;

private:
    void checkCell(int row, int col) const;
    std::size_t slot(int row, int col) const
    {
        return static_cast<std::size_t>(row) * static_cast<std::size_t>(cols_) +
               static_cast<std::size_t>(col);
    }

    int rows_ = 1;
    int cols_ = 1;
    std::vector<QString> cells_;
    std::vector<double> colWidths_;
    bool suspended_ = false;
};

} // namespace tsn
