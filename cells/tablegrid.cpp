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
    const QRgb color = QRgb(style()->styleHint(QStyle::SH_Table_GridLineColor, &option, this));
    return isLeftToRight() && qAlpha(color) == 255 &&
           !style()->styleHint(QStyle::SH_Table_AlwaysDrawLeftTopGridLines, &option, this);
}

void PlanTableView::FollowGrid() {
    const Qt::PenStyle pen = OwnGrid() ? Qt::NoPen : Qt::SolidLine;
    if (gridStyle() != pen)
        setGridStyle(pen);
}

void PlanTableView::paintEvent(QPaintEvent* e) {
    QTableView::paintEvent(e);
    if (showGrid() && gridStyle() == Qt::NoPen)
        PaintGrid(e->region());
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
        if (!dirty.isValid() || top == -1 || top > bottom)
            continue;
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
