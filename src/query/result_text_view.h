#pragma once

#include "query/text_lines.h"

#include <QAbstractScrollArea>
#include <QBasicTimer>

// The read-only box that shows a result as text. A result can be 200,000 lines, or lines of 100 KB
// each, and a text document lays out every line it holds, and the whole of each line it shows;
// this box keeps the text whole and lays out only the part of each line on screen. It reads back
// as a text box does (line breaks as LF), selects with the mouse and the keys, copies, and tells
// a screen reader its text, caret and selection.
namespace tsn {

class ResultTextView : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit ResultTextView(QWidget* parent = nullptr);

    void setPlainText(const QString& text);
    QString toPlainText() const { return lines_.plainText(); }
    void clear() { setPlainText({}); }
    const TextLines& lines() const { return lines_; }

    // Positions are indexes into toPlainText(); the selection runs between the anchor and the
    // caret, either way round.
    int cursorPosition() const { return int(caret_); }
    void setCursorPosition(int position);
    void setSelection(int anchor, int caret);
    bool hasSelection() const { return anchor_ != caret_; }
    int selectionStart() const { return int(std::min(anchor_, caret_)); }
    int selectionEnd() const { return int(std::max(anchor_, caret_)); }
    QString selectedText() const;
    void selectAll();
    void copy() const;

    // The position of the character under a point of the viewport, and the rectangle (in the
    // viewport) of the character at a position.
    int positionAt(const QPoint& point) const;
    QRect characterRect(int position) const;
    // Scrolls so that the position shows.
    void ensureVisible(int position);
    int firstVisibleLine() const;

signals:
    void selectionChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void changeEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    int lineHeight() const;
    // The width every character is counted at when placing a line's first shown character: the
    // box draws in a fixed-pitch font, where that is what each takes.
    int columnWidth() const;
    int visibleLines() const;
    void updateScrollBars();
    void moveCaret(qsizetype position, bool extend);
    // Where a column of a line is drawn, and which column a viewport x falls in.
    qsizetype firstShownColumn(qsizetype line) const;
    int xOf(qsizetype line, qsizetype column) const;
    qsizetype columnAt(qsizetype line, int x) const;
    void announce(int event) const;
    // While a drag holds the mouse outside the viewport, the box keeps scrolling towards it.
    void dragTo(const QPoint& point);

    TextLines lines_;
    qsizetype anchor_ = 0;
    qsizetype caret_ = 0;
    QBasicTimer dragScroll_;
    QPoint dragPoint_;
};

} // namespace tsn
