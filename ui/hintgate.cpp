#include "ui/hintgate.h"

#include <QEvent>

namespace valtrin {

HintGate::HintGate(QLabel* label) : label_(label) {
    // The layout reads a widget's own bounds as well as its hints.
    setSizePolicy(label->sizePolicy());
    setMinimumSize(label->minimumSize());
    setMaximumSize(label->maximumSize());
    label->setParent(this);
    label->installEventFilter(this);
    setVisible(!label->isHidden());
    hints_ = Current();
}

QSize HintGate::sizeHint() const {
    return label_->sizeHint();
}
QSize HintGate::minimumSizeHint() const {
    return label_->minimumSizeHint();
}
bool HintGate::hasHeightForWidth() const {
    return label_->hasHeightForWidth();
}
int HintGate::heightForWidth(int width) const {
    return label_->heightForWidth(width);
}

void HintGate::TextChanged(QLabel* label) {
    if (auto* gate = dynamic_cast<HintGate*>(label->parentWidget()))
        gate->Compare();
}

HintGate::Hints HintGate::Current() const {
    return {label_->sizeHint(), label_->minimumSizeHint(),
            label_->hasHeightForWidth() ? label_->heightForWidth(width()) : -1};
}

void HintGate::Compare() {
    // Hidden, nothing is laid out and asking costs nothing; the layout may still hold old hints.
    const Hints now = Current();
    if (now == hints_ && isVisible())
        return;
    hints_ = now;
    setSizePolicy(label_->sizePolicy());
    updateGeometry();
}

bool HintGate::event(QEvent* e) {
    // The label's request for a new layout comes here, the gate having no layout of its own.
    if (e->type() == QEvent::LayoutRequest) {
        Compare();
        return true;
    }
    if (e->type() == QEvent::Show)
        Compare();
    return QWidget::event(e);
}

bool HintGate::eventFilter(QObject* watched, QEvent* e) {
    // The label shown or hidden shows or hides its place.
    if (watched == label_ && (e->type() == QEvent::ShowToParent || e->type() == QEvent::HideToParent))
        setVisible(e->type() == QEvent::ShowToParent);
    return QWidget::eventFilter(watched, e);
}

void HintGate::resizeEvent(QResizeEvent* e) {
    label_->setGeometry(rect());
    QWidget::resizeEvent(e);
}

} // namespace valtrin
