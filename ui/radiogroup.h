// A framed column of radio buttons with one selected index (-1 = none). Its click
// signal fires once for every change of the index, by mouse, keyboard or
// setItemIndex, and never when the index stays.
#pragma once

#include <QButtonGroup>
#include <QFrame>
#include <QList>
#include <QRadioButton>
#include <QStringList>

class RadioGroup : public QFrame {
    Q_OBJECT
public:
    RadioGroup(const QStringList& items, QWidget* parent = nullptr);

    int itemIndex() const { return buttons_.checkedId(); }
    void setItemIndex(int index);
    QRadioButton* button(int index) const { return items_.value(index); }
    int count() const { return items_.size(); }

signals:
    void clicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void UpdateTabStop();
    void layoutItems();

    QButtonGroup buttons_;
    QList<QRadioButton*> items_;
};
