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
#include <QTimer>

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

// Shows our pictures from the PNGs drawn at build time (resources/CMakeLists.txt) for the sizes
// the windows take at the normal and at twice the scale, so a start needs neither the SVG module
// nor any drawing of SVG. Another size is drawn from the SVG through Qt's SVG icon plugin, loaded
// only then. Each size is made once for the whole run.
class PictureEngine : public QIconEngine {
public:
    explicit PictureEngine(QString name) : name_(std::move(name)) {}

    QIconEngine* clone() const override { return new PictureEngine(*this); }
    QString key() const override { return QStringLiteral("ValtrinPicture"); }
    // Our pictures are compiled in: asking must not load one.
    bool isNull() override { return false; }
    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override { return size; }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State) override {
        const quint64 key =
            (quint64(size.width()) << 32) | (quint64(size.height()) << 1) | (mode == QIcon::Disabled ? 1 : 0);
        if (const auto it = cache_.constFind(key); it != cache_.constEnd())
            return *it;
        QPixmap pm = Drawn(size);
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
    QPixmap Drawn(const QSize& size) const {
        if (size.width() == size.height()) {
            QImage image(QStringLiteral(":/pictures/%1-%2.png").arg(name_).arg(size.width()), "PNG");
            if (!image.isNull())
                return QPixmap::fromImage(image.convertToFormat(QImage::Format_ARGB32_Premultiplied));
        }
        return QIcon(QStringLiteral(":/icons/%1.svg").arg(name_)).pixmap(size, 1.0);
    }

    QString name_;
    QHash<quint64, QPixmap> cache_;
};

QIcon Picture(const char* name) {
    return QIcon(new PictureEngine(QLatin1String(name)));
}

} // namespace

QIcon ButtonIcon(ButtonPicture picture) {
    switch (picture) {
    case ButtonPicture::Calculator:
        return Picture("calculator");
    case ButtonPicture::Table:
        return Picture("table");
    case ButtonPicture::RedCheck:
        return Picture("redcheck");
    case ButtonPicture::GreenTick:
        return Picture("greentick");
    case ButtonPicture::Copy:
        return Picture("copy");
    }
    return {};
}

QIcon ProgramIcon() {
    return Picture("valtrin");
}

void SetProgramIconAfterFirstPaint(QWidget* window) {
    struct AfterPaint : QObject {
        using QObject::QObject;
        bool eventFilter(QObject* watched, QEvent* e) override {
            if (e->type() == QEvent::Paint) {
                watched->removeEventFilter(this);
                // After the paint has gone to the window system, in the event loop's next turn.
                QTimer::singleShot(0, watched,
                                   [w = static_cast<QWidget*>(watched)] { w->setWindowIcon(ProgramIcon()); });
                deleteLater();
            }
            return false;
        }
    };
    window->installEventFilter(new AfterPaint(window));
}
