// "Bankplan prüfen...": a bank's repayment plan, pasted or opened as CSV, checked against the plan
// window's plan on every change. The check only reads: nothing in the plan changes.
#pragma once

#include "core/plan.h"

#include <QByteArray>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include <functional>
#include <optional>

class TBankCheckDialog : public QDialog {
    Q_OBJECT
public:
    // The plan to check against: the plan window's input when it reads as a plan, else what is
    // wrong with it.
    struct PlanToCheck {
        const valtrin::PlanInput* input = nullptr;
        QString problem;
    };
    using PlanSource = std::function<PlanToCheck()>;

    explicit TBankCheckDialog(PlanSource source, QWidget* parent = nullptr);

    QPlainTextEdit* checkPaste = nullptr;
    QPushButton* checkInsert = nullptr;
    QPushButton* checkOpen = nullptr;
    QPushButton* checkClear = nullptr;
    QCheckBox* checkFitRate = nullptr;
    QPlainTextEdit* checkReport = nullptr;
    QPushButton* checkClose = nullptr;

    // Handlers.
    void InsertClick();
    void OpenClick();
    void ClearClick();
    // Checks what is in the paste area (or the opened file) against the plan now; called on every
    // change of either.
    void Check();

    // Without a dialog: what "CSV öffnen..." does once a file is chosen.
    bool OpenCsv(const QString& path);

private:
    void CreateControls();
    QLabel* CreateReport();
    void ConnectControls();
    void LayOut(QLabel* pasteLabel, QLabel* reportLabel);
    void MarkLine(int line, const QColor& colour);

    PlanSource source_;
    // The bytes of an opened file, checked as they are (a spreadsheet's Windows-1252 too) until
    // the user edits the text.
    std::optional<QByteArray> fileBytes_;
    bool filling_ = false;
    QString folder_;
};
