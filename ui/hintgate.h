// A label in a layout asks the whole window for a new layout on every setText, even when its size
// stays the same (a figure in a sentence changing on each keystroke). Held by a HintGate, it asks
// only its holder, which passes the label's hints on and asks its own layout again only when they
// have changed.
#pragma once

#include <QLabel>
#include <QSize>
#include <QWidget>

namespace valtrin {

class HintGate : public QWidget {
public:
    // Takes the label's place in its layout and the label into itself; add the gate to the layout.
    explicit HintGate(QLabel* label);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

    // After a label's text has changed: its gate, if it has one, compares the hints.
    static void TextChanged(QLabel* label);

protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    struct Hints {
        QSize hint, minimum;
        int height = -1; // for the gate's width
        bool operator==(const Hints&) const = default;
    };
    Hints Current() const;
    void Compare();

    QLabel* label_;
    Hints hints_;
};

} // namespace valtrin
