// The printed tables: a row stays on one page, a heading with what follows it, and lines break
// between words only.
#include "pages/pageframe.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QFile>
#include <QFontMetricsF>
#include <QPdfWriter>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextObjectInterface>

#include <cmath>

using namespace valtrin::plan;

namespace {

// Rows of one to five lines, far more than a page holds; `heads` as the table's head.
QString Table(const QStringList& heads, int rows) {
    QString html = QStringLiteral("<table width='100%' cellpadding='2'><thead><tr>");
    for (const QString& h : heads)
        html += QStringLiteral("<th>%1</th>").arg(h);
    html += QStringLiteral("</tr></thead>");
    for (int r = 0; r < rows; ++r) {
        html += QStringLiteral("<tr>");
        for (int c = 0; c < heads.size(); ++c)
            html += c == 0
                        ? QStringLiteral("<td>Zeile %1</td>").arg(r)
                        : QStringLiteral("<td>%1</td>").arg(QStringLiteral("mehr ").repeated(r * 3 % 5 * 3));
        html += QStringLiteral("</tr>");
    }
    return html + QStringLiteral("</table>");
}

// A picture of a given size, as a chart stands in a page.
class Box : public QObject, public QTextObjectInterface {
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)
public:
    QSizeF intrinsicSize(QTextDocument*, int, const QTextFormat&) override { return size; }
    void drawObject(QPainter*, const QRectF&, QTextDocument*, int, const QTextFormat&) override {}
    QSizeF size;
};

} // namespace

class TestPageFrame : public QObject {
    Q_OBJECT
private slots:
    void rowsStayOnOnePageAndWordsWhole() {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter pdf(&buffer);
        SetUpPdf(pdf, QStringLiteral("Test"));
        const QStringList heads = {QStringLiteral("Anschlusszins"), QStringLiteral("Restschuld (€)"),
                                   QStringLiteral("Gesamtrate"), QStringLiteral("Stadtsparkasse"),
                                   QStringLiteral("Zinsbindung")};
        // Narrow enough that the heads' words hardly fit, short enough for many pages.
        const QFont font = PageFont();
        const QSizeF body(QFontMetricsF(font, &pdf).horizontalAdvance(heads.join(QString())) * 0.9,
                          QFontMetricsF(font, &pdf).height() * 20.5);
        std::unique_ptr<QTextDocument> doc = PageDocument(&pdf, font, body, Table(heads, 40));
        KeepRowsTogether(*doc);
        QVERIFY(doc->pageCount() > 3);

        QAbstractTextDocumentLayout* layout = doc->documentLayout();
        for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
            const QTextLayout* lines = b.layout();
            for (int i = 1; i < lines->lineCount(); ++i) {
                const int start = lines->lineAt(i).textStart();
                QVERIFY2(b.text().at(start - 1).isSpace(), qPrintable(b.text()));
            }
        }
        // Each cell's lines on one page; 0.5 px for rounding.
        for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
            if (!b.text().startsWith(QStringLiteral("mehr")))
                continue;
            const QRectF r = layout->blockBoundingRect(b);
            const int page = static_cast<int>(std::floor(r.top() / body.height()));
            QVERIFY2(r.bottom() <= (page + 1) * body.height() + 0.5, qPrintable(b.text()));
        }
    }

    // A financing's first pages as printed, with its chart put in after the text was made: every
    // title keeps its line. A layout left from before the chart came in had lost one (the follow-up
    // risk's, above its table) for most chart sizes.
    void titlesKeptAroundAChart() {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter pdf(&buffer);
        SetUpPdf(pdf, QStringLiteral("Test"));
        QFile file(QStringLiteral(VALTRIN_FIXTURES "/pagebreak-summary.html"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString html = QString::fromUtf8(file.readAll());
        const QSizeF body(2062, 3092.5); // A4 less the margins, in the writer's pixels
        Box box;
        for (qreal height : {600.0, 900.0, 1031.0, 1200.0, 1500.0}) {
            std::unique_ptr<QTextDocument> doc = PageDocument(&pdf, PageFont(), body, html);
            box.size = QSizeF(body.width(), height);
            doc->documentLayout()->registerHandler(QTextFormat::UserObject + 7, &box);
            QTextCursor at = doc->find(QStringLiteral("@@chart@@"));
            QVERIFY(!at.isNull());
            QTextCharFormat object;
            object.setObjectType(QTextFormat::UserObject + 7);
            at.insertText(QString(QChar::ObjectReplacementCharacter), object);
            KeepRowsTogether(*doc);
            for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
                QVERIFY2(b.text().isEmpty() || b.layout()->lineCount() > 0,
                         qPrintable(QStringLiteral("%1: %2").arg(height).arg(b.text())));
        }
    }

    // A heading stays on the page of its next block's first line (a chart, a table), moved with it
    // only where that went on to the next page; one that fits with it stays where it was.
    void headingKeptWithWhatFollows() {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter pdf(&buffer);
        SetUpPdf(pdf, QStringLiteral("Test"));
        const QSizeF body(2062, 3092.5);
        Box box;
        box.size = QSizeF(body.width(), 1200);
        int moved = 0;
        for (int filler = 0; filler < 60; filler += 3) {
            const QString html = QStringLiteral("<p>Zeile</p>").repeated(filler) +
                                 QStringLiteral("<h2>Verlauf</h2><p>@@chart@@</p><h2>Jahresübersicht</h2>") +
                                 Table({QStringLiteral("Jahr"), QStringLiteral("Zinsen")}, 30);
            std::unique_ptr<QTextDocument> doc = PageDocument(&pdf, PageFont(), body, html);
            doc->documentLayout()->registerHandler(QTextFormat::UserObject + 7, &box);
            QTextCursor at = doc->find(QStringLiteral("@@chart@@"));
            QTextCharFormat object;
            object.setObjectType(QTextFormat::UserObject + 7);
            at.insertText(QString(QChar::ObjectReplacementCharacter), object);
            QAbstractTextDocumentLayout* layout = doc->documentLayout();
            auto page = [&body](qreal y) { return static_cast<int>(std::floor(y / body.height())); };
            auto firstLine = [&](const QTextBlock& b) {
                const QTextLine line = b.layout()->lineAt(0);
                return page(layout->blockBoundingRect(b).top() + line.y() + line.height() - 0.5);
            };
            const QTextBlock chart = doc->findBlock(at.position() - 1);
            const qreal verlauf = layout->blockBoundingRect(chart.previous()).top();
            const bool apart = page(verlauf) != firstLine(chart);
            KeepRowsTogether(*doc);
            for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
                if (b.blockFormat().headingLevel() > 0)
                    QVERIFY2(page(layout->blockBoundingRect(b).top()) == firstLine(b.next()),
                             qPrintable(QStringLiteral("%1 after %2 lines").arg(b.text()).arg(filler)));
            if (!apart)
                QCOMPARE(layout->blockBoundingRect(chart.previous()).top(), verlauf);
            moved += apart;
        }
        QVERIFY(moved > 0);
    }
};

QTEST_MAIN(TestPageFrame)
#include "tst_pageframe.moc"
