#include "query/grid_model.h"

#include "dbaccess/app_error.h"

#include <QBrush>
#include <QGuiApplication>
#include <QPalette>

namespace tsn {

namespace {

// The numbers and texts a flexible grid gives for a count or a cell it cannot have.
[[noreturn]] void fail(long number, const char* description)
{
    throw AppError(number, QStringLiteral("FlexGrid"), QString::fromLatin1(description));
}

} // namespace

GridModel::GridModel(QObject* parent) : QAbstractTableModel(parent), cells_(1), colWidths_(1, -1) {}

void GridModel::setRows(int rows)
{
    if (rows < 1)
        fail(30009, "Invalid Row value");
    if (rows == rows_)
        return;
    const bool notify = !suspended_;
    if (notify) {
        if (rows > rows_)
            beginInsertRows({}, rows_, rows - 1);
        else
            beginRemoveRows({}, rows, rows_ - 1);
    }
    cells_.resize(static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols_));
    const int old = rows_;
    rows_ = rows;
    if (notify) {
        if (rows > old)
            endInsertRows();
        else
            endRemoveRows();
    }
}

void GridModel::setCols(int cols)
{
    if (cols < 1)
        fail(30010, "Invalid Col value");
    if (cols == cols_)
        return;
    const bool notify = !suspended_;
    if (notify) {
        if (cols > cols_)
            beginInsertColumns({}, cols_, cols - 1);
        else
            beginRemoveColumns({}, cols, cols_ - 1);
    }
    // Re-stride the rows; the cells that stay in range keep their text.
    std::vector<QString> cells(static_cast<std::size_t>(rows_) * static_cast<std::size_t>(cols));
    const int keep = qMin(cols, cols_);
    for (int r = 0; r < rows_; ++r)
        for (int c = 0; c < keep; ++c)
            cells[static_cast<std::size_t>(r) * static_cast<std::size_t>(cols) +
                  static_cast<std::size_t>(c)] = std::move(cells_[slot(r, c)]);
    cells_ = std::move(cells);
    colWidths_.resize(static_cast<std::size_t>(cols), -1);
    const int old = cols_;
    cols_ = cols;
    if (notify) {
        if (cols > old)
            endInsertColumns();
        else
            endRemoveColumns();
    }
}

void GridModel::checkCell(int row, int col) const
{
    if (row < 0 || row >= rows_ || col < 0 || col >= cols_)
        fail(381, "Subscript out of range");
}

QString GridModel::TextMatrix(int row, int col) const
{
    checkCell(row, col);
    return isFixed(row, col) ? cells_[slot(row, col)] : bodyText(row, col);
}

void GridModel::setTextMatrix(int row, int col, const QString& text)
{
    checkCell(row, col);
    cells_[slot(row, col)] = text;
    if (!suspended_) {
        const QModelIndex at = index(row, col);
        emit dataChanged(at, at, {Qt::DisplayRole});
    }
}

void GridModel::Clear()
{
    for (QString& cell : cells_)
        cell = QString();
    if (!suspended_)
        emit dataChanged(index(0, 0), index(rows_ - 1, cols_ - 1), {Qt::DisplayRole});
}

double GridModel::ColWidth(int col) const
{
    if (col < 0 || col >= cols_)
        fail(381, "Subscript out of range");
    return colWidths_[static_cast<std::size_t>(col)];
}

void GridModel::setColWidth(int col, double twips)
{
    if (col < 0 || col >= cols_)
        fail(381, "Subscript out of range");
    colWidths_[static_cast<std::size_t>(col)] = twips < 0 ? -1 : twips;
    if (!suspended_)
        emit colWidthChanged(col);
}

void GridModel::setRedraw(bool redraw)
{
    if (redraw == !suspended_)
        return;
    if (!redraw) {
        beginResetModel();
        suspended_ = true;
    } else {
        suspended_ = false;
        endResetModel();
    }
}

QString GridModel::bodyText(int row, int col) const
{
    return cells_[slot(row, col)];
}

const QString& GridModel::storedText(int row, int col) const
{
    return cells_[slot(row, col)];
}

int GridModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : rows_;
}

int GridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : cols_;
}

QVariant GridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rows_ || index.column() >= cols_)
        return {};
    const int r = index.row();
    const int c = index.column();
    switch (role) {
    case Qt::DisplayRole:
        return isFixed(r, c) ? cells_[slot(r, c)] : bodyText(r, c);
    case Qt::BackgroundRole:
        if (isFixed(r, c))
            return QBrush(QGuiApplication::palette().color(QPalette::Button));
        return {};
    case Qt::ForegroundRole:
        if (isFixed(r, c))
            return QBrush(QGuiApplication::palette().color(QPalette::ButtonText));
        return {};
    default:
        return {};
    }
}

Qt::ItemFlags GridModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

} // namespace tsn
