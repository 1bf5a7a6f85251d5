#include "ui/stillbackground.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDataStream>
#include <QEvent>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QProxyStyle>
#include <QStyleOption>
#include <QWidget>

#include <algorithm>
#include <vector>

namespace valtrin {

namespace {

class StillBackground;

// A line edit's frame is the costliest of its picture (Fusion strokes it rounded and smoothed on
// every paint): over still parents the two are kept as one picture, for each look of the frame.
class PanelStyle : public QProxyStyle {
public:
    PanelStyle() : QProxyStyle(QApplication::style()->name()) {}
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override;
    static PanelStyle* Shared() {
        static PanelStyle* style = new PanelStyle; // lives as long as the program, as the application style
        return style;
    }
    // The pictures, by everything the frame's look depends on and the colour under it.
    mutable QHash<QByteArray, QPixmap> panels;
    QHash<const QWidget*, const StillBackground*> fields;
};

class StillBackground : public QObject {
public:
    explicit StillBackground(QWidget* widget) : QObject(widget), widget_(widget) {
        widget->installEventFilter(this);
        if (qobject_cast<QLineEdit*>(widget) && widget->style() == QApplication::style()) {
            PanelStyle::Shared()->fields.insert(widget, this);
            widget->setStyle(PanelStyle::Shared());
        }
    }
    ~StillBackground() override { PanelStyle::Shared()->fields.remove(widget_); }

    // The panel with what is under it, once the parents leave the place to the widget.
    bool DrawPanel(const QStyle* base, const QStyleOption* option, QPainter* painter) const {
        if (!widget_->testAttribute(Qt::WA_OpaquePaintEvent) || option->rect != widget_->rect())
            return false;
        const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(option);
        const qreal ratio = widget_->devicePixelRatioF();
        QByteArray key;
        QDataStream(&key, QIODevice::WriteOnly)
            << (colour_.isValid() ? qint64(colour_.rgba()) : picture_.cacheKey()) << option->rect.size()
            << qint64(ratio * 100) << int(option->state) << int(option->direction)
            << option->palette.cacheKey() << (frame ? frame->lineWidth : -1)
            << (frame ? frame->midLineWidth : -1) << (frame ? int(frame->features) : -1)
            << option->fontMetrics.height();
        QHash<QByteArray, QPixmap>& panels = PanelStyle::Shared()->panels;
        auto found = panels.constFind(key);
        if (found == panels.cend()) {
            if (panels.size() > 256)
                panels.clear();
            QPixmap picture(widget_->size() * ratio);
            picture.setDevicePixelRatio(ratio);
            QPainter p(&picture);
            // As the widget's own painter starts.
            p.setPen(QPen(widget_->palette().brush(widget_->foregroundRole()), 1));
            p.setBackground(widget_->palette().brush(widget_->backgroundRole()));
            p.setFont(widget_->font());
            DrawUnder(p);
            base->drawPrimitive(QStyle::PE_PanelLineEdit, option, &p, widget_);
            p.end();
            found = panels.insert(key, picture);
        }
        painter->drawPixmap(option->rect.topLeft(), *found);
        return true;
    }

    bool event(QEvent* e) override {
        if (e->type() != QEvent::User)
            return QObject::event(e);
        queued_ = false;
        std::vector<qint64> key = Key();
        if (widget_->isVisible() && !widget_->testAttribute(Qt::WA_OpaquePaintEvent) && key == key_) {
            Render(std::move(key));
            widget_->setAttribute(Qt::WA_OpaquePaintEvent);
        }
        return true;
    }

    bool eventFilter(QObject* watched, QEvent* e) override {
        if (watched == widget_ && e->type() == QEvent::Paint && !widget_->autoFillBackground())
            Paint();
        return false;
    }

private:
    // Everything the parents' picture under the widget depends on.
    std::vector<qint64> Key() const {
        const QPoint at = widget_->mapTo(widget_->window(), QPoint());
        std::vector<qint64> key{at.x(),
                                at.y(),
                                widget_->width(),
                                widget_->height(),
                                qint64(widget_->devicePixelRatioF() * 100),
                                qint64(reinterpret_cast<quintptr>(widget_->style())),
                                widget_->window()->isActiveWindow()};
        for (const QWidget* p = widget_->parentWidget(); p; p = p->isWindow() ? nullptr : p->parentWidget())
            key.insert(key.end(), {p->width(), p->height(), p->palette().cacheKey(), p->isEnabled()});
        return key;
    }

    // The parents from the window down, each alone, over the window's background: as the window
    // paints them under the widget.
    void Render(std::vector<qint64> key) {
        std::vector<QWidget*> parents;
        for (QWidget* p = widget_->parentWidget(); p; p = p->isWindow() ? nullptr : p->parentWidget())
            parents.insert(parents.begin(), p);
        const qreal ratio = widget_->devicePixelRatioF();
        QPixmap picture(widget_->size() * ratio);
        picture.setDevicePixelRatio(ratio);
        for (QWidget* p : parents) {
            const QRegion under(QRect(widget_->mapTo(p, QPoint()), widget_->size()));
            p->render(&picture, QPoint(), under,
                      p->isWindow() ? QWidget::DrawWindowBackground : QWidget::RenderFlags());
        }
        // Under most fields one colour: kept as that, not as a picture.
        const QImage image = picture.toImage();
        const QRgb first = image.pixel(0, 0);
        bool uniform = true;
        for (int y = 0; uniform && y < image.height(); ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            uniform = std::all_of(line, line + image.width(), [first](QRgb c) { return c == first; });
        }
        colour_ = uniform ? QColor::fromRgba(first) : QColor();
        picture_ = uniform ? QPixmap() : picture;
        key_ = std::move(key);
    }

    void Paint() {
        std::vector<qint64> key = Key();
        if (widget_->testAttribute(Qt::WA_OpaquePaintEvent)) {
            // The parents left this place unpainted.
            if (key != key_)
                Render(std::move(key));
            // A line edit draws it with its frame.
            if (widget_->style() != PanelStyle::Shared()) {
                QPainter painter(widget_);
                DrawUnder(painter);
            }
        } else if (key == key_) {
            // Painted twice at one place: a widget that repaints. This time the parents painted
            // under it; from the next on they need not. Their picture is taken once this frame is
            // on screen: a window shown again paints all its fields a second time at once.
            if (!queued_) {
                queued_ = true;
                QCoreApplication::postEvent(this, new QEvent(QEvent::User), Qt::LowEventPriority);
            }
        } else {
            key_ = std::move(key);
        }
    }

    void DrawUnder(QPainter& painter) const {
        if (colour_.isValid())
            painter.fillRect(widget_->rect(), colour_);
        else
            painter.drawPixmap(0, 0, picture_);
    }

    QWidget* widget_;
    bool queued_ = false;
    std::vector<qint64> key_;
    QPixmap picture_;
    QColor colour_;
};

void PanelStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                               const QWidget* widget) const {
    if (element == PE_PanelLineEdit && widget)
        if (const StillBackground* still = fields.value(widget);
            still && still->DrawPanel(baseStyle(), option, painter))
            return;
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

} // namespace

void KeepParentsStill(QWidget* widget) {
    new StillBackground(widget);
}

void KeepFieldsStill(QWidget* root) {
    const auto inside = [root](const QWidget* w) {
        for (const QWidget* p = w->parentWidget(); p && p != root; p = p->parentWidget())
            if (qobject_cast<const QAbstractItemView*>(p) || qobject_cast<const QAbstractSpinBox*>(p) ||
                qobject_cast<const QComboBox*>(p))
                return true;
        return false;
    };
    for (QWidget* w : root->findChildren<QWidget*>())
        if ((qobject_cast<QLineEdit*>(w) || qobject_cast<QLabel*>(w)) && !inside(w))
            KeepParentsStill(w);
}

} // namespace valtrin
