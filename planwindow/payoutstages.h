// The statutory payout stages of a new building bought from a developer: each stage's share of
// the price, merged by the user into at most seven payouts whose dates the user gives.
#pragma once

#include <QDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTableWidget>

#include "core/planinput.h"

#include <array>
#include <span>
#include <vector>

class TPayoutStagesDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr int kPayouts = 7;
    struct Stage {
        const char* name;
        int tenths; // of a percent of the whole price
    };
    static std::span<const Stage> Stages();

    // `dates`: the payouts' dates as they are, offered for the payouts in turn.
    TPayoutStagesDialog(const QStringList& dates, const QString& decimal, QWidget* parent = nullptr);

    // The payouts in percent ("30", "5,6"), the empty ones left out.
    std::vector<valtrin::PayoutTexts> Payouts() const;

    QTableWidget* stagesTable = nullptr;
    std::array<QSpinBox*, 13> stagePayout{};
    std::array<QLineEdit*, kPayouts> payoutDate{};
    std::array<QLabel*, kPayouts> payoutShare{};
    QLabel* stagesMessage = nullptr;

    void accept() override;

private:
    QTableWidget* CreateStages();
    QGridLayout* CreateDates(const QStringList& dates);
    std::array<int, kPayouts> Shares() const;
    QString Share(int tenths) const;
    QString Percent(int tenths) const { return Share(tenths) + QStringLiteral(" %"); }
    void Update();
    QString decimal_;
};
