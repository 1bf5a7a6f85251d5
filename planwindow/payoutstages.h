// The statutory payout stages of a new building bought from a developer: each stage's share of
// the price, merged by the user into at most seven payouts whose dates the user gives.
#pragma once

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTableWidget>

#include <array>
#include <span>

class TPayoutStagesDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr int kPayouts = 7;
    struct Stage {
        const char* name;
        int tenths; // of a percent of the whole price
    };
    static std::span<const Stage> Stages();

    // `payouts`: the payouts field as it is; its dates are offered for the payouts in turn.
    TPayoutStagesDialog(const QString& payouts, const QString& decimal, QWidget* parent = nullptr);

    // The payouts field's new text: "01.03.2027 30 %; 15.06.2027 28 %; …", the empty payouts left out.
    QString Payouts() const;

    QTableWidget* stagesTable = nullptr;
    std::array<QSpinBox*, 13> stagePayout{};
    std::array<QLineEdit*, kPayouts> payoutDate{};
    std::array<QLabel*, kPayouts> payoutShare{};
    QLabel* stagesMessage = nullptr;

    void accept() override;

private:
    std::array<int, kPayouts> Shares() const;
    QString Percent(int tenths) const;
    void Update();
    QString decimal_;
};
