/*
 * Loads the qtbase_de catalogue and installs it on the application object, which must already
 * exist.
 */
#include "ui/qttranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace valtrin {

bool LoadQtTranslations() {
    // installTranslator takes no ownership; the application as parent keeps the translator alive.
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(QStringLiteral("qtbase_de"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
        !QCoreApplication::installTranslator(translator)) {
        delete translator;
        return false;
    }
    return true;
}

} // namespace valtrin
