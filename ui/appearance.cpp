#include "ui/appearance.h"

#include <QApplication>
#include <QGroupBox>
#include <QHash>
#include <QIconEngine>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QPointer>
#include <QProxyStyle>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOption>
#include <QSvgRenderer>

QFont DialogFont() {
    QFont f;
    f.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"),
                   QStringLiteral("Arial"), QStringLiteral("DejaVu Sans"), QStringLiteral("Sans Serif")});
    f.setPixelSize(11);
    return f;
}

QColor ColourOf(std::int32_t value) {
    const auto bits = static_cast<std::uint32_t>(value);
    if (bits & 0x80000000u) {
        switch (bits & 0xFFu) {
        case 4: // menu
            return QApplication::palette("QMenu").color(QPalette::Window);
        case 15: // button face
        default:
            return QApplication::palette().color(QPalette::Button);
        }
    }
    return QColor(bits & 0xFF, (bits >> 8) & 0xFF, (bits >> 16) & 0xFF);
}

namespace {

class PlainFrameStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override {
        const auto* box = qobject_cast<const QGroupBox*>(widget);
        if (element != PE_FrameGroupBox || !box || !box->title().isEmpty() || box->isCheckable())
            return QProxyStyle::drawPrimitive(element, option, painter, widget);
        // Where the base style puts the frame of a box without a caption, as a thin rounded line
        // a shade darker than the panel, which keeps its own colour.
        constexpr int kTopMargin = 3;
        const QRectF frame =
            QRectF(option->rect.adjusted(0, kTopMargin, 0, 0)).adjusted(1.5, 1.5, -1.5, -1.5);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing, true);
        painter->setPen(QPen(option->palette.window().color().darker(110), 1));
        painter->setBrush(Qt::NoBrush);
        painter->drawRoundedRect(frame, 2, 2);
        painter->restore();
    }
};

} // namespace

QStyle* PlainGroupBoxStyle() {
    static QPointer<QStyle> style;
    if (!style) {
        style = new PlainFrameStyle(QStyleFactory::create(QApplication::style()->name()));
        style->setParent(qApp);
    }
    return style;
}

namespace {

// Draws our SVG pictures with QtSvg directly. Each file is parsed once for the whole run and
// each size drawn once, and no icon-engine plugin has to be found and loaded at start, which
// Qt's own SVG icons need (that and their repeated parsing was most of the main window's
// creation time).
class SvgIconEngine : public QIconEngine {
public:
    explicit SvgIconEngine(QString path) : path_(std::move(path)) {}

    QIconEngine* clone() const override { return new SvgIconEngine(*this); }
    QString key() const override { return QStringLiteral("ValtrinSvg"); }
    bool isNull() override { return !Renderer().isValid(); }
    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override { return size; }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State) override {
        const quint64 key =
            (quint64(size.width()) << 32) | (quint64(size.height()) << 1) | (mode == QIcon::Disabled ? 1 : 0);
        if (const auto it = cache_.constFind(key); it != cache_.constEnd())
            return *it;
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        Renderer().render(&painter, QRectF(QPointF(0, 0), size));
        painter.end();
        QPixmap pm = QPixmap::fromImage(std::move(image));
        // The greyed picture of a disabled button, as the style makes it.
        if (mode == QIcon::Disabled) {
            QStyleOption option;
            pm = QApplication::style()->generatedIconPixmap(QIcon::Disabled, pm, &option);
        }
        cache_.insert(key, pm);
        return pm;
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
        const qreal dpr = painter->device() ? painter->device()->devicePixelRatio() : 1.0;
        QPixmap pm = pixmap(rect.size() * dpr, mode, state);
        pm.setDevicePixelRatio(dpr);
        painter->drawPixmap(rect, pm);
    }

private:
    QSvgRenderer& Renderer() const {
        // Kept to the end of the process: destroying renderers after the application
        // object is gone gains nothing and risks Qt's own teardown order.
        static auto* parsed = new QHash<QString, QSvgRenderer*>;
        QSvgRenderer*& r = (*parsed)[path_];
        if (!r)
            r = new QSvgRenderer(path_);
        return *r;
    }

    QString path_;
    QHash<quint64, QPixmap> cache_;
};

QIcon SvgIcon(const char* path) {
    return QIcon(new SvgIconEngine(QLatin1String(path)));
}

} // namespace

QIcon ButtonIcon(ButtonPicture picture) {
    switch (picture) {
    case ButtonPicture::Calculator:
        return SvgIcon(":/icons/calculator.svg");
    case ButtonPicture::Table:
        return SvgIcon(":/icons/table.svg");
    case ButtonPicture::RedCheck:
        return SvgIcon(":/icons/redcheck.svg");
    case ButtonPicture::GreenTick:
        return SvgIcon(":/icons/greentick.svg");
    case ButtonPicture::Copy:
        return SvgIcon(":/icons/copy.svg");
    }
    return {};
}

QIcon ProgramIcon() {
    return SvgIcon(":/icons/valtrin.svg");
}
