// Qt's own texts (file and print dialogs, the standard buttons) in German, like the program.
#pragma once

namespace valtrin {

// Installs Qt's German translation from Qt's translations folder (Debian: qt6-translations-l10n).
// The program speaks German whatever the desktop's language, so its dialogs do too. False
// when the translation is not installed: Qt's dialogs then stay English.
bool LoadQtTranslations();

} // namespace valtrin
