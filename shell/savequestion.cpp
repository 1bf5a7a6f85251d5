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

} // namespace valtrin::plan
