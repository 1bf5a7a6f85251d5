#include "paper/planbars.h"

#include <QGraphicsSceneHoverEvent>
#include <QPainter>

namespace valtrin::plan {

PlanBars::PlanBars(QList<QBarSet*> sets, qreal width, QGraphicsItem* parent)
    : QGraphicsItem(parent), sets_(std::move(sets)), width_(width) {
    setAcceptHoverEvents(true);
    // As the chart clips its series to the plot: the bottom borders' lower half under the axis.
    setFlag(ItemClipsToShape);
    values_.resize(sets_.size());
}

void PlanBars::SetValues(const QList<QList<qreal>>& values) {
    if (values == values_)
        return;
    values_ = values;
    update();
}

void PlanBars::SetPlot(const QSizeF& size, qreal minX, qreal maxX, qreal minY, qreal maxY) {
    if (size == size_ && minX == minX_ && maxX == maxX_ && minY == minY_ && maxY == maxY_)
        return;
    prepareGeometryChange();
    size_ = size;
    minX_ = minX;
    maxX_ = maxX;
    minY_ = minY;
    maxY_ = maxY;
    update();
}

// A value's place in the plot, computed as the chart places its series' points.
QPointF PlanBars::At(qreal x, qreal y) const {
    const qreal deltaX = size_.width() / (maxX_ - minX_);
    const qreal deltaY = size_.height() / (maxY_ - minY_);
    return QPointF((x - minX_) * deltaX, (y - minY_) * -deltaY + size_.height());
}

QRectF PlanBars::Bar(int set, int year) const {
    qreal below = 0;
    for (int k = 0; k < set; ++k)
        below += values_[k].value(year);
    const qreal value = values_[set].value(year);
    QRectF rect;
    rect.setTopLeft(At(year - width_ / 2, value + below));
    rect.setBottomRight(At(year + width_ / 2, below > 0 ? below : minY_));
    return rect;
}

void PlanBars::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
    if (size_.isEmpty())
        return;
    // Set by set, as the chart's bars are stacked: each set's borders over the one below. A set's
    // bars in one call, which fills them all and then draws their borders: they share no pixel.
    QList<QRectF> rects;
    for (int set = 0; set < sets_.size(); ++set) {
        painter->setPen(sets_[set]->pen());
        painter->setBrush(sets_[set]->brush());
        rects.clear();
        for (int year = 0; year < values_[set].size(); ++year)
            if (values_[set][year] != 0)
                rects.append(Bar(set, year));
        painter->drawRects(rects);
    }
}

// The sets' hover signals, as the chart's own bars send them: the bar under the pointer entered,
// the one before left.
void PlanBars::Hover(int set, int year) {
    if (set == hoverSet_ && year == hoverYear_)
        return;
    if (hoverSet_ >= 0)
        emit sets_[hoverSet_]->hovered(false, hoverYear_);
    hoverSet_ = set;
    hoverYear_ = year;
    if (set >= 0)
        emit sets_[set]->hovered(true, year);
}

void PlanBars::hoverMoveEvent(QGraphicsSceneHoverEvent* e) {
    for (int set = static_cast<int>(sets_.size()) - 1; set >= 0; --set)
        for (int year = 0; year < values_[set].size(); ++year)
            if (Bar(set, year).normalized().contains(e->pos()))
                return Hover(set, year);
    Hover(-1, -1);
}

void PlanBars::hoverLeaveEvent(QGraphicsSceneHoverEvent*) {
    Hover(-1, -1);
}

PlanBars* BarsOf(const QGraphicsItem* chart) {
    for (QGraphicsItem* item : chart->childItems())
        if (auto* bars = qgraphicsitem_cast<PlanBars*>(item))
            return bars;
    return nullptr;
}

} // namespace valtrin::plan
