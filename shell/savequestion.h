// The plan window's own question; its other boxes and the guard around its handlers are the
// program's (ui/handler.h).
#pragma once

#include "ui/handler.h"

#include <QString>

class QWidget;

namespace valtrin::plan {

enum class SaveChoice { Save, Discard, Cancel };

// `detail`, then "Änderungen speichern?", with Speichern / Verwerfen / Abbrechen; Esc is Abbrechen.
SaveChoice AskSaveChanges(QWidget* parent, const QString& detail);

// A question answered with Ja / Nein (Esc); `name` names the box and, with "Yes" and "No"
// after it, its buttons.
bool AskYesNo(QWidget* parent, const QString& name, const QString& question);

// The document's file changed on disk since it was read or saved here.
enum class ChangedChoice { Overwrite, Reload, Cancel };
ChangedChoice AskChangedOnDisk(QWidget* parent, const QString& fileName);

} // namespace valtrin::plan
