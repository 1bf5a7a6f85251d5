// The help window: a fixed German description of the program, modeless.
#pragma once

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QStringList>

class TMemoForm : public QMainWindow {
    Q_OBJECT
public:
    // `over`: the window whose desktop it is centred on the first time it is shown.
    explicit TMemoForm(const QWidget* over = nullptr, QWidget* parent = nullptr);

    QPlainTextEdit* Memo1 = nullptr;
    QMenuBar* MainMenu2 = nullptr;
    QMenu* Datei1 = nullptr;
    QAction* Beenden1 = nullptr;
    QMenu* Bearbeiten1 = nullptr;
    QAction* Kopieren1 = nullptr;

    void Beenden1Click();
    void Kopieren1Click();
    // Sees the keys typed into the window before its text does.
    void FormKeyPress(char16_t key);

    // The help text, one paragraph per line.
    static QStringList HelpLines();

    void setVisible(bool visible) override;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    QPointer<const QWidget> over_;
    bool placed_ = false;
};
