// The help window: a fixed German description of the program, modeless.
#pragma once

#include "ui/lazycontrols.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QStringList>
#include <QTextBrowser>

class TMemoForm : public QMainWindow, public valtrin::LazyControls {
    Q_OBJECT
public:
    // `over`: the window whose desktop it is centred on the first time it is shown.
    explicit TMemoForm(const QWidget* over = nullptr, QWidget* parent = nullptr);

    valtrin::Control<QPlainTextEdit> Memo1{this};
    valtrin::Control<QMenuBar> MainMenu2{this};
    valtrin::Control<QMenu> Datei1{this};
    valtrin::Control<QAction> Beenden1{this};
    valtrin::Control<QMenu> Bearbeiten1{this};
    valtrin::Control<QAction> Kopieren1{this};
    valtrin::Control<QMenu> Handbuch1{this};
    valtrin::Control<QAction> HandbuchZeigen1{this};

    void Beenden1Click();
    void Kopieren1Click();
    // Shows the user's manual (docs/manual.md as installed) in a window of its own.
    void HandbuchZeigen1Click();
    // The manual's window once shown, else null.
    QTextBrowser* ManualView() const { return manual_; }
    // Where the manual is looked for: beside the program as installed (../share/doc/valtrin/),
    // which the build tree mirrors; tests point it elsewhere.
    static QString ManualPath();
    static void SetManualPath(const QString& path);
    // Sees the keys typed into the window before its text does.
    void FormKeyPress(char16_t key);

    // The help text, one paragraph per line.
    static QStringList HelpLines();

    void setVisible(bool visible) override;

protected:
    void BuildControls() override;
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    QPointer<const QWidget> over_;
    bool placed_ = false;
    QPointer<QTextBrowser> manual_;
};
