// No text of the plan windows cut where its room ends, at the desktop's usual font and at 12 pt:
// labels, the tables' heads, the charts' legends and axes.
#include "financing/financingwindow.h"
#include "plan/plantest.h"
#include "planwindow/checkwindow.h"

#include <QChartView>
#include <QGraphicsTextItem>
#include <QHeaderView>
#include <QLabel>
#include <QLegend>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>

using namespace valtrin;

namespace {

QString Where(const QWidget* w) {
    QString path;
    for (const QWidget* p = w; p && !p->isWindow(); p = p->parentWidget())
        if (!p->objectName().isEmpty()) {
            path = p->objectName();
            break;
        }
    return QStringLiteral("%1 (%2)").arg(path, w->metaObject()->className());
}

// A label's text, as it is drawn, wider or higher than the label.
void LabelFaults(QLabel* l, QStringList& faults) {
    if (l->text().isEmpty() || !l->pixmap().isNull())
        return;
    const QRect room = l->contentsRect();
    const QSize need = l->wordWrap() ? QSize(0, l->heightForWidth(l->width()) - (l->height() - room.height()))
                                     : l->minimumSizeHint() - (l->size() - room.size());
    if (need.width() > room.width() || need.height() > room.height())
        faults << QStringLiteral("%1 '%2': needs %3x%4, has %5x%6")
                      .arg(Where(l), l->text())
                      .arg(need.width())
                      .arg(need.height())
                      .arg(room.width())
                      .arg(room.height());
}

// Each head's lines wider than its section, or more of them than the head is high.
void HeadFaults(QTableView* table, QStringList& faults) {
    const QHeaderView* head = table->horizontalHeader();
    if (head->isHidden())
        return;
    const QFontMetrics fm(head->font());
    const int margin = head->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, head);
    for (int c = 0; c < head->count(); ++c) {
        if (head->isSectionHidden(c))
            continue;
        const QString text = table->model()->headerData(c, Qt::Horizontal).toString();
        const QSize need = fm.size(0, text) + QSize(2 * margin, 2 * margin);
        if (need.width() > head->sectionSize(c) || need.height() > head->height())
            faults << QStringLiteral("%1 head '%2': needs %3x%4, has %5x%6")
                          .arg(Where(table), text)
                          .arg(need.width())
                          .arg(need.height())
                          .arg(head->sectionSize(c))
                          .arg(head->height());
    }
}

// Each cell whose text, as its delegate sizes it, is wider than its column: the view elides it.
void CellFaults(QTableView* table, QStringList& faults) {
    QStyleOptionViewItem option;
    option.initFrom(table);
    option.font = table->font();
    const QAbstractItemModel* m = table->model();
    for (int r = 0; r < m->rowCount(); ++r)
        for (int c = 0; c < m->columnCount(); ++c) {
            const QModelIndex i = m->index(r, c);
            const int need = table->itemDelegateForIndex(i)->sizeHint(option, i).width();
            if (!table->isColumnHidden(c) && need > table->columnWidth(c))
                faults << QStringLiteral("%1 cell %2/%3 '%4': needs %5, has %6")
                              .arg(Where(table))
                              .arg(r)
                              .arg(c)
                              .arg(i.data().toString())
                              .arg(need)
                              .arg(table->columnWidth(c));
        }
}

bool InLegend(const QGraphicsItem* item) {
    for (; item; item = item->parentItem())
        if (item->isWidget() && qobject_cast<const QLegend*>(static_cast<const QGraphicsWidget*>(item)))
            return true;
    return false;
}

// Qt Charts cuts what lacks room to "...": titles, axis labels and the legend's entries. An entry
// is a name, cut where it is long like a cell, whole as its tip.
void ChartFaults(QChartView* chart, QStringList& faults, QStringList& names) {
    for (QGraphicsItem* item : chart->scene()->items()) {
        auto* text = qgraphicsitem_cast<QGraphicsTextItem*>(item);
        if (!text || !text->isVisible())
            continue;
        const QString t = text->toPlainText();
        if (t.contains(QLatin1String("...")) || t.contains(QChar(0x2026)))
            (InLegend(text) ? names : faults) << QStringLiteral("%1 %3x%4: '%2'")
                                                     .arg(Where(chart), t)
                                                     .arg(chart->width())
                                                     .arg(chart->height());
    }
}

// What a window cuts: its tables' heads apart from what depends on the room the window has.
struct Cuts {
    QStringList heads, cells, rest;
};

// The window laid out as it stays: a label that wraps to more lines asks for its height only
// once it has its width, and what is below it gets less room one round later.
void Settle(QWidget* window) {
    QList<QRect> was;
    for (int round = 0; round < 10; ++round) {
        QApplication::processEvents();
        QList<QRect> now;
        for (const QWidget* w : window->findChildren<QWidget*>())
            now << w->geometry();
        if (now == was)
            return;
        was = now;
    }
}

void Faults(QWidget* window, Cuts& faults) {
    Settle(window);
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (w->window() != window || !w->isVisible())
            continue;
        if (auto* l = qobject_cast<QLabel*>(w))
            LabelFaults(l, faults.rest);
        else if (auto* t = qobject_cast<QTableView*>(w)) {
            HeadFaults(t, faults.heads);
            CellFaults(t, faults.cells);
        } else if (auto* c = qobject_cast<QChartView*>(w))
            ChartFaults(c, faults.rest, faults.cells);
    }
}

// The window's faults on every page of its tabs, and the window within a 1024 x 768 screen.
Cuts WindowFaults(QWidget* window) {
    Cuts faults;
    if (window->frameGeometry().width() > 1024 || window->frameGeometry().height() > 768)
        faults.rest << QStringLiteral("%1 is %2x%3")
                           .arg(window->objectName())
                           .arg(window->width())
                           .arg(window->height());
    Faults(window, faults);
    for (QTabWidget* tabs : window->findChildren<QTabWidget*>()) {
        if (!tabs->isVisible())
            continue;
        const int was = tabs->currentIndex();
        for (int i = 0; i < tabs->count(); ++i) {
            tabs->setCurrentIndex(i);
            Faults(window, faults);
        }
        tabs->setCurrentIndex(was);
    }
    faults.heads.removeDuplicates();
    faults.cells.removeDuplicates();
    faults.rest.removeDuplicates();
    return faults;
}

void Check(QWidget* window, bool cells = true, bool rest = true) {
    const Cuts faults = WindowFaults(window);
    QVERIFY2(faults.heads.isEmpty(), qPrintable(faults.heads.join(QLatin1Char('\n'))));
    if (cells)
        QVERIFY2(faults.cells.isEmpty(), qPrintable(faults.cells.join(QLatin1Char('\n'))));
    if (rest)
        QVERIFY2(faults.rest.isEmpty(), qPrintable(faults.rest.join(QLatin1Char('\n'))));
}

} // namespace

class TestNothingCut : public QObject {
    Q_OBJECT
    PlanFixture fx;
    QFont font_;

private slots:
    void initTestCase() {
        GuiFixture::InitProgram();
        font_ = QApplication::font();
    }
    void init() {
        QFETCH_GLOBAL(int, points);
        QFont f = font_;
        if (points > 0)
            f.setPointSize(points);
        QApplication::setFont(f);
        fx.StartPlan();
    }
    void cleanup() {
        fx.StopPlan();
        QApplication::setFont(font_);
    }
    void initTestCase_data() {
        QTest::addColumn<int>("points");
        QTest::newRow("desktop font") << 0;
        QTest::newRow("12 pt") << 12;
    }

    void planWindow();
    void compareWindow();
    void checkWindow();
    void financingWindow();
};

void TestNothingCut::planWindow() {
    // A dated plan has four key figures more, one of them a sentence, and a column more in its tables.
    // A special repayment in the tenth year is wider than any cell of the month table's first and
    // last year, and so is a payment raised to a higher follow-up rate. One whose special repayments
    // lower the payment below that has two lines of notes more and leaves its chart the least
    // height; its tables, with the construction and the special repayments' columns, scroll
    // sideways at the desktop font, so only the others are held to that.
    const struct {
        const char* file;
        bool fitsWidth;
    } plans[] = {{VALTRIN_EXAMPLES "/baufinanzierung.json", true},
                 {VALTRIN_EXAMPLES "/rate-senken.json", true},
                 {VALTRIN_CLI_FIXTURES "/dated-tranches.json", true},
                 {VALTRIN_PLAN_FIXTURES "/repayment-midway.json", true},
                 {VALTRIN_PLAN_FIXTURES "/dated-lowered-payment.json", false}};
    for (const auto& plan : plans) {
        TPlanForm* w = PlanFixture::Open();
        QVERIFY(w);
        QVERIFY(w->Open(QString::fromUtf8(plan.file)));
        Check(w);
        // At the desktop font the heads fit without hiding a column behind a sideways scroll:
        // the year table's last column is its remaining debt.
        QFETCH_GLOBAL(int, points);
        if (points == 0 && plan.fitsWidth)
            for (QTableView* t : w->findChildren<QTableView*>())
                if (t->isVisible())
                    QVERIFY2(t->horizontalScrollBar()->maximum() == 0, qPrintable(t->objectName()));
    }
}

void TestNothingCut::compareWindow() {
    TCompareForm* w = OpenCompare();
    QVERIFY(w);
    QVERIFY(w->AddFile(QStringLiteral(VALTRIN_EXAMPLES "/baufinanzierung.json")));
    QVERIFY(w->AddFile(QStringLiteral(VALTRIN_EXAMPLES "/rate-senken.json")));
    Check(w);
}

void TestNothingCut::checkWindow() {
    TPlanForm* plan = PlanFixture::Open();
    QVERIFY(plan && plan->Open(QStringLiteral(VALTRIN_EXAMPLES "/baufinanzierung.json")));
    plan->planCheck->trigger();
    auto* d = plan->CheckDialog();
    QVERIFY(d && QTest::qWaitForWindowExposed(d));
    Check(d);
}

void TestNothingCut::financingWindow() {
    auto* item = MainForm->findChild<QAction*>(QStringLiteral("Menu1Gesamtfinanzierung"));
    QVERIFY(item);
    item->trigger();
    auto* w = qobject_cast<TFinancingForm*>(FinancingWindow());
    QVERIFY(w && QTest::qWaitForWindowExposed(w));
    // A large financing has longer payments in the loans' table.
    for (const char* file :
         {VALTRIN_EXAMPLES "/finanzierung.json", VALTRIN_PLAN_FIXTURES "/financing-large.json"}) {
        QVERIFY(w->Open(QString::fromUtf8(file)));
        Check(w);
    }
    // A dated one has construction months and commitment interest in its year table, and its
    // construction figures above the loans leave the burden chart less height.
    QVERIFY(w->Open(QStringLiteral(VALTRIN_CLI_FIXTURES "/dated-financing.json")));
    Check(w);
    // The longest texts (six loans, the longest gap, "nicht tragbar", three notes) leave the
    // chart the least height; their names are cut in the cells on purpose, whole as the tips.
    QVERIFY(w->Open(QStringLiteral(VALTRIN_PLAN_FIXTURES "/longest.valtrin.json")));
    Check(w, false);
}

QTEST_MAIN(TestNothingCut)
#include "tst_nothingcut.moc"
