// The year and month tables' cells drawn by their own delegate look as the style draws them,
// pixel for pixel: texts of figures (laid out from the glyphs shaped once) and other texts, in
// every state a cell can be in, in the table's fonts; and the tables' grid and background as the
// view draws them.
#include "cells/planmodels.h"

#include <QApplication>
#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QStyleFactory>
#include <QTest>

using namespace valtrin::plan;

namespace {

// Flags to be or-ed together, as in Selected | Inactive. Background is the one Drawn() doesn't
// read: cellAsTheStyleDrawsIt() sets it on the model's item, as that colour reaches a delegate
// through the index.
enum Look { Plain = 0, Alternate = 1, Selected = 2, Focus = 4, Inactive = 8, Disabled = 16, Background = 32 };

class TestPlanCells : public QObject {
    Q_OBJECT
private slots:
    // One fixed style for every view made later, so the pictures don't hang on the platform's
    // default style.
    void initTestCase() { QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion"))); }
    void cellAsTheStyleDrawsIt_data();
    void cellAsTheStyleDrawsIt();
    void gridAsTheViewDrawsIt_data();
    void gridAsTheViewDrawsIt();
};

// Paints one cell without showing the view: the option is filled by hand, so two delegates given
// the same arguments start from the same state and differing pixels come from their paint() alone.
QImage Drawn(const QAbstractItemDelegate& delegate, QTableView& view, const QModelIndex& index, int looks,
             const QSize& size, int scale) {
    QStyleOptionViewItem option;
    option.initFrom(&view);
    option.widget = &view;
    // The image is 6 x 4 larger than the cell, which leaves a margin of 3 at the sides and 2 above
    // and below. Paint that strays over the cell's edge therefore shows in the comparison.
    option.rect = QRect(QPoint(3, 2), size);
    // Without a font of its own the item gives an invalid variant here, and the view's font holds.
    // The metrics are set after it because initFrom() took those of the view's font.
    option.font = index.data(Qt::FontRole).isValid() ? index.data(Qt::FontRole).value<QFont>() : view.font();
    option.fontMetrics = QFontMetrics(option.font);
    option.showDecorationSelected = true;
    // Assigned, not or-ed: this drops what initFrom() read from a view that isn't on screen, so
    // `looks` alone decides the state.
    option.state = QStyle::State_Enabled | QStyle::State_Active;
    if (looks & Alternate)
        option.features |= QStyleOptionViewItem::Alternate;
    if (looks & Selected)
        option.state |= QStyle::State_Selected;
    if (looks & Focus)
        option.state |= QStyle::State_HasFocus;
    if (looks & Inactive)
        option.state &= ~QStyle::State_Active;
    if (looks & Disabled)
        option.state &= ~QStyle::State_Enabled;
    // Sized in device pixels, while the painter keeps to logical ones through the ratio: a 90 x 20
    // cell at scale 2 gives a 192 x 48 image, with the cell still at (3, 2).
    QImage image((size + QSize(6, 4)) * scale, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::white);
    QPainter painter(&image);
    // A table view draws this row panel before it calls the delegate. The shade of an alternate
    // row comes from here, so without it Alternate would hardly be tested.
    view.style()->drawPrimitive(QStyle::PE_PanelItemViewRow, &option, &painter, &view);
    delegate.paint(&painter, option, index);
    return image;
}

void TestPlanCells::cellAsTheStyleDrawsIt_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("looks");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<int>("pixels"); // 0: the table's font
    QTest::addColumn<int>("scale");  // device pixels a pixel
    QTest::newRow("amount") << QStringLiteral("12.345,67") << int(Plain) << false << 0 << 1;
    QTest::newRow("negative, alternate row")
        << QStringLiteral("-1.234.567,89") << int(Alternate) << false << 0 << 1;
    QTest::newRow("sum row, bold") << QStringLiteral("311.234,05") << int(Plain) << true << 0 << 1;
    QTest::newRow("month label") << QStringLiteral("03/2027") << int(Alternate) << false << 0 << 1;
    QTest::newRow("euro and percent") << QStringLiteral("1.350,00 € 3,51 %") << int(Plain) << false << 0 << 1;
    QTest::newRow("selected") << QStringLiteral("0,01") << int(Selected) << false << 0 << 1;
    QTest::newRow("selected, window inactive")
        << QStringLiteral("9.999,99") << int(Selected | Inactive) << false << 0 << 1;
    QTest::newRow("focus frame") << QStringLiteral("2027") << int(Focus | Selected) << false << 0 << 1;
    // Both at once: the item's own colour has to come out over the alternate row's shade.
    QTest::newRow("a background of its own")
        << QStringLiteral("1.000,00") << int(Background | Alternate) << false << 0 << 1;
    QTest::newRow("stale plan greyed") << QStringLiteral("4.711,00") << int(Disabled) << false << 0 << 1;
    QTest::newRow("other characters") << QStringLiteral("Summe") << int(Plain) << true << 0 << 1;
    QTest::newRow("odd size") << QStringLiteral("1.111,11") << int(Plain) << false << 13 << 1;
    QTest::newRow("twice the size") << QStringLiteral("-77.777,77") << int(Alternate) << false << 0 << 2;
    QTest::newRow("twice the size, bold") << QStringLiteral("311.234,05") << int(Selected) << true << 0 << 2;
    // 18 characters in a cell measured for the 12 of "1.234.567,89" and 16 pixels more.
    QTest::newRow("too wide: elided")
        << QStringLiteral("123.456.789.012,34") << int(Plain) << false << 0 << 1;
}

void TestPlanCells::cellAsTheStyleDrawsIt() {
    QFETCH(QString, text);
    QFETCH(int, looks);
    QFETCH(bool, bold);
    QFETCH(int, pixels);
    QFETCH(int, scale);
    QTableView view;
    // Set before anything is measured: the bold font and the cell's size below are both derived
    // from the view's font, so they follow the 13 pixels of "odd size".
    if (pixels > 0) {
        QFont f = view.font();
        f.setPixelSize(pixels);
        view.setFont(f);
    }
    QStandardItemModel model(1, 1);
    auto* item = new QStandardItem(text);
    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    if (looks & Background)
        item->setBackground(QColor(255, 240, 200));
    // Kept in the item's font role, where Drawn() and the delegates find it; the view's font stays
    // regular, and so does the cell's width measured from it.
    if (bold) {
        QFont f = view.font();
        f.setBold(true);
        item->setFont(f);
    }
    // The model owns the item from here on.
    model.setItem(0, 0, item);
    view.setModel(&model);
    const QModelIndex index = model.index(0, 0);
    const QSize size(QFontMetrics(view.font()).horizontalAdvance(QStringLiteral("1.234.567,89")) + 16,
                     QFontMetrics(view.font()).height() + 6);
    // Declared outside the loop, so that whatever the first round leaves in the delegate is still
    // there in the second.
    PlanCellDelegate ours;
    QStyledItemDelegate style;
    // Twice: the second from what the first measured.
    for (int round = 0; round < 2; ++round) {
        QCOMPARE(Drawn(ours, view, index, looks, size, scale), Drawn(style, view, index, looks, size, scale));
    }
}

void TestPlanCells::gridAsTheViewDrawsIt_data() {
    QTest::addColumn<bool>("hideSome");    // the third row and the second column
    QTest::addColumn<int>("scrolled");     // pixels down
    QTest::addColumn<bool>("twoRects");    // a repaint of two rectangles, not the whole
    QTest::addColumn<bool>("rightToLeft"); // the view's own grid
    QTest::addColumn<bool>("headsShown");  // the vertical head shown
    QTest::addColumn<bool>("selected");    // cells of two rows selected
    QTest::addColumn<bool>("disabled");
    QTest::newRow("whole") << false << 0 << false << false << false << false << false;
    QTest::newRow("hidden row and column") << true << 0 << false << false << false << false << false;
    QTest::newRow("scrolled into a row") << false << 7 << false << false << true << false << false;
    QTest::newRow("two rectangles, scrolled") << true << 30 << true << false << false << false << false;
    QTest::newRow("right to left") << false << 0 << true << true << false << false << false;
    QTest::newRow("selected") << false << 0 << false << false << false << true << false;
    QTest::newRow("disabled, selected") << false << 15 << true << false << false << true << true;
}

// Sets up a PlanTableView and a plain QTableView alike on one model, renders both viewports and
// compares the images. The steps below depend on their order: hiding, selecting and scrolling each
// need what an earlier call has set up.
void TestPlanCells::gridAsTheViewDrawsIt() {
    QFETCH(bool, hideSome);
    QFETCH(int, scrolled);
    QFETCH(bool, twoRects);
    QFETCH(bool, rightToLeft);
    QFETCH(bool, headsShown);
    QFETCH(bool, selected);
    QFETCH(bool, disabled);
    QStandardItemModel model(12, 4);
    for (int r = 0; r < model.rowCount(); ++r)
        for (int c = 0; c < model.columnCount(); ++c)
            model.setItem(r, c, new QStandardItem(QStringLiteral("%1.%2,00").arg(r).arg(c)));
    PlanTableView ours;
    QTableView theirs;
    QImage drawn[2];
    int k = 0;
    // The cast gives both list entries one type, which the braces need. `ours` comes first and so
    // lands in drawn[0].
    for (QTableView* view : {static_cast<QTableView*>(&ours), &theirs}) {
        view->setModel(&model);
        // The same kind of delegate in both views leaves grid and background as the difference
        // under test. A view doesn't own its delegate, hence the view as parent.
        view->setItemDelegate(new PlanCellDelegate(view));
        view->setAlternatingRowColors(true);
        view->setLayoutDirection(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
        view->verticalHeader()->setVisible(headsShown);
        // No focus frame may depend on which of the two windows happens to be active.
        view->setFocusPolicy(Qt::NoFocus);
        // Narrower than the view: the grid ends where the last column does.
        view->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        // 70 + 71 + 72 + 73 = 286 of the view's 330 pixels. Unequal widths also show up a line
        // drawn at another column's edge.
        for (int c = 0; c < model.columnCount(); ++c)
            view->horizontalHeader()->resizeSection(c, 70 + c);
        view->resize(330, 210);
        view->setRowHidden(2, hideSome);
        view->setColumnHidden(1, hideSome);
        // Both corners count: rows 2 and 3, columns 1 to 3, six cells. The selection model exists
        // only once setModel() has run.
        if (selected)
            view->selectionModel()->select(QItemSelection(model.index(2, 1), model.index(3, 3)),
                                           QItemSelectionModel::Select);
        view->setEnabled(!disabled);
        view->show();
        // The scroll bar cuts a value to its range, which is settled only when the view has been
        // laid out; scrolling earlier could end at 0.
        QVERIFY(QTest::qWaitForWindowExposed(view));
        view->verticalScrollBar()->setValue(scrolled);
        QImage image(view->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
        // A colour the table doesn't use, so pixels that nothing painted stand out.
        image.fill(Qt::magenta);
        const QRegion region = twoRects ? QRegion(10, 5, 120, 40) + QRegion(150, 60, 200, 90)
                                        : QRegion(view->viewport()->rect());
        // Rendering moves the region's top left corner to the image's origin: the two rectangles
        // arrive shifted by (10, 5), the same for both views.
        view->viewport()->render(&image, QPoint(), region);
        drawn[k++] = image;
    }
    // Makes sure the comparison means something: with NoPen the base class draws no grid, so the
    // lines in drawn[0] are PlanTableView's own. Right to left it leaves them to the base class.
    QCOMPARE(ours.gridStyle(), rightToLeft ? Qt::SolidLine : Qt::NoPen);
    QCOMPARE(drawn[0], drawn[1]);
}

} // namespace

QTEST_MAIN(TestPlanCells)
#include "tst_plancells.moc"
