#pragma once

#include <QDialog>

class TConvForm : public QDialog {
    Q_OBJECT
public:
    explicit TConvForm(QWidget* parent = nullptr);
};

extern TConvForm* ConvForm;
