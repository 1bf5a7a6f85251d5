// The floors of the plan window's benchmarks: what plain Qt Widgets cost for the same steps,
// built with the same flags and style as the program.
//
//   plan_floor keystroke   one field whose textChanged sets a label: a keystroke's least cost
//   plan_floor chart YEARS SPECIALS
//                          the chart's floor: a field whose textChanged computes a plan of YEARS
//                          years at its rate and has a plain QPainter widget draw what the plan
//                          window's chart shows (stacked yearly bars, with special repayments when
//                          SPECIALS > 0, the debt line, grid, three axes with labels, the legend)
//   plan_floor             a main window whose menu "Extras > Finanzierungsplan..." opens a
//                          window of the plan window's controls (fields, groups, tables, tabs),
//                          built on the first opening, shown again on the next; no chart, no plan
#include <QAbstractTableModel>
#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMainWindow>
#include <QMenuBar>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyleFactory>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

// Rows of amount-like texts, as many as the plan's tables show.
class Rows : public QAbstractTableModel {
public:
    // The parent owns the model, since a view's setModel does not take it over. Both counts stay
    // as given here, so no signals about added or removed rows are needed.
    Rows(int rows, int columns, QObject* parent)
        : QAbstractTableModel(parent), rows_(rows), columns_(columns) {}
    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : rows_; }
    int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : columns_; }
    // Makes each text from its position and stores none. Row 5, column 2 gives 105.222,05: 100 +
    // 5, then 2 * 111 in three digits, then 5 padded to two.
    QVariant data(const QModelIndex& index, int role) const override {
        if (role == Qt::TextAlignmentRole)
            return QVariant(Qt::AlignRight | Qt::AlignVCenter);
        if (role != Qt::DisplayRole)
            return {};
        return QStringLiteral("%1.%2,%3")
            .arg(100 + index.row())
            .arg(index.column() * 111, 3, 10, QLatin1Char('0'))
            .arg(index.row() % 100, 2, 10, QLatin1Char('0'));
    }
    QVariant headerData(int section, Qt::Orientation o, int role) const override {
        if (o == Qt::Horizontal && role == Qt::DisplayRole)
            return QStringLiteral("Spalte %1").arg(section + 1);
        return QAbstractTableModel::headerData(section, o, role);
    }

private:
    int rows_, columns_;
};

// The constructor builds all controls at once and connects no signals, so an opening costs the
// widgets alone. The layouts hand their widgets to the central widget, and the table models hang
// on the window itself.
class ControlsWindow : public QMainWindow {
public:
    ControlsWindow() {
        setWindowTitle(QStringLiteral("Floor - Finanzierungsplan"));
        QMenu* file = menuBar()->addMenu(QStringLiteral("&Datei"));
        // The names hold umlauts in narrow literals, hence fromUtf8: fromLatin1 would turn each
        // umlaut into two characters.
        for (const char* item : {"Öffnen...", "Speichern", "Speichern unter...", "Exportieren...",
                                 "Druckvorschau...", "Drucken...", "Schließen"})
            file->addAction(QString::fromUtf8(item));
        QMenu* extras = menuBar()->addMenu(QStringLiteral("E&xtras"));
        extras->addAction(QStringLiteral("Angebote vergleichen..."));
        extras->addAction(QStringLiteral("Bankplan prüfen..."));

        auto* client = new QWidget;
        setCentralWidget(client);
        // Returns the box together with its grid, so that a caller can add rows beneath the
        // fields. Seven fields fill rows 0 to 6, which leaves 7 and 8 to the radio buttons.
        auto group = [](const QString& title, int fields, bool readOnly) {
            auto* g = new QGroupBox(title);
            auto* grid = new QGridLayout(g);
            grid->setColumnStretch(1, 1);
            for (int i = 0; i < fields; ++i) {
                auto* edit = new QLineEdit(readOnly ? QStringLiteral("123.456,78") : QString());
                edit->setReadOnly(readOnly);
                edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
                // The & makes the number a shortcut, and the buddy names the field that gets the
                // focus. The numbers start anew in each group, so several groups share a shortcut.
                auto* label = new QLabel(QStringLiteral("Feld &%1").arg(i + 1));
                label->setBuddy(edit);
                grid->addWidget(label, i, 0);
                grid->addWidget(edit, i, 1);
            }
            return std::pair(g, grid);
        };
        // This layout has no parent yet. Its widgets become children of the central widget when
        // the outer layout takes it over at the end.
        auto* inputs = new QVBoxLayout;
        auto [loan, loanGrid] = group(QStringLiteral("Darlehen"), 7, false);
        loanGrid->addWidget(new QRadioButton(QStringLiteral("Tilgung")), 7, 0);
        loanGrid->addWidget(new QRadioButton(QStringLiteral("Rate")), 8, 0);
        inputs->addWidget(loan);
        inputs->addWidget(group(QStringLiteral("Zinsbindung"), 3, false).first);
        inputs->addWidget(group(QStringLiteral("Kosten"), 2, false).first);
        auto* specials = new QGroupBox(QStringLiteral("Sondertilgungen"));
        auto* specialGrid = new QGridLayout(specials);
        auto* specialTable = new QTableView;
        specialTable->setModel(new Rows(0, 5, this));
        specialGrid->addWidget(specialTable, 0, 0, 1, 3);
        specialGrid->addWidget(new QPushButton(QStringLiteral("Hinzufügen")), 1, 0);
        specialGrid->addWidget(new QPushButton(QStringLiteral("Entfernen")), 1, 1);
        auto* effect = new QComboBox;
        effect->addItems({QStringLiteral("Laufzeit verkürzen"), QStringLiteral("Rate senken")});
        specialGrid->addWidget(new QLabel(QStringLiteral("Wirkung")), 2, 0);
        specialGrid->addWidget(effect, 2, 1, 1, 2);
        inputs->addWidget(specials, 1);
        inputs->addWidget(new QPushButton(QStringLiteral("Aus dem Hauptfenster übernehmen")));

        auto* right = new QVBoxLayout;
        auto [results, resultGrid] = group(QStringLiteral("Ergebnisse"), 9, true);
        resultGrid->addWidget(new QLabel(QStringLiteral("Hinweis")), 9, 0, 1, 2);
        right->addWidget(results);
        auto* tabs = new QTabWidget;
        // The view gets its parent from addTab, but the model must be given one here, or nobody
        // would delete it.
        auto table = [this](int rows, int columns) {
            auto* view = new QTableView;
            view->setModel(new Rows(rows, columns, this));
            view->setAlternatingRowColors(true);
            view->verticalHeader()->hide();
            view->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
            return view;
        };
        tabs->addTab(table(30, 6), QStringLiteral("Jahresübersicht"));
        tabs->addTab(table(360, 7), QStringLiteral("Monatsplan"));
        tabs->addTab(new QWidget, QStringLiteral("Grafik"));
        right->addWidget(tabs, 1);
        // Constructed on the central widget, so it becomes that widget's layout. Stretch 0 keeps
        // the inputs near their preferred width, and stretch 1 gives the spare width to the
        // results.
        auto* columns = new QHBoxLayout(client);
        columns->addLayout(inputs, 0);
        columns->addLayout(right, 1);

        // The plan window's size and place.
        const QRect desk = QGuiApplication::primaryScreen()->availableGeometry();
        // The size is set first because the centring below reads width() and height(). A desk of
        // 1024 x 768 at the origin gives 1008 x 720, placed at 8, 8.
        resize(std::min(1180, desk.width() - 16), std::min(800, desk.height() - 48));
        move(desk.x() + std::max(0, (desk.width() - width()) / 2),
             desk.y() + std::max(0, (desk.height() - height()) / 2 - 16));
    }

protected:
    // close() merely hides the window, as it is not set to delete itself on closing, so the next
    // opening finds it already built.
    void keyPressEvent(QKeyEvent* e) override {
        if (e->key() == Qt::Key_Escape)
            close();
        else
            QMainWindow::keyPressEvent(e);
    }
};

// The label stays empty until the first edit, since the field has its text before the signal is
// connected. The layout makes both widgets children of the window, which deletes them after the
// event loop ends.
int Keystroke() {
    QWidget window;
    window.setWindowTitle(QStringLiteral("Floor - Tastendruck"));
    auto* layout = new QVBoxLayout(&window);
    auto* edit = new QLineEdit(QStringLiteral("300000"));
    auto* label = new QLabel;
    layout->addWidget(edit);
    layout->addWidget(label);
    // A payment, so that the label changes as the plan window's result does.
    QObject::connect(edit, &QLineEdit::textChanged, label, [label](const QString& text) {
        // The annuity formula over 360 months: 300000 gives about 1347.13. Text that is no number
        // reads as 0 and shows 0.00.
        const double principal = text.toDouble(), i = 0.035 / 12;
        label->setText(QString::number(principal * i / (1 - std::pow(1 + i, -360)), 'f', 2));
    });
    window.resize(300, 80);
    window.show();
    return QApplication::exec();
}

// What the plan window's chart draws, drawn directly: per year a stacked bar of interest,
// repayment and special repayment with a darker border, the debt as a 2.5-pixel line, the grid of
// euro steps, the year axis below and the euro axes left and right, the legend beneath, antialiased
// as the chart view is.
class ChartFloor : public QWidget {
public:
    // The attribute stops Qt from filling the background first, so paintEvent has to cover the
    // whole widget itself. Compute runs here because painting indexes the yearly vectors, which
    // must hold years_ entries by then.
    ChartFloor(int years, int specials) : years_(years), specials_(specials) {
        setAttribute(Qt::WA_OpaquePaintEvent);
        Compute(3.5);
    }
    // Starts again from the full debt on each call, so nothing of an earlier rate remains. The
    // update() at the end merely asks for a repaint, and several requests before the next frame
    // become one.
    void Compute(double percent) {
        // Monthly interest on the debt, a fixed payment, special repayments in the first years.
        const double i = percent / 1200;
        double debt = 300'000;
        // As the benchmark's plans: 1,89 % repayment, or 1 % with special repayments.
        const double payment = debt * (i + (specials_ > 0 ? 0.01 : 0.0189) / 12);
        interest_.assign(years_, 0);
        repayment_.assign(years_, 0);
        special_.assign(years_, 0);
        balance_.assign(years_, 0);
        for (int y = 0; y < years_; ++y) {
            // Stops within the year in which the debt reaches zero. Later years keep the zeros
            // assigned above.
            for (int m = 0; m < 12 && debt > 0; ++m) {
                // Interest is rounded to cents; the first month at 3.5 % costs 875.00, which
                // leaves 472.50 of 1347.50 as repayment. The min makes the last repayment exactly
                // the remaining debt, so the debt ends at zero and not below.
                const double z = std::round(debt * i * 100) / 100;
                const double t = std::min(payment - z, debt);
                interest_[y] += z;
                repayment_[y] += t;
                debt -= t;
            }
            // About one each 18 months, as many as SPECIALS.
            if (y < specials_ * 3 / 2 && y % 3 != 2) {
                // Two years of every three get here: with 6 special repayments the bound is 9,
                // which lets through the years 0, 1, 3, 4, 6 and 7. The min gives 0 once the debt
                // is gone.
                special_[y] = std::min(2'500.0, debt);
                debt -= special_[y];
            }
            balance_[y] = debt;
        }
        update();
    }

protected:
    // Draws everything whatever part was asked for. The order decides what lies on top: grid,
    // bars, debt line, the dashed mark, then the axes.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.fillRect(rect(), Qt::white);
        const QFont font = p.font();
        const QFontMetrics fm(font);
        const int legend = fm.height() + 12;
        // Leaves 80 pixels on each side for the euro labels, and room below for the year labels
        // and the legend strip.
        const QRect plot = rect().adjusted(80, 12, -80, -(2 * fm.height() + 16 + legend));
        // Two scales share the plot: the bars are measured against the highest yearly sum,
        // labelled on the right, and the debt line against the fixed starting debt, labelled on
        // the left.
        double yearlyMax = 0;
        for (int y = 0; y < years_; ++y)
            yearlyMax = std::max(yearlyMax, interest_[y] + repayment_[y] + special_[y]);
        const double debtMax = 300'000;
        constexpr int kSteps = 6;
        p.setPen(QColor(0xD8, 0xD8, 0xD8));
        for (int k = 0; k <= kSteps; ++k) {
            const double yy = plot.bottom() - plot.height() * k / double(kSteps);
            p.drawLine(QPointF(plot.left(), yy), QPointF(plot.right(), yy));
        }
        p.setPen(Qt::black);
        for (int k = 0; k <= kSteps; ++k) {
            // Multiplies before dividing, so the integer division loses less than one pixel:
            // height 500 at step 5 gives 416, where 500 / 6 * 5 would give 415.
            const int yy = plot.bottom() - plot.height() * k / kSteps;
            p.drawText(
                QRect(0, yy - fm.height() / 2, plot.left() - 6, fm.height()), Qt::AlignRight,
                QStringLiteral("%1 €").arg(QLocale(QLocale::German).toString(debtMax * k / kSteps, 'f', 0)));
            p.drawText(QRect(plot.right() + 6, yy - fm.height() / 2, 80, fm.height()), Qt::AlignLeft,
                       QStringLiteral("%1 €").arg(
                           QLocale(QLocale::German).toString(yearlyMax * k / kSteps, 'f', 0)));
        }
        const double slot = plot.width() / double(std::max(years_, 1));
        // One label for every fifth year, each as wide as five slots, so that neighbours do not
        // overlap: 2027, 2032, 2037.
        for (int y = 0; y < years_; y += 5)
            p.drawText(QRectF(plot.left() + slot * y, plot.bottom() + 4, slot * 5, fm.height()),
                       Qt::AlignLeft, QString::number(2027 + y));
        const QColor colours[] = {QColor(0xE0, 0x7A, 0x2F), QColor(0x6C, 0xA6, 0xD9),
                                  QColor(0x2B, 0x5C, 0x8A)};
        for (int y = 0; y < years_; ++y) {
            double base = 0;
            const double values[] = {interest_[y], repayment_[y], special_[y]};
            for (int k = 0; k < 3; ++k) {
                // A bar of no height would still draw its border as a line, so empty parts are
                // left out.
                if (values[k] <= 0)
                    continue;
                const double h = plot.height() * values[k] / std::max(yearlyMax, 1.0);
                // The bar takes the middle 70 % of its slot. Since y grows downwards, its top is
                // the plot's bottom less the height already stacked (base) and its own height.
                const QRectF bar(plot.left() + slot * (y + 0.15), plot.bottom() - base - h, slot * 0.7, h);
                p.setPen(colours[k].darker(115));
                p.setBrush(colours[k]);
                p.drawRect(bar);
                base += h;
            }
        }
        QPainterPath line;
        for (int y = 0; y < years_; ++y) {
            const QPointF at(plot.left() + slot * (y + 0.5),
                             plot.bottom() - plot.height() * balance_[y] / debtMax);
            if (y == 0)
                line.moveTo(at);
            else
                line.lineTo(at);
        }
        QPen pen(QColor(0x30, 0x30, 0x30));
        pen.setWidthF(2.5);
        p.setPen(pen);
        // The painter still holds the brush of the last bar, which would fill the area under the
        // debt line.
        p.setBrush(Qt::NoBrush);
        p.drawPath(line);
        // The plan with special repayments has a fixed-rate period of 10 years, marked by a line.
        if (specials_ > 0) {
            QPen mark(QColor(0x80, 0x80, 0x80));
            mark.setWidthF(1.5);
            mark.setStyle(Qt::DashLine);
            p.setPen(mark);
            // Ten slots from the left is the boundary between 2036 and 2037, which agrees with the
            // date in the legend.
            p.drawLine(QPointF(plot.left() + slot * 10, plot.top()),
                       QPointF(plot.left() + slot * 10, plot.bottom()));
        }
        p.setPen(Qt::black);
        p.drawLine(plot.bottomLeft(), plot.bottomRight());
        p.drawLine(plot.bottomLeft(), plot.topLeft());
        p.drawLine(plot.bottomRight(), plot.topRight());
        int x = plot.left();
        const char* names[] = {"Zinsen", "Tilgung", "Sondertilgung", "Restschuld", "Zinsbindung bis 12/2036"};
        for (int k = 0; k < (specials_ > 0 ? 5 : 3); ++k) {
            // Without special repayments three entries remain, and k = 2 is mapped to item 3, the
            // debt, passing over the special repayments. With them all five appear in order.
            const int item = specials_ > 0 || k < 2 ? k : 3;
            p.fillRect(QRect(x, height() - legend + 4, 12, 12),
                       item < 3 ? colours[item] : QColor(0x30, 0x30, 0x30));
            const QString name = QString::fromLatin1(names[item]);
            p.drawText(QPoint(x + 16, height() - legend + 4 + fm.ascent()), name);
            // 16 pixels for the swatch and its gap, and 16 more after the text before the next
            // entry.
            x += 32 + fm.horizontalAdvance(name);
        }
    }

private:
    int years_, specials_;
    std::vector<double> interest_, repayment_, special_, balance_;
};

int Chart(int years, int specials) {
    QWidget window;
    window.setWindowTitle(QStringLiteral("Floor - Grafik"));
    auto* layout = new QVBoxLayout(&window);
    auto* edit = new QLineEdit(QStringLiteral("3,5"));
    auto* chart = new ChartFloor(years, specials);
    layout->addWidget(edit);
    layout->addWidget(chart, 1);
    QObject::connect(edit, &QLineEdit::textChanged, chart, [chart](QString text) {
        chart->Compute(text.replace(QLatin1Char(','), QLatin1Char('.')).toDouble());
    });
    // About the plan window's chart on its tab.
    window.resize(780, 600);
    window.show();
    return QApplication::exec();
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    if (argc > 1 && QByteArray(argv[1]) == "keystroke")
        return Keystroke();
    // Text that is no number gives 0, which the clamp raises to one year; 500 becomes 100. "chart"
    // with an argument too few falls through to the main window.
    if (argc > 3 && QByteArray(argv[1]) == "chart")
        return Chart(std::clamp(QByteArray(argv[2]).toInt(), 1, 100), QByteArray(argv[3]).toInt());

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Floor"));
    std::unique_ptr<ControlsWindow> controls;
    for (const char* title : {"Einstellungen", "Ansicht", "Extras", "Hilfe"}) {
        QMenu* menu = window.menuBar()->addMenu(QString::fromLatin1(title));
        menu->addAction(QStringLiteral("Eins"));
        if (QByteArray(title) == "Extras") {
            QObject::connect(menu->addAction(QStringLiteral("&Finanzierungsplan...")), &QAction::triggered,
                             &window, [&controls] {
                                 // The first trigger builds the window, later ones show the same
                                 // one again. raise() and activateWindow() bring it forward if it
                                 // is already open.
                                 if (!controls)
                                     controls = std::make_unique<ControlsWindow>();
                                 controls->show();
                                 controls->raise();
                                 controls->activateWindow();
                             });
        }
    }
    window.setCentralWidget(new QLineEdit);
    window.resize(441, 280);
    window.show();
    const int rc = QApplication::exec();
    // Destroys the controls while the application object still exists, which widgets need.
    controls.reset();
    return rc;
}
