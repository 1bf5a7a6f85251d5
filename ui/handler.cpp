#include "ui/handler.h"

#include "ui/shown.h"

#include <QApplication>
#include <QMessageBox>
#include <QWidget>

namespace valtrin {

namespace {
ErrorPresenter& Presenter() {
    static ErrorPresenter presenter;
    return presenter;
}
} // namespace

QString ErrorBoxText(const QString& message) {
    // The empty check comes first because back() needs a character. "Out of memory" ends in 't',
    // which sorts after '.', and gains a stop; an ending '.', '!' or ')' does not.
    if (!message.isEmpty() && message.back() > QChar('.'))
        return message + QLatin1Char('.');
    return message;
}

void SetErrorPresenter(ErrorPresenter presenter) {
    Presenter() = std::move(presenter);
}

void ShowError(const QString& message) {
    // Escaped before any presenter: the box and, after an end signal, stderr.
    const QString text = ErrorBoxText(EscapedKeepingLines(message));
    if (Presenter())
        Presenter()(text);
    else
        ShowErrorBox(text);
}

void ShowErrorBox(const QString& text) {
    ShowMessageBox(QMessageBox::Critical, QStringLiteral("Valtrin"), text, "ErrorBox");
}

void ShowMessageBox(QMessageBox::Icon icon, const QString& caption, const QString& text, const char* name) {
    // What reaches the box from a file or the command line is shown escaped; the program's own
    // line breaks stay.
    QMessageBox box(icon, Escaped(caption), QString(), QMessageBox::Ok, QApplication::activeWindow());
    box.setObjectName(QLatin1String(name));
    // Before the text: the box would otherwise guess rich text from it.
    box.setTextFormat(Qt::PlainText);
    box.setText(EscapedKeepingLines(text));
    box.exec();
}

void NameControl(QWidget* widget, const char* name) {
    widget->setObjectName(QLatin1String(name));
    widget->setAccessibleDescription(QLatin1String(name));
}

} // namespace valtrin
