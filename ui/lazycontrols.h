// Windows that build their controls when they are first needed rather than when they are
// created: the program creates six windows at start and shows one. A window builds them
// when it is first polished, which its first show does before anything is drawn, or when a
// control of it is first reached.
#pragma once

#include <QEvent>

namespace valtrin {

class LazyControls {
public:
    // Builds the controls, once.
    void EnsureControls() {
        if (built_)
            return;
        built_ = true;
        BuildControls();
    }
    bool ControlsBuilt() const { return built_; }

    // For the window's event(), before its own handling; true when the event is used up.
    // Qt asks to polish every new widget on the next turn of the event loop; a window that
    // has not been shown yet keeps that for its show, so it is not built unasked.
    bool LazyEvent(QEvent* e) {
        if (e->type() == QEvent::PolishRequest && !built_)
            return true;
        if (e->type() == QEvent::Polish)
            EnsureControls();
        return false;
    }

protected:
    LazyControls() = default;
    ~LazyControls() = default;
    virtual void BuildControls() = 0;

private:
    bool built_ = false;
};

// A control as a member of its window: reaching it builds the window's controls first.
template <class T> class Control {
public:
    explicit Control(LazyControls* window) : window_(window) {}
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;
    Control& operator=(T* control) {
        control_ = control;
        return *this;
    }

    T* get() const {
        window_->EnsureControls();
        return control_;
    }
    T* operator->() const { return get(); }
    operator T*() const { return get(); }

private:
    LazyControls* window_;
    T* control_ = nullptr;
};

} // namespace valtrin
