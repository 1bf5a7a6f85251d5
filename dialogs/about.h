// The about box of "Info...".
#pragma once

#include "ui/lazycontrols.h"

#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

class TAboutForm : public QDialog, public valtrin::LazyControls {
    Q_OBJECT
public:
    // `over`: the window it is centred over the first time it is shown.
    explicit TAboutForm(const QWidget* over = nullptr, QWidget* parent = nullptr);

    valtrin::Control<QFrame> Panel1{this};
    valtrin::Control<QLabel> ProgramIcon{this};
    valtrin::Control<QLabel> ProductName{this};
    valtrin::Control<QLabel> Version{this};
    valtrin::Control<QLabel> Copyright{this};
    valtrin::Control<QLabel> Comments{this};
    valtrin::Control<QPushButton> OKButton{this};

    void OKButtonClick();

    void setVisible(bool visible) override;

protected:
    void BuildControls() override;
    bool event(QEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    QPointer<const QWidget> over_;
    bool placed_ = false;
};
