// The plan window's page of a loan paid out in tranches: the payouts typed in a table, one kind
// (amounts or percents) for the whole list, the contract date and the commitment interest, and
// the statutory stages merged into payouts.
#pragma once

#include "cells/payoutsmodel.h"
#include "core/planinput.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

#include <functional>

class TPayoutsPage : public QWidget {
    Q_OBJECT
public:
    // `fields`: the group of the page's text fields; `decimal`: the separator at the moment.
    TPayoutsPage(QGroupBox* fields, std::function<QString()> decimal, QWidget* parent = nullptr);

    valtrin::plan::PlanTableView* planPayouts = nullptr;
    QPushButton* planPayoutAdd = nullptr;
    QPushButton* planPayoutRemove = nullptr;
    QComboBox* planPayoutKind = nullptr;
    QPushButton* planPayoutStages = nullptr;

    void Read(valtrin::PlanTexts& t) const;
    void Write(const valtrin::PlanTexts& t);
    // The payouts' problems at their cells, the ones before taken away.
    void MarkCells(const std::vector<valtrin::PlanProblem>& problems);
    // The page's controls and fields in reading order: the table, the fields beside it, the row
    // of buttons and the kind under them.
    QList<QWidget*> TabOrder() const;

    void AddClick();
    void RemoveClick();
    void StagesClick();

signals:
    // The payouts or their kind edited (not their marks).
    void changed();

private:
    void CreateTable();
    QLayout* CreateButtons();
    void Connect();

    valtrin::plan::PayoutsModel* model_ = nullptr;
    QList<QLineEdit*> fields_;
    std::function<QString()> decimal_;
};
