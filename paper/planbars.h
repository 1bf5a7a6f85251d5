// The plan chart's stacked yearly bars as one item of the chart: drawn in one pass where Qt Charts
// makes, lays out and paints an item per bar (and makes them all anew when a set's values are
// replaced). The chart's bar series stays, its sets empty: it gives the legend its entries and
// the sets their pens, brushes and hover signals.
#pragma once

#include <QBarSet>
#include <QGraphicsItem>
#include <QList>

namespace valtrin::plan {

class PlanBars : public QGraphicsItem {
public:
    // `sets` bottom to top; the bars are `width` years wide, centred on their year.
    PlanBars(QList<QBarSet*> sets, qreal width, QGraphicsItem* parent);
    enum { Type = UserType + 1 };
    int type() const override { return Type; }

    // Each set's values, one a year; drawn anew only where they differ.
    void SetValues(const QList<QList<qreal>>& values);
    const QList<QList<qreal>>& Values() const { return values_; }
    // The plot: its size in pixels (the item stands at its top left) and the axes' ranges.
    void SetPlot(const QSizeF& size, qreal minX, qreal maxX, qreal minY, qreal maxY);

    QRectF boundingRect() const override { return QRectF(QPointF(), size_); }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

protected:
    void hoverMoveEvent(QGraphicsSceneHoverEvent* e) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent* e) override;

private:
    // The bar of set `set` in year `year`, in the item's coordinates.
    QRectF Bar(int set, int year) const;
    QPointF At(qreal x, qreal y) const;
    void Hover(int set, int year);

    QList<QBarSet*> sets_;
    qreal width_;
    QList<QList<qreal>> values_;
    QSizeF size_;
    qreal minX_ = 0, maxX_ = 1, minY_ = 0, maxY_ = 1;
    int hoverSet_ = -1;
    int hoverYear_ = -1;
};

// The bars of a plan chart (null in another chart).
PlanBars* BarsOf(const QGraphicsItem* chart);

} // namespace valtrin::plan
