/*
 * Merges thirteen fixed building stages into at most seven payouts and returns these as texts of
 * date and percent. A spin box per stage holds the number of its payout, and Shares adds the
 * stages up from the boxes at each call, so no total is stored that could fall behind. Update
 * shows these totals, accept checks the entries and Payouts builds the result. Payouts does no
 * checking of its own and is to be read once accept has closed the dialog.
 */
#include "planwindow/payoutstages.h"

#include "cells/planwidgets.h"

#include <QDate>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

using valtrin::plan::Name;

namespace {

// The defaults: the stages lenders and developers usually pay together.
constexpr std::array<int, 13> kDefaultPayout{1, 2, 3, 3, 3, 3, 4, 5, 5, 5, 6, 7, 7};

} // namespace

// In tenths of a percent, a stage's part of the remaining 70 % is multiplied by 7: 40 % gives 280,
// 3 % gives 21. Together with the first 300 the figures add up to 1000, the whole price.
// kDefaultPayout and stagePayout are matched to this list by index, so a stage added or removed
// here needs the same change in both.
std::span<const TPayoutStagesDialog::Stage> TPayoutStagesDialog::Stages() {
    // 30 % first, then of the remaining 70 %: 40, 8, 3, 3, 3, 10, 6, 3, 4, 12, 3 and 5 %.
    static constexpr Stage stages[] = {
        {"Beginn der Erdarbeiten", 300},
        {"Rohbaufertigstellung einschließlich Zimmererarbeiten", 280},
        {"Dachflächen und Dachrinnen", 56},
        {"Rohinstallation der Heizungsanlagen", 21},
        {"Rohinstallation der Sanitäranlagen", 21},
        {"Rohinstallation der Elektroanlagen", 21},
        {"Fenstereinbau einschließlich Verglasung", 70},
        {"Innenputz, ausgenommen Beiputzarbeiten", 42},
        {"Estrich", 21},
        {"Fliesenarbeiten im Sanitärbereich", 28},
        {"Bezugsfertigkeit, Zug um Zug gegen Besitzübergabe", 84},
        {"Fassadenarbeiten", 21},
        {"Vollständige Fertigstellung", 35},
    };
    // The span stays valid after the return because the array is static.
    return stages;
}

TPayoutStagesDialog::TPayoutStagesDialog(const QStringList& dates, const QString& decimal, QWidget* parent)
    : QDialog(parent), decimal_(decimal) {
    setObjectName(QStringLiteral("planPayoutStagesDialog"));
    setWindowTitle(QStringLiteral("Raten nach MaBV"));
    auto* layout = new QVBoxLayout(this);
    auto* intro = new QLabel(QStringLiteral("Jeder Bauabschnitt gehört zu einer der höchstens sieben "
                                            "Auszahlungen; die Daten sind die des Bauträgervertrags."));
    intro->setWordWrap(true);
    layout->addWidget(intro);
    layout->addWidget(CreateStages());
    layout->addLayout(CreateDates(dates));
    stagesMessage = new QLabel;
    stagesMessage->setObjectName(QStringLiteral("planStagesMessage"));
    stagesMessage->setWordWrap(true);
    layout->addWidget(stagesMessage);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("&Übernehmen"));
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("planStagesTake"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Abbrechen"));
    // accept is virtual, so this runs the override below with its checks, and the dialog closes
    // only if they pass.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    // Fills in the totals for the default numbers. It reads the spin boxes and writes to the date
    // fields, so both must have been created.
    Update();
}

QTableWidget* TPayoutStagesDialog::CreateStages() {
    const auto stages = Stages();
    stagesTable = new QTableWidget(static_cast<int>(stages.size()), 3);
    Name(stagesTable, "planStagesTable");
    stagesTable->setAccessibleName(QStringLiteral("Bauabschnitte"));
    stagesTable->setHorizontalHeaderLabels(
        {QStringLiteral("Bauabschnitt"), QStringLiteral("Anteil"), QStringLiteral("Auszahlung")});
    stagesTable->verticalHeader()->hide();
    // Only the text cells are locked by this; the spin boxes are widgets of their own and stay
    // usable.
    stagesTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    stagesTable->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int s = 0; s < static_cast<int>(stages.size()); ++s) {
        stagesTable->setItem(s, 0, new QTableWidgetItem(QString::fromUtf8(stages[s].name)));
        auto* share = new QTableWidgetItem(Percent(stages[s].tenths));
        share->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        stagesTable->setItem(s, 1, share);
        auto* spin = new QSpinBox;
        spin->setObjectName(QStringLiteral("planStagePayout%1").arg(s + 1));
        spin->setAccessibleName(QStringLiteral("Auszahlung für %1").arg(QString::fromUtf8(stages[s].name)));
        // Shares uses the value less 1 as an array index, so this range is what keeps it within 0
        // to 6.
        spin->setRange(1, kPayouts);
        // Set before the signal is connected: Update reads all thirteen boxes and the date fields,
        // and most of these do not exist yet.
        spin->setValue(kDefaultPayout[s]);
        connect(spin, &QSpinBox::valueChanged, this, &TPayoutStagesDialog::Update);
        stagePayout[s] = spin;
        stagesTable->setCellWidget(s, 2, spin);
    }
    stagesTable->resizeColumnToContents(1);
    stagesTable->resizeRowsToContents();
    // Header, frame and all rows added up, so that every stage is visible without scrolling. The
    // rows must have been fitted to their contents before.
    int height = stagesTable->horizontalHeader()->sizeHint().height() + 2 * stagesTable->frameWidth();
    for (int s = 0; s < stagesTable->rowCount(); ++s)
        height += stagesTable->rowHeight(s);
    stagesTable->setMinimumSize(560, height);
    return stagesTable;
}

QGridLayout* TPayoutStagesDialog::CreateDates(const QStringList& dates) {
    // The dates in turn: the ones the user has typed stay.
    auto* grid = new QGridLayout;
    for (int p = 0; p < kPayouts; ++p) {
        auto* label = new QLabel(QStringLiteral("&%1. Auszahlung am").arg(p + 1));
        // Dates beyond the seventh are not taken over; payouts without one start empty.
        payoutDate[p] = new QLineEdit(p < dates.size() ? dates[p] : QString());
        payoutDate[p]->setObjectName(QStringLiteral("planStageDate%1").arg(p + 1));
        payoutDate[p]->setPlaceholderText(QStringLiteral("TT.MM.JJJJ"));
        label->setBuddy(payoutDate[p]);
        payoutShare[p] = new QLabel;
        payoutShare[p]->setObjectName(QStringLiteral("planStageShare%1").arg(p + 1));
        // Two payouts to a row, each taking three columns: p = 5 lands in row 2, columns 3 to 5,
        // and p = 6 alone in row 3, columns 0 to 2.
        grid->addWidget(label, p / 2, (p % 2) * 3);
        grid->addWidget(payoutDate[p], p / 2, (p % 2) * 3 + 1);
        grid->addWidget(payoutShare[p], p / 2, (p % 2) * 3 + 2);
    }
    return grid;
}

// Whole percents go without decimals: 300 gives "30", while 56 gives "5,6" with a comma as
// separator.
QString TPayoutStagesDialog::Share(int tenths) const {
    return tenths % 10 == 0 ? QString::number(tenths / 10)
                            : QStringLiteral("%1%2%3").arg(tenths / 10).arg(decimal_).arg(tenths % 10);
}

std::array<int, TPayoutStagesDialog::kPayouts> TPayoutStagesDialog::Shares() const {
    std::array<int, kPayouts> shares{};
    const auto stages = Stages();
    // With the default numbers, payout 3 takes stages 3 to 6: 56 + 21 + 21 + 21 = 119, or 11.9 %.
    // A payout no stage points to stays at 0. Every stage counts exactly once, so the sum is
    // always 1000.
    for (std::size_t s = 0; s < stages.size(); ++s)
        shares[stagePayout[s]->value() - 1] += stages[s].tenths;
    return shares;
}

void TPayoutStagesDialog::Update() {
    const auto shares = Shares();
    for (int p = 0; p < kPayouts; ++p) {
        // A payout without stages shows a dash and its date is locked. The date's text is kept and
        // is there again when a stage returns to it.
        payoutShare[p]->setText(shares[p] ? Percent(shares[p]) : QStringLiteral("–"));
        payoutDate[p]->setEnabled(shares[p] > 0);
    }
}

std::vector<valtrin::PayoutTexts> TPayoutStagesDialog::Payouts() const {
    const auto shares = Shares();
    std::vector<valtrin::PayoutTexts> out;
    // Unused payouts leave no gap: if only 1, 2 and 5 have stages, the result has three entries.
    // The share goes out without the percent sign.
    for (int p = 0; p < kPayouts; ++p)
        if (shares[p])
            out.push_back({payoutDate[p]->text().trimmed().toStdString(), Share(shares[p]).toStdString()});
    return out;
}

// Each failed check shows its message, puts the focus on the field concerned and returns without
// calling the base class, which keeps the dialog open. Comparing neighbours is enough to keep the
// whole sequence from falling. Numbers may be skipped: 1, 2, 5 passes, 1, 3, 2 does not.
void TPayoutStagesDialog::accept() {
    // The stages are built one after the other: a later one is never paid before an earlier one.
    for (std::size_t s = 1; s < stagePayout.size(); ++s)
        if (stagePayout[s]->value() < stagePayout[s - 1]->value()) {
            stagesMessage->setText(
                QStringLiteral("„%1“ kommt nach „%2“ und kann nicht früher ausgezahlt werden")
                    .arg(QString::fromUtf8(Stages()[s].name), QString::fromUtf8(Stages()[s - 1].name)));
            stagePayout[s]->setFocus();
            return;
        }
    const auto shares = Shares();
    // Only payouts with a share need a date, since the other fields are locked. The text must be a
    // real calendar day: 31.02.2025 is refused.
    for (int p = 0; p < kPayouts; ++p)
        if (shares[p] &&
            !QDate::fromString(payoutDate[p]->text().trimmed(), QStringLiteral("dd.MM.yyyy")).isValid()) {
            stagesMessage->setText(QStringLiteral("Das Datum der %1. Auszahlung fehlt oder ist kein Datum "
                                                  "(TT.MM.JJJJ)")
                                       .arg(p + 1));
            payoutDate[p]->setFocus();
            return;
        }
    QDialog::accept();
}
