// The settings file: read while the main window is created, written when it is destroyed.
#include "app/mainunit.h"

#include <QDir>

using valtrin::Settings;

QString TMainForm::IniPath() const {
    return QDir(iniDir_).filePath(QStringLiteral("valtrin.ini"));
}

Settings TMainForm::CollectSettings() const {
    Settings s;
    s.months = Menu1Monate->isChecked();
    s.grouped = Menu1mTzeichen->isChecked();
    s.saveWindowPos = Menu1SaveWindowPos->isChecked();
    s.background = colour_;
    s.left = pos().x();
    s.top = pos().y();
    return s;
}

void TMainForm::ApplySettings(const Settings& s) {
    Menu1Monate->setChecked(s.months);
    Menu1Jahre->setChecked(!s.months);
    Menu1mTzeichen->setChecked(s.grouped);
    Menu1oTzeichen->setChecked(!s.grouped);
    if (s.saveWindowPos) {
        // Applied as stored, even off every screen: the user asked for this place.
        move(s.left, s.top);
    } else {
        CentreWhenShown();
    }
    Menu1SaveWindowPos->setChecked(s.saveWindowPos);
    Menu1DefaultPos->setChecked(!s.saveWindowPos);
    // Any other colour than the two of the menu is the menu colour.
    if (s.background == kClMoneyGreen)
        SetColourChoice(kClMoneyGreen, Menu1clMoneyGreen);
    else if (s.background == kClBlue)
        SetColourChoice(kClBlue, Menu1clBlue);
    else
        SetColourChoice(kClMenu, Menu1clMenu);
}

void TMainForm::LoadSettings() {
    // Without a file, or where the file lacks an entry, the window keeps what it has as laid out:
    // no marks set, the button-face colour (which becomes the menu colour) and its design position.
    ApplySettings(ReadSettings(IniPath().toStdString(), CollectSettings()));
}

void TMainForm::FormDestroy() {
    WriteSettings(IniPath().toStdString(), CollectSettings());
}
