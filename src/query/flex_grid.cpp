#include "query/flex_grid.h"

#include "platform/twips.h"

#include <QEvent>
#include <QHeaderView>
#include <QItemSelectionModel>

namespace tsn {

FlexGrid::FlexGrid(QWidget* parent, GridModel* model)
    : QTableView(parent), model_(model ? model : new GridModel(this))
{
    setModel(model_);
    horizontalHeader()->hide();
    verticalHeader()->hide();
    // Column 0 must be able to shrink to nothing.
    horizontalHeader()->setMinimumSectionSize(0);
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
    connect(model_, &GridModel::colWidthChanged, this, &FlexGrid::applyColWidth);
    connect(model_, &QAbstractItemModel::modelReset, this, &FlexGrid::applyAllColWidths);
    connect(model_, &QAbstractItemModel::columnsInserted, this, &FlexGrid::applyAllColWidths);
    applyAllColWidths();
    fitRowHeight();
}

// Rows as high as the font needs, as a grid's are, not as high as the style's default.
void FlexGrid::fitRowHeight()
{
    verticalHeader()->setMinimumSectionSize(0);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
}

void FlexGrid::changeEvent(QEvent* event)
{
    QTableView::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        fitRowHeight();
}

void FlexGrid::setRedraw(bool redraw)
{
    if (!redraw)
        setUpdatesEnabled(false);
    model_->setRedraw(redraw);
    if (redraw) {
        setUpdatesEnabled(true);
        viewport()->update();
    }
}

void FlexGrid::applyColWidth(int col)
{
    const double twips = model_->ColWidth(col);
    const int pixels =
        twips < 0 ? horizontalHeader()->defaultSectionSize() : twips::toPixels(twips, this);
    setColumnWidth(col, pixels);
}

void FlexGrid::applyAllColWidths()
{
    for (int c = 0; c < model_->Cols(); ++c)
        applyColWidth(c);
}

void FlexGrid::SelectAll()
{
    const QModelIndex first = model_->index(0, 0);
    const QModelIndex last = model_->index(model_->Rows() - 1, model_->Cols() - 1);
    selectionModel()->setCurrentIndex(first, QItemSelectionModel::NoUpdate);
    selectionModel()->select(QItemSelection(first, last), QItemSelectionModel::ClearAndSelect);
}

int FlexGrid::Row() const
{
    const QModelIndex current = currentIndex();
    return current.isValid() ? current.row() : 0;
}

int FlexGrid::Col() const
{
    const QModelIndex current = currentIndex();
    return current.isValid() ? current.column() : 0;
}

// The far corner is the selected range's corner opposite the current cell.
int FlexGrid::RowSel() const
{
    const QItemSelection selection = selectionModel()->selection();
    if (selection.isEmpty())
        return Row();
    const QItemSelectionRange& range = selection.first();
    return range.top() == Row() ? range.bottom() : range.top();
}

int FlexGrid::ColSel() const
{
    const QItemSelection selection = selectionModel()->selection();
    if (selection.isEmpty())
        return Col();
    const QItemSelectionRange& range = selection.first();
    return range.left() == Col() ? range.right() : range.left();
}

} // namespace tsn
