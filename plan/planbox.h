// STAND-IN until the shared window helpers of ui/ exist: the message boxes of the plan window
// and the guard around its handlers. Point these at ui/'s ShowMessageBox and RunHandler then and
// delete this file; plan/ must not include app/.
#pragma once

#include <QMessageBox>
#include <QString>

#include <exception>
#include <new>

class QWidget;

namespace valtrin::plan {

// A box with one OK button; the text is shown as it stands (it can hold a file name or what the
// user typed, which must never be read as markup).
void ShowMessageBox(QMessageBox::Icon icon, const QString& caption, const QString& text, const char* name);

void ShowError(const QString& message);

// Exceptions must not cross a Qt frame.
template <class F> void RunHandler(F&& handler) {
    try {
        handler();
    } catch (const std::bad_alloc&) {
        ShowError(QStringLiteral("Out of memory"));
    } catch (const std::exception& e) {
        ShowError(QString::fromStdString(e.what()));
    }
}

enum class SaveChoice { Save, Discard, Cancel };

// `detail`, then "Änderungen speichern?", with Speichern / Verwerfen / Abbrechen; Esc is Abbrechen.
SaveChoice AskSaveChanges(QWidget* parent, const QString& detail);

} // namespace valtrin::plan
