#include "shell/savequestion.h"

#include <QMessageBox>
#include <QPushButton>

#include <initializer_list>
#include <vector>

namespace valtrin::plan {

namespace {

struct Answer {
    const char* text;
    QMessageBox::ButtonRole role;
    const char* name; // after the box's name, for the tests
};

// A plain-text question (a file name in it is no markup) with its answers in order; the index of
// the answer taken, the escape answer's when the box is closed otherwise.
int Ask(QWidget* parent, QMessageBox::Icon icon, const QString& name, const QString& text,
        std::initializer_list<Answer> answers, int defaultAt, int escapeAt) {
    QMessageBox box(icon, QStringLiteral("Valtrin"), QString(), QMessageBox::NoButton, parent);
    box.setObjectName(name);
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
    std::vector<QPushButton*> buttons;
    for (const Answer& a : answers) {
        buttons.push_back(box.addButton(QString::fromUtf8(a.text), a.role));
        buttons.back()->setObjectName(name + QString::fromUtf8(a.name));
    }
    box.setDefaultButton(buttons.at(defaultAt));
    box.setEscapeButton(buttons.at(escapeAt));
    box.exec();
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        if (box.clickedButton() == buttons[i])
            return static_cast<int>(i);
    }
    return escapeAt;
}

} // namespace

SaveChoice AskSaveChanges(QWidget* parent, const QString& detail) {
    // One plain text: the detail names a file, and the informative text could be read as markup.
    const int answer = Ask(parent, QMessageBox::Question, QStringLiteral("PlanSaveQuestion"),
                           detail + QStringLiteral("\n\nÄnderungen speichern?"),
                           {{"&Speichern", QMessageBox::AcceptRole, "Save"},
                            {"&Verwerfen", QMessageBox::DestructiveRole, "Discard"},
                            {"&Abbrechen", QMessageBox::RejectRole, "Cancel"}},
                           0, 2);
    return answer == 0 ? SaveChoice::Save : answer == 1 ? SaveChoice::Discard : SaveChoice::Cancel;
}

bool AskYesNo(QWidget* parent, const QString& name, const QString& question) {
    return Ask(parent, QMessageBox::Question, name, question,
               {{"&Ja", QMessageBox::YesRole, "Yes"}, {"&Nein", QMessageBox::NoRole, "No"}}, 0, 1) == 0;
}

ChangedChoice AskChangedOnDisk(QWidget* parent, const QString& fileName) {
    // Nothing is written by a stray Return: Abbrechen is the default.
    const int answer =
        Ask(parent, QMessageBox::Warning, QStringLiteral("PlanChangedQuestion"),
            QStringLiteral("Die Datei wurde inzwischen geändert.\n\n„%1“ wurde seit dem Öffnen oder "
                           "Speichern hier von einem anderen Programm geschrieben. Überschreiben, "
                           "was dort steht, die Datei neu laden (die Änderungen hier gehen verloren) "
                           "oder abbrechen?")
                .arg(fileName),
            {{"Ü&berschreiben", QMessageBox::AcceptRole, "Overwrite"},
             {"&Neu laden", QMessageBox::DestructiveRole, "Reload"},
             {"&Abbrechen", QMessageBox::RejectRole, "Cancel"}},
            2, 2);
    return answer == 0   ? ChangedChoice::Overwrite
           : answer == 1 ? ChangedChoice::Reload
                         : ChangedChoice::Cancel;
}

} // namespace valtrin::plan
