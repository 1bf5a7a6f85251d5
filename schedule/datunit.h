// The start-of-repayment dialog: month and year that label the schedule's rows.
#pragma once

#include "ui/lazycontrols.h"

#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

class TDatForm : public QDialog, public valtrin::LazyControls {
    Q_OBJECT
public:
    // `over`: the window it is centred over whenever it is shown.
    explicit TDatForm(const QWidget* over = nullptr, QWidget* parent = nullptr);

    valtrin::Control<QGroupBox> GroupBox1{this};
    valtrin::Control<QLabel> Label1{this};
    valtrin::Control<QLabel> Label2{this};
    valtrin::Control<QComboBox> ComboBox1{this}; // month
    valtrin::Control<QComboBox> ComboBox2{this}; // year
    valtrin::Control<QPushButton> CancelButton{this};
    valtrin::Control<QPushButton> OKButton{this};

    // The start of repayment as the two boxes hold it, and its reset to no start. Boxes not
    // yet built are empty.
    QString StartMonth() const { return ControlsBuilt() ? ComboBox1->currentText() : QString(); }
    QString StartYear() const { return ControlsBuilt() ? ComboBox2->currentText() : QString(); }
    void ClearStart();

    // Handlers.
    void OKButtonClick();
    void CancelButtonClick();

protected:
    void BuildControls() override;
    bool event(QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    QPointer<const QWidget> over_;
};
