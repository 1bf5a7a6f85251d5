#include "paper/paperchart.h"

#include "pages/pageframe.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QChart>
#include <QGraphicsScene>
#include <QPainter>
#include <QPdfWriter>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextObjectInterface>

#include <utility>

namespace valtrin::plan {

const QString kChartMark = QStringLiteral("@@chart@@");

namespace {

constexpr int kChartObject = QTextFormat::UserObject + 1;

class ChartObject : public QObject, public QTextObjectInterface {
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)
public:
    ChartObject(std::function<QChart*()> make, QSizeF layout, QSizeF size)
        : make_(std::move(make)), layout_(layout), size_(size) {}

    QSizeF intrinsicSize(QTextDocument*, int, const QTextFormat&) override { return size_; }

    void drawObject(QPainter* painter, const QRectF& rect, QTextDocument*, int, const QTextFormat&) override {
        // Each page draws the document clipped to its body, and the chart's lines set a clip of
        // their own in place of the page's: drawn for the page before, where the chart's top
        // touches the clip by a rounding, they would run over that page's foot.
        const QRectF seen = painter->clipBoundingRect() & rect;
        if (painter->hasClipping() && (seen.height() < 1 || seen.width() < 1))
            return;
        QGraphicsScene scene;
        QChart* chart = make_();
        scene.addItem(chart);
        chart->setGeometry(QRectF(QPointF(0, 0), layout_));
        scene.render(painter, rect, QRectF(QPointF(0, 0), layout_));
    }

private:
    std::function<QChart*()> make_;
    QSizeF layout_;
    QSizeF size_;
};

} // namespace

void PutChart(QTextDocument& text, QSizeF body, QSizeF layout, std::function<QChart*()> make) {
    auto* chart = new ChartObject(std::move(make), layout,
                                  QSizeF(body.width(), body.width() * layout.height() / layout.width()));
    chart->setParent(&text);
    text.documentLayout()->registerHandler(kChartObject, chart);
    QTextCursor at = text.find(kChartMark);
    if (!at.isNull()) {
        QTextCharFormat object;
        object.setObjectType(kChartObject);
        at.insertText(QString(QChar::ObjectReplacementCharacter), object);
    }
}

QByteArray PdfBytes(const QString& title, const std::function<void(QPagedPaintDevice*)>& paint) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter pdf(&buffer);
        SetUpPdf(pdf, title);
        paint(&pdf);
    }
    return bytes;
}

} // namespace valtrin::plan

#include "paperchart.moc"
