// Every handler bound to a signal or an event runs through RunHandler: an error that
// escapes it ends the handler and is shown in the error box; the program goes on.
#pragma once

#include <QMessageBox>
#include <QString>

#include <exception>
#include <functional>
#include <string>

class QWidget;

namespace valtrin {

// The text the error box shows: the message, with a full stop when its last
// character sorts after '.'.
QString ErrorBoxText(const QString& message);

// Shows an error box text; tests swap it for a recorder. Empty = the real box.
using ErrorPresenter = std::function<void(const QString& text)>;
void SetErrorPresenter(ErrorPresenter presenter);
void ShowError(const QString& message);

// The real box: caption "Valtrin", stop icon, one OK button.
void ShowErrorBox(const QString& text);

// Every message box of the program is made here, with one OK button. Its text is plain text: it
// can hold what the user typed, which must never be read as markup; control characters in it are
// shown escaped (ui/shown.h), line feeds excepted.
void ShowMessageBox(QMessageBox::Icon icon, const QString& caption, const QString& text, const char* name);

template <class F> void RunHandler(F&& handler) {
    try {
        handler();
    } catch (const std::bad_alloc&) {
        ShowError(QStringLiteral("Out of memory"));
    } catch (const std::exception& e) {
        ShowError(QString::fromStdString(e.what()));
    }
}

// Object name and accessible description both carry the control's name, so tools
// can find each control.
void NameControl(QWidget* widget, const char* name);

} // namespace valtrin
