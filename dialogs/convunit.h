// The DM-to-euro conversion dialog of "Euro-Konversion".
#pragma once

#include "ui/lazycontrols.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

class TConvForm : public QDialog, public valtrin::LazyControls {
    Q_OBJECT
public:
    // `over`: the window it is centred over the first time it is shown.
    explicit TConvForm(const QWidget* over = nullptr, QWidget* parent = nullptr);

    valtrin::Control<QLabel> Label1{this};
    valtrin::Control<QLineEdit> Edit1{this}; // the DM amount
    valtrin::Control<QPushButton> Button1{this};
    valtrin::Control<QPushButton> Button2{this};

    // Bound to activation: every opening starts with an empty entry.
    void FormCreate();

    void setVisible(bool visible) override;

protected:
    void BuildControls() override;
    bool event(QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    QPointer<const QWidget> over_;
    bool placed_ = false;
};
