// The about box of "Info...".
#pragma once

#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

class TAboutForm : public QDialog {
    Q_OBJECT
public:
    // `over`: the window it is centred over the first time it is shown.
    explicit TAboutForm(const QWidget* over = nullptr, QWidget* parent = nullptr);

    QFrame* Panel1 = nullptr;
    QLabel* ProgramIcon = nullptr;
    QLabel* ProductName = nullptr;
    QLabel* Version = nullptr;
    QLabel* Copyright = nullptr;
    QLabel* Comments = nullptr;
    QPushButton* OKButton = nullptr;

    void OKButtonClick();

    void setVisible(bool visible) override;

protected:
    void showEvent(QShowEvent* e) override;

private:
    QPointer<const QWidget> over_;
    bool placed_ = false;
};
