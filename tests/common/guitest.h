// Shared set-up for window tests: all six windows in a fresh working directory, German
// separators, error boxes recorded instead of shown, the main window active.
#pragma once

#include "app/forms.h"
#include "app/mainunit.h"
#include "platform/separators.h"
#include "ui/handler.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QMessageBox>
#include <QPointer>
#include <QStringList>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <clocale>
#include <functional>
#include <memory>

class GuiFixture {
public:
    // Call from initTestCase: settings that hold for the whole test program.
    static void InitProgram() {
        std::setlocale(LC_NUMERIC, "C");
        QApplication::setApplicationName(QStringLiteral("Valtrin"));
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        QApplication::setQuitOnLastWindowClosed(false);
        WatchModals();
    }

    // A modal window nobody answers would hang the run until CTest kills it, with no word of
    // what was open: after 60 s it is named and rejected, so the test fails where it stands.
    static void WatchModals() {
        static QTimer watch;
        static QPointer<QWidget> seen;
        static int seconds = 0;
        QObject::connect(&watch, &QTimer::timeout, [] {
            QWidget* w = QApplication::activeModalWidget();
            seconds = (w && w == seen) ? seconds + 1 : 0;
            seen = w;
            if (!w || seconds < 60)
                return;
            auto* box = qobject_cast<QMessageBox*>(w);
            qWarning("Unanswered modal window %s \"%s\"%s%s", w->metaObject()->className(),
                     qPrintable(w->windowTitle()), box ? ": " : "", box ? qPrintable(box->text()) : "");
            if (auto* d = qobject_cast<QDialog*>(w))
                d->reject();
            else
                w->close();
            seconds = 0;
        });
        watch.start(1000);
    }

    // Call from init(): creates the windows in a new temporary working directory.
    // A settings file can be placed there first by writing `iniText`; `arrange` can then lay
    // out the directory further before the windows are created.
    void Start(const QByteArray& iniText = QByteArray(), bool show = true,
               const std::function<void(const QString& dirPath)>& arrange = {}) {
        dir = std::make_unique<QTemporaryDir>();
        oldCwd = QDir::currentPath();
        QDir::setCurrent(dir->path());
        if (!iniText.isNull()) {
            QFile f(dir->filePath(QStringLiteral("valtrin.ini")));
            f.open(QIODevice::WriteOnly);
            f.write(iniText);
        }
        if (arrange)
            arrange(dir->path());
        valtrin::SetSeparators({",", "."});
        errors.clear();
        valtrin::SetErrorPresenter([this](const QString& text) { errors << text; });
        CreateForms(QDir::currentPath());
        if (show)
            ShowMain();
    }

    void ShowMain() {
        MainForm->show();
        QApplication::setActiveWindow(MainForm);
        QVERIFY(QTest::qWaitForWindowActive(MainForm));
    }

    // Call from cleanup(): destroys the windows (the settings file is written) and
    // returns to the old working directory.
    void Stop() {
        DestroyForms();
        valtrin::SetErrorPresenter({});
        QDir::setCurrent(oldCwd);
        dir.reset();
    }

    QString IniFilePath() const { return dir->filePath(QStringLiteral("valtrin.ini")); }

    // Runs `action` once the next modal window is up; the caller then starts the modal one.
    static void WhenModal(std::function<void(QWidget*)> action, int tries = 3000) {
        QTimer::singleShot(10, [action, tries] {
            if (QWidget* w = QApplication::activeModalWidget())
                action(w);
            else if (tries > 0)
                WhenModal(action, tries - 1);
        });
    }

    std::unique_ptr<QTemporaryDir> dir;
    QString oldCwd;
    QStringList errors; // error box texts, full stop included
};

// Main-window shorthands.
inline void ClickCalc() {
    QTest::mouseClick(MainForm->CalcButton, Qt::LeftButton);
}
inline void PickMode(int index) {
    QTest::mouseClick(MainForm->RadioGroup1->button(index), Qt::LeftButton);
}
// The texts of Edit5 to Edit10.
inline QStringList ResultTexts() {
    QStringList r;
    for (QLineEdit* e : {MainForm->Edit5, MainForm->Edit6, MainForm->Edit7, MainForm->Edit8, MainForm->Edit9,
                         MainForm->Edit10})
        r << e->text();
    return r;
}
