// The DM-to-euro conversion dialog of "Euro-Konversion".
#pragma once

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

class TConvForm : public QDialog {
    Q_OBJECT
public:
    // `over`: the window it is centred over the first time it is shown.
    explicit TConvForm(const QWidget* over = nullptr, QWidget* parent = nullptr);

    QLabel* Label1 = nullptr;
    QLineEdit* Edit1 = nullptr; // the DM amount
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;

    // Bound to activation: every opening starts with an empty entry.
    void FormCreate();

    void setVisible(bool visible) override;

protected:
    bool event(QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    QPointer<const QWidget> over_;
    bool placed_ = false;
};
