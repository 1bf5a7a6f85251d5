#include "shell/savequestion.h"

#include <QMessageBox>
#include <QPushButton>

namespace valtrin::plan {

SaveChoice AskSaveChanges(QWidget* parent, const QString& detail) {
    QMessageBox box(QMessageBox::Question, QStringLiteral("Valtrin"), QString(), QMessageBox::NoButton,
                    parent);
    box.setObjectName(QStringLiteral("PlanSaveQuestion"));
    box.setTextFormat(Qt::PlainText);
    // One plain text: the detail names a file, and the informative text could be read as markup.
    box.setText(detail + QStringLiteral("\n\nÄnderungen speichern?"));
    QPushButton* save = box.addButton(QStringLiteral("&Speichern"), QMessageBox::AcceptRole);
    QPushButton* discard = box.addButton(QStringLiteral("&Verwerfen"), QMessageBox::DestructiveRole);
    QPushButton* cancel = box.addButton(QStringLiteral("&Abbrechen"), QMessageBox::RejectRole);
    save->setObjectName(QStringLiteral("PlanSaveQuestionSave"));
    discard->setObjectName(QStringLiteral("PlanSaveQuestionDiscard"));
    cancel->setObjectName(QStringLiteral("PlanSaveQuestionCancel"));
    box.setDefaultButton(save);
    box.setEscapeButton(cancel);
    box.exec();
    if (box.clickedButton() == save)
        return SaveChoice::Save;
    if (box.clickedButton() == discard)
        return SaveChoice::Discard;
    return SaveChoice::Cancel;
}

bool AskYesNo(QWidget* parent, const QString& name, const QString& question) {
    QMessageBox box(QMessageBox::Question, QStringLiteral("Valtrin"), QString(), QMessageBox::NoButton,
                    parent);
    box.setObjectName(name);
    box.setTextFormat(Qt::PlainText);
    box.setText(question);
    QPushButton* yes = box.addButton(QStringLiteral("&Ja"), QMessageBox::YesRole);
    QPushButton* no = box.addButton(QStringLiteral("&Nein"), QMessageBox::NoRole);
    yes->setObjectName(name + QStringLiteral("Yes"));
    no->setObjectName(name + QStringLiteral("No"));
    box.setDefaultButton(yes);
    box.setEscapeButton(no);
    box.exec();
    return box.clickedButton() == yes;
}

ChangedChoice AskChangedOnDisk(QWidget* parent, const QString& fileName) {
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Valtrin"), QString(), QMessageBox::NoButton,
                    parent);
    box.setObjectName(QStringLiteral("PlanChangedQuestion"));
    box.setTextFormat(Qt::PlainText);
    box.setText(QStringLiteral("Die Datei wurde inzwischen geändert.\n\n„%1“ wurde seit dem Öffnen oder "
                               "Speichern hier von einem anderen Programm geschrieben. Überschreiben, "
                               "was dort steht, die Datei neu laden (die Änderungen hier gehen verloren) "
                               "oder abbrechen?")
                    .arg(fileName));
    QPushButton* overwrite = box.addButton(QStringLiteral("Ü&berschreiben"), QMessageBox::AcceptRole);
    QPushButton* reload = box.addButton(QStringLiteral("&Neu laden"), QMessageBox::DestructiveRole);
    QPushButton* cancel = box.addButton(QStringLiteral("&Abbrechen"), QMessageBox::RejectRole);
    overwrite->setObjectName(QStringLiteral("PlanChangedQuestionOverwrite"));
    reload->setObjectName(QStringLiteral("PlanChangedQuestionReload"));
    cancel->setObjectName(QStringLiteral("PlanChangedQuestionCancel"));
    // Nothing is written by a stray Return.
    box.setDefaultButton(cancel);
    box.setEscapeButton(cancel);
    box.exec();
    if (box.clickedButton() == overwrite)
        return ChangedChoice::Overwrite;
    if (box.clickedButton() == reload)
        return ChangedChoice::Reload;
    return ChangedChoice::Cancel;
}

} // namespace valtrin::plan
