// The settings file: read while the main window is created, written when it is destroyed.
#include "app/mainunit.h"

#include "platform/inifile.h"

#include <QDir>

using valtrin::IniFile;

namespace {
const char* const kSettings = "Einstellungen";
const char* const kView = "Ansicht";
const char* const kPosition = "Position";
} // namespace

QString TMainForm::IniPath() const {
    return QDir(IniDir).filePath(QStringLiteral("valtrin.ini"));
}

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

void TMainForm::LoadSettings() {
    const std::string path = IniPath().toStdString();
    if (!IniFile::FileExists(path))
        return ApplyDefaults();

    const IniFile ini(path);
    Menu1Monate->setChecked(ini.ReadBool(kSettings, "Monate", false));
    Menu1mTzeichen->setChecked(ini.ReadBool(kSettings, "Trennzeichen", false));
    Menu1SaveWindowPos->setChecked(ini.ReadBool(kView, "SaveWindowPos", false));
    SetColour(ini.ReadInteger(kView, "Background", colour_));

    if (Menu1Monate->isChecked()) {
        Menu1Jahre->setChecked(false);
    } else {
        Menu1Jahre->setChecked(true);
        Menu1Monate->setChecked(false);
    }
    if (Menu1mTzeichen->isChecked()) {
        Menu1oTzeichen->setChecked(false);
    } else {
        Menu1oTzeichen->setChecked(true);
        Menu1mTzeichen->setChecked(false);
    }
    if (Menu1SaveWindowPos->isChecked()) {
        // Applied as stored, even off every screen: the user asked for this place.
        move(ini.ReadInteger(kPosition, "Left", pos().x()), pos().y());
        move(pos().x(), ini.ReadInteger(kPosition, "Top", pos().y()));
        Menu1DefaultPos->setChecked(false);
    } else {
        CentreWhenShown();
        Menu1SaveWindowPos->setChecked(false);
        Menu1DefaultPos->setChecked(true);
    }
    if (colour_ == kClMoneyGreen)
        SetColourChoice(kClMoneyGreen, Menu1clMoneyGreen);
    else if (colour_ == kClBlue)
        SetColourChoice(kClBlue, Menu1clBlue);
    else
        SetColourChoice(kClMenu, Menu1clMenu);
}

void TMainForm::FormDestroy() {
    // The whole file is replaced at once, so a failed write leaves the old file as it was.
    IniFile ini(IniPath().toStdString());
    ini.WriteBool(kSettings, "Monate", Menu1Monate->isChecked());
    ini.WriteBool(kSettings, "Trennzeichen", Menu1mTzeichen->isChecked());
    ini.WriteBool(kView, "SaveWindowPos", Menu1SaveWindowPos->isChecked());
    ini.WriteInteger(kView, "Background", colour_);
    ini.WriteInteger(kPosition, "Left", pos().x());
    ini.WriteInteger(kPosition, "Top", pos().y());
    ini.Save();
}
