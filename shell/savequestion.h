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

} // namespace valtrin::plan
