#pragma once

#include <QComboBox>
#include <QDialog>

class TDatForm : public QDialog {
    Q_OBJECT
public:
    explicit TDatForm(QWidget* parent = nullptr);

    QComboBox* ComboBox1 = nullptr; // month
    QComboBox* ComboBox2 = nullptr; // year
};

extern TDatForm* DatForm;
