#include "ui/radiogroup.h"

#include <QKeyEvent>

#include <algorithm>

RadioGroup::RadioGroup(const QStringList& items, QWidget* parent) : QFrame(parent) {
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    buttons_.setExclusive(true);
    for (int i = 0; i < items.size(); ++i) {
        auto* b = new QRadioButton(items[i], this);
        // A click on the selected item must not take the focus from the field that has it.
        b->setFocusPolicy(Qt::TabFocus);
        b->installEventFilter(this);
        buttons_.addButton(b, i);
        items_.append(b);
        // Only the newly checked button reports; the unchecked one stays silent.
        connect(b, &QAbstractButton::toggled, this, [this](bool on) {
            if (!on)
                return;
            UpdateTabStop();
            emit clicked();
        });
    }
    UpdateTabStop();
    layoutItems();
}

void RadioGroup::UpdateTabStop() {
    // As in every radio group, Tab into it lands on the selected item, whoever selected it
    // (mouse, keys, the program); the first while none is. Qt itself moves the stop only
    // to an item that gets the focus, and a click does not give it.
    const int stop = std::max(0, itemIndex());
    for (int i = 0; i < items_.size(); ++i)
        items_[i]->setFocusPolicy(i == stop ? Qt::TabFocus : Qt::NoFocus);
}

void RadioGroup::setItemIndex(int index) {
    if (index == itemIndex())
        return;
    if (index < 0 || index >= items_.size()) {
        if (auto* b = buttons_.checkedButton()) {
            buttons_.setExclusive(false);
            b->setChecked(false);
            buttons_.setExclusive(true);
        }
        UpdateTabStop();
        emit clicked();
        return;
    }
    items_[index]->setChecked(true);
}

bool RadioGroup::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return QFrame::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent*>(event)->key();
    const int step = (key == Qt::Key_Down || key == Qt::Key_Right) ? 1
                     : (key == Qt::Key_Up || key == Qt::Key_Left)  ? -1
                                                                   : 0;
    const int from = items_.indexOf(static_cast<QRadioButton*>(watched));
    if (step == 0 || from < 0)
        return QFrame::eventFilter(watched, event);
    // Focus first, then the change: the handler may move the focus on.
    const int to = (from + step + items_.size()) % items_.size();
    items_[to]->setFocus(Qt::TabFocusReason);
    items_[to]->setChecked(true);
    return true;
}

void RadioGroup::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    layoutItems();
}

void RadioGroup::layoutItems() {
    // One column, the items spread evenly over the inner height.
    const int n = items_.size();
    if (n == 0)
        return;
    const int inner = height() - 8;
    const int rowH = inner / n;
    for (int i = 0; i < n; ++i)
        items_[i]->setGeometry(8, 4 + i * rowH, width() - 12, rowH);
}
