// The start-of-repayment dialog: month and year that label the schedule's rows.
#pragma once

#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

class TDatForm : public QDialog {
    Q_OBJECT
public:
    // `over`: the window it is centred over whenever it is shown.
    explicit TDatForm(const QWidget* over = nullptr, QWidget* parent = nullptr);

    QGroupBox* GroupBox1 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QComboBox* ComboBox1 = nullptr; // month
    QComboBox* ComboBox2 = nullptr; // year
    QPushButton* CancelButton = nullptr;
    QPushButton* OKButton = nullptr;

    // The start of repayment as the two boxes hold it, and its reset to no start.
    QString StartMonth() const { return ComboBox1->currentText(); }
    QString StartYear() const { return ComboBox2->currentText(); }
    void ClearStart();

    // Handlers.
    void OKButtonClick();
    void CancelButtonClick();

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    QPointer<const QWidget> over_;
};
