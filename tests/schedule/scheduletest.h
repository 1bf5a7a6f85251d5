// Helpers for the schedule window tests: a modal-window watcher that can be called off,
// the calculation as a user runs it, and "&Tabelle" with a hook while the window is open.
#pragma once

#include "schedule/datunit.h"
#include "schedule/tableunit.h"
#include "tests/common/guitest.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

// Runs `action` on the next modal window that comes up within about two seconds. Unlike
// GuiFixture::WhenModal it is called off when it goes out of scope, so a test that
// expects no window leaves nothing behind to close a later test's window. The action
// must close the window it gets, and must not use QVERIFY (it would return early).
class NextModal {
public:
    explicit NextModal(std::function<void(QWidget*)> action) : state_(std::make_shared<State>()) {
        state_->action = std::move(action);
        Poll(state_, 200);
    }
    ~NextModal() { state_->cancelled = true; }
    NextModal(const NextModal&) = delete;
    NextModal& operator=(const NextModal&) = delete;

private:
    struct State {
        std::function<void(QWidget*)> action;
        bool cancelled = false;
    };
    static void Poll(std::shared_ptr<State> s, int tries) {
        QTimer::singleShot(10, [s, tries] {
            if (s->cancelled)
                return;
            if (QWidget* w = QApplication::activeModalWidget()) {
                s->cancelled = true;
                s->action(w);
            } else if (tries > 0) {
                Poll(s, tries - 1);
            }
        });
    }
    std::shared_ptr<State> state_;
};

inline void TypeKeys(QLineEdit* edit, const QString& text) {
    edit->clear();
    QTest::keyClicks(edit, text);
}

// Selects the mode, types the inputs the mode takes and presses "&Berechnen".
inline void Calculate(int mode, const QString& amount, const QString& interest, const QString& rate,
                      const QString& term = QString()) {
    MainForm->RadioGroup1->setItemIndex(mode);
    TypeKeys(MainForm->Edit1, amount);
    TypeKeys(MainForm->Edit2, interest);
    if (mode == 0 || mode == 3)
        TypeKeys(MainForm->Edit3, rate);
    if (mode != 0)
        TypeKeys(MainForm->Edit4, term);
    QTest::mouseClick(MainForm->CalcButton, Qt::LeftButton);
}

// Presses "&Tabelle". When the schedule window opens, waits for its activation (the
// fill), runs `whileOpen` and closes the window with "OK". Returns whether it opened.
inline bool PressTable(const std::function<void()>& whileOpen = {}) {
    bool opened = false;
    NextModal watch([&](QWidget* w) {
        opened = w == TableForm;
        if (opened) {
            // The fill runs on activation; a window that never gets active shows as an
            // unfilled table in the caller's checks.
            (void)QTest::qWaitForWindowActive(TableForm);
            if (whileOpen)
                whileOpen();
            if (TableForm->isVisible())
                TableForm->CloseButton->click();
        } else {
            w->close();
        }
    });
    MainForm->TableButton->click();
    return opened;
}

// Closes a message box over the schedule window and gives the window the activation
// back, as a window manager does; the offscreen platform has none to do it.
inline void CloseBoxOverTable(QWidget* box) {
    box->close();
    TableForm->activateWindow();
}

// The grid as the user sees it: row 0 is the header.
inline QString Cell(int row, int column) {
    return QString::fromStdString(TableForm->Schedule()->Table().Cell(row, column));
}
inline int GridRows() {
    return TableForm->Schedule()->Table().GridRowCount();
}

// The start-of-repayment state as the dialog and the menu pair leave it.
inline void SetStart(bool given, const QString& month, const QString& year) {
    DatForm->ComboBox1->setEditText(month);
    DatForm->ComboBox2->setEditText(year);
    MainForm->Menu1mTbeginn->setChecked(given);
    MainForm->Menu1oTbeginn->setChecked(!given);
}
