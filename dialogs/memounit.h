#pragma once

#include <QMainWindow>

class TMemoForm : public QMainWindow {
    Q_OBJECT
public:
    explicit TMemoForm(QWidget* parent = nullptr);
};

extern TMemoForm* MemoForm;
