// The floors of the plan window's benchmarks: what plain Qt Widgets cost for the same steps,
// built with the same flags and style as the program.
//
//   plan_floor keystroke   one field whose textChanged sets a label: a keystroke's least cost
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
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyleFactory>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include <cmath>
#include <memory>

namespace {

// Rows of amount-like texts, as many as the plan's tables show.
class Rows : public QAbstractTableModel {
public:
    // Both counts are fixed at construction and no code changes them, so the model never has to
    // signal inserted or removed rows.
    Rows(int rows, int columns, QObject* parent)
        : QAbstractTableModel(parent), rows_(rows), columns_(columns) {}
    // A valid parent is a cell, and cells have no children here; returning 0 for it keeps the
    // model a flat table.
    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : rows_; }
    int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : columns_; }
    // Texts are computed on request from the index and nothing is stored. Row 5, column 2 gives
    // 105, 222 and 05, so "105.222,05"; the zero padding keeps column 0 at "000".
    QVariant data(const QModelIndex& index, int role) const override {
        if (role == Qt::TextAlignmentRole)
            return QVariant(Qt::AlignRight | Qt::AlignVCenter);
        // An empty QVariant leaves fonts, colours and the like to the view's defaults.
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

// The constructor builds the whole window, so the first opening pays for all of it. The controls
// have no behaviour of their own; Escape is the one key handled here.
class ControlsWindow : public QMainWindow {
public:
    ControlsWindow() {
        setWindowTitle(QStringLiteral("Floor - Finanzierungsplan"));
        QMenu* file = menuBar()->addMenu(QStringLiteral("&Datei"));
        for (const char* item : {"Öffnen...", "Speichern", "Speichern unter...", "Exportieren...",
                                 "Druckvorschau...", "Drucken...", "Schließen"})
            file->addAction(QString::fromUtf8(item));
        QMenu* extras = menuBar()->addMenu(QStringLiteral("E&xtras"));
        extras->addAction(QStringLiteral("Angebote vergleichen..."));
        extras->addAction(QStringLiteral("Bankplan prüfen..."));

        auto* client = new QWidget;
        setCentralWidget(client);
        // Returns the box together with its grid so that a caller can append rows. The fields fill
        // rows 0 to fields - 1, so the first free row equals `fields`. The box has no parent until
        // it is added to a layout.
        auto group = [](const QString& title, int fields, bool readOnly) {
            auto* g = new QGroupBox(title);
            auto* grid = new QGridLayout(g);
            grid->setColumnStretch(1, 1);
            for (int i = 0; i < fields; ++i) {
                auto* edit = new QLineEdit(readOnly ? QStringLiteral("123.456,78") : QString());
                edit->setReadOnly(readOnly);
                edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
                // For i = 0 the text becomes "Feld &1"; the ampersand makes 1 the mnemonic, and
                // the buddy set below receives the focus for it.
                auto* label = new QLabel(QStringLiteral("Feld &%1").arg(i + 1));
                label->setBuddy(edit);
                grid->addWidget(label, i, 0);
                grid->addWidget(edit, i, 1);
            }
            return std::pair(g, grid);
        };
        auto* inputs = new QVBoxLayout;
        auto [loan, loanGrid] = group(QStringLiteral("Darlehen"), 7, false);
        // Rows 0 to 6 hold the seven fields, so the radio buttons go in rows 7 and 8. Sharing the
        // group box as parent makes them exclude each other.
        loanGrid->addWidget(new QRadioButton(QStringLiteral("Tilgung")), 7, 0);
        loanGrid->addWidget(new QRadioButton(QStringLiteral("Rate")), 8, 0);
        inputs->addWidget(loan);
        inputs->addWidget(group(QStringLiteral("Zinsbindung"), 3, false).first);
        inputs->addWidget(group(QStringLiteral("Kosten"), 2, false).first);
        auto* specials = new QGroupBox(QStringLiteral("Sondertilgungen"));
        auto* specialGrid = new QGridLayout(specials);
        auto* specialTable = new QTableView;
        // A view does not take ownership of its model, so the window is made the parent and
        // deletes it. With no rows, only the five column headers have content.
        specialTable->setModel(new Rows(0, 5, this));
        specialGrid->addWidget(specialTable, 0, 0, 1, 3);
        specialGrid->addWidget(new QPushButton(QStringLiteral("Hinzufügen")), 1, 0);
        specialGrid->addWidget(new QPushButton(QStringLiteral("Entfernen")), 1, 1);
        auto* effect = new QComboBox;
        effect->addItems({QStringLiteral("Laufzeit verkürzen"), QStringLiteral("Rate senken")});
        specialGrid->addWidget(new QLabel(QStringLiteral("Wirkung")), 2, 0);
        specialGrid->addWidget(effect, 2, 1, 1, 2);
        // The stretch of 1 gives spare height in this column to the special payments, while the
        // other groups have none.
        inputs->addWidget(specials, 1);
        inputs->addWidget(new QPushButton(QStringLiteral("Aus dem Hauptfenster übernehmen")));

        auto* right = new QVBoxLayout;
        auto [results, resultGrid] = group(QStringLiteral("Ergebnisse"), 9, true);
        resultGrid->addWidget(new QLabel(QStringLiteral("Hinweis")), 9, 0, 1, 2);
        right->addWidget(results);
        auto* tabs = new QTabWidget;
        auto table = [this](int rows, int columns) {
            auto* view = new QTableView;
            view->setModel(new Rows(rows, columns, this));
            view->setAlternatingRowColors(true);
            view->verticalHeader()->hide();
            // Stretch divides the view's width among the columns, so their widths follow each
            // resize of the window.
            view->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
            return view;
        };
        // 30 rows for the years and 360 for the months of the same term. Only the current tab's
        // page is visible, so the monthly table is not painted until its tab is chosen.
        tabs->addTab(table(30, 6), QStringLiteral("Jahresübersicht"));
        tabs->addTab(table(360, 7), QStringLiteral("Monatsplan"));
        tabs->addTab(new QWidget, QStringLiteral("Grafik"));
        right->addWidget(tabs, 1);
        // This layout is installed on `client`; adding the two columns to it also gives their
        // widgets `client` as parent. Extra width goes to the right column.
        auto* columns = new QHBoxLayout(client);
        columns->addLayout(inputs, 0);
        columns->addLayout(right, 1);

        // The plan window's size and place.
        const QRect desk = QGuiApplication::primaryScreen()->availableGeometry();
        // On a 1920 x 1080 desk at 0,0 this gives 1180 x 800 at 370,124; on 1024 x 768 it gives
        // 1008 x 720 at 8,8. The resize must come first, because the move reads the resulting
        // width and height.
        resize(std::min(1180, desk.width() - 16), std::min(800, desk.height() - 48));
        move(desk.x() + std::max(0, (desk.width() - width()) / 2),
             desk.y() + std::max(0, (desk.height() - height()) / 2 - 16));
    }

protected:
    // Closing only hides the window, since it is not set to delete itself on close; the next
    // opening can therefore show the same object. Other keys keep their usual handling.
    void keyPressEvent(QKeyEvent* e) override {
        if (e->key() == Qt::Key_Escape)
            close();
        else
            QMainWindow::keyPressEvent(e);
    }
};

// Runs its own event loop and returns its exit code; the window lives on the stack until then and
// deletes its child widgets with it.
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
        // The annuity payment for 360 months at 3.5 % a year: 300000 gives about 1347.13. Text
        // that is not a number converts to 0 and shows "0.00". The label stays empty until the
        // first edit, because the initial text was set before the connection.
        const double principal = text.toDouble(), i = 0.035 / 12;
        label->setText(QString::number(principal * i / (1 - std::pow(1 + i, -360)), 'f', 2));
    });
    window.resize(300, 80);
    window.show();
    return QApplication::exec();
}

} // namespace

int main(int argc, char* argv[]) {
    // Must exist before any widget is created, in both modes.
    QApplication app(argc, argv);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    if (argc > 1 && QByteArray(argv[1]) == "keystroke")
        return Keystroke();

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Floor"));
    // Empty until the menu entry is first used. The lambda below holds it by reference, which is
    // valid because the event loop runs inside this function.
    std::unique_ptr<ControlsWindow> controls;
    for (const char* title : {"Einstellungen", "Ansicht", "Extras", "Hilfe"}) {
        QMenu* menu = window.menuBar()->addMenu(QString::fromLatin1(title));
        menu->addAction(QStringLiteral("Eins"));
        if (QByteArray(title) == "Extras") {
            QObject::connect(menu->addAction(QStringLiteral("&Finanzierungsplan...")), &QAction::triggered,
                             &window, [&controls] {
                                 if (!controls)
                                     controls = std::make_unique<ControlsWindow>();
                                 // Showing alone would not bring forward a window that is already
                                 // open behind another, hence the raise and the activation.
                                 controls->show();
                                 controls->raise();
                                 controls->activateWindow();
                             });
        }
    }
    window.setCentralWidget(new QLineEdit);
    window.resize(441, 280);
    window.show();
    // By default the loop ends when the last visible window closes. The controls window has no
    // parent, so it keeps the program running if it is still open after the main window closes.
    const int rc = QApplication::exec();
    // Destroys the controls window while the QApplication still exists, as widgets require.
    controls.reset();
    return rc;
}
