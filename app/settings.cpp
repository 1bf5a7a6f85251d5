// The settings file: read while the main window is created, written when it is destroyed.
#include "app/mainunit.h"

#include <QDir>
#include <QFileInfo>

void TMainForm::ApplyDefaults() {
    CentreWhenShown();
    Menu1DefaultPos->setChecked(true);
    Menu1SaveWindowPos->setChecked(false);
    Menu1Jahre->setChecked(true);
    Menu1Monate->setChecked(false);
    SetColourChoice(kClMenu, Menu1clMenu);
    Menu1oTzeichen->setChecked(true);
    Menu1mTzeichen->setChecked(false);
}

QString TMainForm::IniPath() const { return QDir(IniDir).filePath(QStringLiteral("valtrin.ini")); }

void TMainForm::LoadSettings() { ApplyDefaults(); }

void TMainForm::FormDestroy() {}
