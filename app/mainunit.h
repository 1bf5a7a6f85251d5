// The main window: the model every command reads and writes.
#pragma once

#include "core/calculation.h"
#include "core/numtext.h"
#include "core/schedule.h"
#include "platform/settings.h"
#include "ui/radiogroup.h"

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

namespace valtrin {
struct PlanTakeOver;
}

class TMainForm : public QMainWindow {
    Q_OBJECT
public:
    // The settings file is "valtrin.ini" in `iniDir`, the working directory captured at start.
    explicit TMainForm(QString iniDir, QWidget* parent = nullptr);
    ~TMainForm() override;

    // Runs once, when the program ends: writes the settings file.
    void FormDestroy();

    // The fields the plan window takes over, as the user sees them: the source the plan menu hands on.
    valtrin::PlanTakeOver PlanFields() const;

    // Window model.
    QWidget* Client = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    QGroupBox* GroupBox2 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label6 = nullptr;
    QLabel* Label7 = nullptr;
    QLabel* Label8 = nullptr;
    QLabel* Label9 = nullptr;
    QLabel* Label10 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QLineEdit* Edit2 = nullptr;
    QLineEdit* Edit3 = nullptr;
    QLineEdit* Edit4 = nullptr;
    QLineEdit* Edit5 = nullptr;
    QLineEdit* Edit6 = nullptr;
    QLineEdit* Edit7 = nullptr;
    QLineEdit* Edit8 = nullptr;
    QLineEdit* Edit9 = nullptr;
    QLineEdit* Edit10 = nullptr;
    RadioGroup* RadioGroup1 = nullptr;
    QPushButton* CalcButton = nullptr;
    QPushButton* TableButton = nullptr;
    QPushButton* CloseButton = nullptr;

    QMenu* Einstellungen1 = nullptr;
    QMenu* Laufzeit1 = nullptr;
    QMenu* Trennzeichen1 = nullptr;
    QMenu* Ansicht1 = nullptr;
    QMenu* Hintergrund1 = nullptr;
    QMenu* Position1 = nullptr;
    QMenu* Extras1 = nullptr;
    QMenu* MenuTilbeginn = nullptr;
    QMenu* Hilfe1 = nullptr;
    QAction* Menu1Jahre = nullptr;
    QAction* Menu1Monate = nullptr;
    QAction* Menu1mTzeichen = nullptr;
    QAction* Menu1oTzeichen = nullptr;
    QAction* Menu1clMenu = nullptr;
    QAction* Menu1clMoneyGreen = nullptr;
    QAction* Menu1clBlue = nullptr;
    QAction* Menu1SaveWindowPos = nullptr;
    QAction* Menu1DefaultPos = nullptr;
    QAction* Menu1EuConvert = nullptr;
    QAction* Menu1mTbeginn = nullptr;
    QAction* Menu1oTbeginn = nullptr;
    QAction* Neuberechnung1 = nullptr;
    QAction* HelpMemo = nullptr;
    QAction* Menu1About = nullptr;

    // Handlers.
    void FormActivate();
    void CalcButtonClick();
    void CloseButtonClick();
    void RadioGroup1Click();
    void Menu1JahreClick();
    void Menu1MonateClick();
    void Neuberechnung1Click();
    void Menu1mTzeichenClick();
    void Menu1oTzeichenClick();
    void Menu1clMenuClick();
    void Menu1clMoneyGreenClick();
    void Menu1clBlueClick();
    void Menu1SaveWindowPosClick();
    void Menu1DefaultPosClick();
    // The commands that open another window.
    void TableButtonClick();
    void Menu1mTbeginnClick();
    void Menu1oTbeginnClick();
    void Menu1EuConvertClick();
    void HelpMemoClick();
    void Menu1AboutClick();

    // The window's state as its commands and the tests read it.
    std::optional<valtrin::Mode> CalculationMode() const { return valtrin::ModeAt(RadioGroup1->itemIndex()); }
    bool Grouped() const { return Menu1mTzeichen->isChecked(); }
    std::int32_t Colour() const { return colour_; }
    void SetColour(std::int32_t value);
    QString IniPath() const;
    // The settings as the window shows them, and the window set to show them.
    valtrin::Settings CollectSettings() const;
    void ApplySettings(const valtrin::Settings& settings);
    // What the schedule window fills from: read anew on each of its activations.
    valtrin::ScheduleInputs CurrentScheduleInputs() const;

    static constexpr std::int32_t kClMenu = -2147483644;
    static constexpr std::int32_t kClMoneyGreen = 12639424;
    static constexpr std::int32_t kClBlue = 12696735;
    static constexpr std::int32_t kClBtnFace = -2147483633;

protected:
    bool event(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void CreateControls();
    void CreateMenu();
    void FormCreate();
    void LoadSettings();
    void ClearResults();
    void NewCalculation();
    // The start-of-repayment pair: "Tilgungsbeginn angeben" when given, else "ohne Angabe".
    void SetStartGiven(bool given);
    void ApplyTermUnit(bool months);
    void ApplySeparators(bool grouped);
    // Edit1 to Edit10 by number, and the calculation's texts shown in them.
    QLineEdit* Field(int number) const;
    void ShowFields(const valtrin::FieldTexts& fields);
    void Reformat(QLineEdit* edit, bool grouped);
    void SetColourChoice(std::int32_t value, QAction* mark);
    void CentreWhenShown() { centrePending_ = true; }
    QAction* AddMark(QMenu* menu, const char* name, const QString& caption, void (TMainForm::*handler)());

    const QString iniDir_;
    std::int32_t colour_ = kClBtnFace;
    bool centrePending_ = false;
    bool destroyed_ = false;
};

extern TMainForm* MainForm;
// Set first thing in the main window's creation, cleared by its first activation.
extern bool FirstActivation;

namespace valtrin {
// Field text as UTF-8 and back; a written field shows its first character.
std::string Text(const QLineEdit* edit);
void SetText(QLineEdit* edit, const std::string& text);
} // namespace valtrin
