/*
 * Paints the table's background and grid lines as filled rectangles where that gives the view's
 * own pixels. FollowGrid makes the choice and records it as the grid style, with NoPen meaning
 * drawn here; paintEvent reads that, fills the background, lets QTableView draw the cells and then
 * lays the lines on top. The choice rests on the style, the grid colour and the layout direction,
 * so FollowGrid has to run again when one of them changes.
 */
#include "cells/planmodels.h"

#include <QHeaderView>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>

namespace valtrin::plan {

PlanTableView::PlanTableView(QWidget* parent) : QTableView(parent) {
    FollowGrid();
}

bool PlanTableView::OwnGrid() const {
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    // The style hint is an int holding an ARGB colour; the cast keeps its alpha byte readable for
    // the test below.
    const QRgb color = QRgb(style()->styleHint(QStyle::SH_Table_GridLineColor, &option, this));
    return isLeftToRight() && qAlpha(color) == 255 &&
           !style()->styleHint(QStyle::SH_Table_AlwaysDrawLeftTopGridLines, &option, this);
}

void PlanTableView::FollowGrid() {
    const bool own = OwnGrid();
    // NoPen silences the view's strokes but leaves showGrid on, so cells still end one pixel short
    // and leave room for the lines.
    const Qt::PenStyle pen = own ? Qt::NoPen : Qt::SolidLine;
    if (gridStyle() != pen)
        setGridStyle(pen);
    // The background under the cells is filled here, too (PaintBackground).
    viewport()->setAutoFillBackground(!own);
    // The attribute promises Qt that every pixel of the region gets painted, so nothing is erased
    // beforehand. It must change together with the automatic fill, or areas without cells would
    // keep old pixels.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent, own);
}

void PlanTableView::paintEvent(QPaintEvent* e) {
    const bool own = gridStyle() == Qt::NoPen;
    if (own)
        PaintBackground(e->region());
    QTableView::paintEvent(e);
    if (own && showGrid())
        PaintGrid(e->region());
}

// The viewport's background, but under the cells of alternate rows: the style fills each of them
// whole (with the alternate colour, or the selection's), so the view's own fill of them was
// painted over at once. In a table of figures that is a third of a repaint's pixels.
void PlanTableView::PaintBackground(const QRegion& region) {
    // Starts as the whole region to repaint; cells sure to be painted over are cut out, and the
    // remainder is filled.
    QRegion fill = region;
    const QHeaderView* across = horizontalHeader();
    const QHeaderView* down = verticalHeader();
    const QPalette& cells = palette();
    // Leaving pixels out is allowed only if the style's fill hides them fully, so both brushes
    // must be opaque in all three colour groups. Hidden rows rule it out because the loop below
    // takes odd visual positions for the alternate rows.
    bool covered = alternatingRowColors() && !down->sectionsHidden() && model() && down->count() > 0;
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        covered = covered && cells.brush(group, QPalette::AlternateBase).isOpaque() &&
                  cells.brush(group, QPalette::Highlight).isOpaque();
    if (covered) {
        // With a grid, the last pixel of each cell's width and height is not the cell's and stays
        // in the fill.
        const int grid = showGrid() ? 1 : 0;
        const QRect area = region.boundingRect();
        const int first = std::max(down->visualIndexAt(area.top()), 0);
        int last = down->visualIndexAt(area.bottom());
        last = last == -1 ? down->count() - 1 : last;
        // The visible columns' cells as a strip one pixel high, built once and reused for each
        // row. Two columns of width 80 with a grid cover 0 to 78 and 80 to 158.
        QRegion row;
        for (int visual = 0; visual < across->count(); ++visual) {
            const int column = across->logicalIndex(visual);
            if (!across->isSectionHidden(column))
                row += QRect(columnViewportPosition(column), 0, columnWidth(column) - grid, 1);
        }
        // Setting the lowest bit starts at an odd position: 4 becomes 5, and 5 stays. Nothing is
        // missed, as an even row is not an alternate one.
        for (int visual = first | 1; visual <= last; visual += 2) {
            const int r = down->logicalIndex(visual);
            const QRect line(0, rowViewportPosition(r), 1, rowHeight(r) - grid);
            for (const QRect& cell : row)
                fill -= QRect(cell.left(), line.top(), cell.width(), line.height());
        }
    }
    QPainter painter(viewport());
    // The brush Qt's automatic fill would have used, so switching between the two ways does not
    // change the colour.
    const QBrush brush = viewport()->palette().brush(viewport()->backgroundRole());
    for (const QRect& r : fill)
        painter.fillRect(r, brush);
}

// Where the view strokes its grid: per rectangle of the region, cut at the last row and column,
// each row's bottom line across it and each column's right line down it.
void PlanTableView::PaintGrid(const QRegion& region) {
    const QHeaderView* across = horizontalHeader();
    const QHeaderView* down = verticalHeader();
    if (across->count() == 0 || down->count() == 0 || !itemDelegate())
        return;
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    const QColor color =
        QColor::fromRgba(QRgb(style()->styleHint(QStyle::SH_Table_GridLineColor, &option, this)));
    // The last pixel of the columns in viewport coordinates: a length of 500 scrolled by 120 ends
    // at 379. Lines must not run on into the empty area beyond.
    const int lastX = across->length() - across->offset() - 1;
    const int lastY = down->length() - down->offset() - 1;
    QPainter painter(viewport());
    for (QRect dirty : region) {
        dirty.setBottom(std::min(dirty.bottom(), lastY));
        dirty.setRight(std::min(dirty.right(), lastX));
        const int top = down->visualIndexAt(dirty.top());
        int bottom = down->visualIndexAt(dirty.bottom());
        if (bottom == -1)
            bottom = down->count() - 1;
        // A rectangle wholly past the last row or column became invalid by the cut above and has
        // no lines.
        if (!dirty.isValid() || top == -1 || top > bottom)
            continue;
        // A row at 40 with height 20 gets its line at 59, the pixel its cells leave free. A line
        // below the rectangle does no harm, as painting is clipped to the event's region.
        for (int visual = top; visual <= bottom; ++visual) {
            const int row = down->logicalIndex(visual);
            if (!down->isSectionHidden(row))
                painter.fillRect(
                    QRect(dirty.left(), rowViewportPosition(row) + rowHeight(row) - 1, dirty.width(), 1),
                    color);
        }
        int left = across->visualIndexAt(dirty.left());
        int right = across->visualIndexAt(dirty.right());
        left = left == -1 ? 0 : left;
        right = right == -1 ? across->count() - 1 : right;
        for (int visual = left; visual <= right; ++visual) {
            const int column = across->logicalIndex(visual);
            if (!across->isSectionHidden(column))
                painter.fillRect(QRect(columnViewportPosition(column) + columnWidth(column) - 1, dirty.top(),
                                       1, dirty.height()),
                                 color);
        }
    }
}

} // namespace valtrin::plan
