// The start-of-repayment dialog: month and year that label the schedule's rows.
#pragma once

#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

class TDatForm : public QDialog {
    Q_OBJECT
public:
    explicit TDatForm(QWidget* parent = nullptr);

    QGroupBox* GroupBox1 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QComboBox* ComboBox1 = nullptr; // month
    QComboBox* ComboBox2 = nullptr; // year
    QPushButton* CancelButton = nullptr;
    QPushButton* OKButton = nullptr;

    // Handlers.
    void OKButtonClick();
    void CancelButtonClick();

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
};

extern TDatForm* DatForm;
