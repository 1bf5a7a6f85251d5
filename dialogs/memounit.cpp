/*
 * Shows the fixed German help text in a read-only window and, on request, the Markdown manual in a
 * second window of its own. The constructor only names the window; BuildControls makes the menus
 * and the text, and setVisible sees to it that they exist before the window is sized and centred.
 * Menu actions and typed keys reach their handlers through RunHandler, and eventFilter sees the
 * keys of both the help text and the manual before those widgets do. The manual's window is read
 * from ManualPath when it is created and deletes itself on closing, so the guarded pointer manual_
 * also tells whether it has to be built again.
 */
#include "dialogs/memounit.h"

#include "ui/handler.h"
#include "ui/placement.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocumentFragment>

using namespace valtrin;

namespace {

QString Underline(int count) {
    return QString(count, QLatin1Char('='));
}

// One path for the whole process, kept in a function-local static. While it is empty, ManualPath
// falls back to the installed location.
QString& ManualPathOverride() {
    static QString path;
    return path;
}

// A heading's anchor as the manual's own table of contents writes it: lower case, blanks as
// hyphens, punctuation other than hyphens dropped.
QString Anchor(const QString& heading) {
    QString a = heading.toLower();
    // Blanks must become hyphens before the punctuation goes: "Zins & Tilgung" turns into
    // "zins-&-tilgung" and then "zins--tilgung", with both hyphens kept. Dropping first would lose
    // the blanks too, as they are not word characters.
    a.replace(QLatin1Char(' '), QLatin1Char('-'));
    // The Unicode option makes \w match umlauts and ß; without it "Schaltflächen" would lose its
    // "ä" and no longer match its link. Being static, the expression is set up once.
    static const QRegularExpression drop(QStringLiteral("[^\\w-]"),
                                         QRegularExpression::UseUnicodePropertiesOption);
    a.remove(drop);
    return a;
}

// Scrolls the manual to the heading a link of its contents names.
void GoToHeading(QTextBrowser* view, const QString& fragment) {
    // Walks the blocks from the top, so of two headings with the same anchor the first one wins.
    // Ordinary paragraphs have heading level 0 and are passed over even if their text would match.
    // Without a match the view stays where it is.
    for (QTextBlock b = view->document()->begin(); b.isValid(); b = b.next()) {
        if (b.blockFormat().headingLevel() > 0 && Anchor(b.text()) == fragment) {
            QTextCursor c(b);
            view->setTextCursor(c);
            // The heading at the top of the view, not merely somewhere on it.
            view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum());
            // Coming from the very bottom, this scrolls up only as far as needed to show the
            // caret, which leaves the heading at the upper edge. Scrolling down from above would
            // leave it at the lower edge instead.
            view->ensureCursorVisible();
            return;
        }
    }
}

} // namespace

// Each list entry becomes one paragraph of the window, which wraps it to its width; an empty entry
// is a blank line. The call of arg belongs to the last entry alone, so a %1 in any other line
// would be shown as it stands. VALTRIN_VERSION has to be a string literal, since QStringLiteral
// takes nothing else.
QStringList TMemoForm::HelpLines() {
    return {
        QStringLiteral("Funktionsbeschreibung:"),
        Underline(20),
        QStringLiteral(
            "Valtrin berechnet Annuitätendarlehen mit monatlicher Verrechnung von Zins und Tilgung."),
        QString(),

        QStringLiteral("Schaltflächen des Hauptfensters:"),
        Underline(27),
        QStringLiteral("Berechnen:"),
        QStringLiteral(
            "Berechnet das Darlehen mit den Werten, die im linken umrahmten Bereich eingegeben sind, "
            "und zeigt die Ergebnisse im rechten umrahmten Bereich an."),
        QString(),
        QStringLiteral("Tabelle:"),
        QStringLiteral("Zeigt den vollständigen Tilgungsverlauf als Tabelle an. Vorher muss eine Berechnung "
                       "durchgeführt worden sein."),
        QString(),
        QStringLiteral("Beenden:"),
        QStringLiteral("Beendet das Programm."),
        QString(),

        QStringLiteral("Einstellungen im Hauptfenster:"),
        Underline(25),
        QStringLiteral("Gesamtlaufzeit:"),
        QStringLiteral(
            "Nach Eingabe von Darlehensbetrag, Zins pro Jahr und Tilgung pro Jahr in Prozent wird das "
            "Darlehen bis zur vollständigen Tilgung berechnet (p.a. = per annum, die Angaben gelten "
            "pro Jahr)."),
        QString(),
        QStringLiteral("Laufzeitvorgabe:"),
        QStringLiteral(
            "Nach Eingabe von Darlehensbetrag, Zins pro Jahr und Laufzeit wird das Darlehen bis zur "
            "vollständigen Tilgung berechnet. Die Laufzeit wird je nach Einstellung im Menü in Jahren "
            "oder in Monaten angegeben."),
        QString(),
        QStringLiteral("Zahlungsvorgabe:"),
        QStringLiteral(
            "Nach Eingabe von Darlehensbetrag, Zins pro Jahr und monatlicher Rate wird das Darlehen bis "
            "zur vollständigen Tilgung berechnet."),
        QString(),
        QStringLiteral("Laufzeitabfrage:"),
        QStringLiteral(
            "Nach Eingabe von Darlehensbetrag, Zins pro Jahr, Tilgung pro Jahr und Laufzeit wird das "
            "Darlehen bis zur eingegebenen Laufzeit berechnet und die Restschuld angegeben. Die "
            "Laufzeit wird je nach Einstellung im Menü in Jahren oder in Monaten angegeben."),
        QString(),

        QStringLiteral("Menupunkt Einstellungen:"),
        Underline(21),
        QStringLiteral("Laufzeitangabe:"),
        QStringLiteral("Laufzeiten werden wahlweise in Jahren und Monaten oder nur in Monaten angezeigt. Die "
                       "Einstellung wird in einer INI-Datei gespeichert."),
        QString(),
        QStringLiteral("Trennzeichen:"),
        QStringLiteral("Hier wird gewählt, ob die Ergebnisse mit 1.000er-Trennzeichen angezeigt werden. Die "
                       "Einstellung wird in einer INI-Datei gespeichert."),
        QString(),

        QStringLiteral("Menupunkt Ansicht:"),
        Underline(16),
        QStringLiteral("Hintergrund:"),
        QStringLiteral(
            "Die Hintergrundfarbe des Hauptfensters kann gewählt werden. Die Einstellung wird in einer "
            "INI-Datei gespeichert."),
        QString(),
        QStringLiteral("Position:"),
        QStringLiteral(
            "Die Position des Hauptfensters kann für den nächsten Programmstart gespeichert oder auf die "
            "Bildschirmmitte gesetzt werden. Die Einstellung wird in einer INI-Datei gespeichert."),
        QString(),

        QStringLiteral("Menupunkt Extras:"),
        Underline(15),
        QStringLiteral("Euro-Konversion:"),
        QStringLiteral(
            "Für Darlehen, die vor der Umstellung auf den Euro aufgenommen wurden, kann der Betrag von "
            "DM in Euro umgerechnet werden."),
        QString(),
        QStringLiteral("Tilgungsbeginn:"),
        QStringLiteral("Der Beginn der Tilgung kann mit Monat und Jahr angegeben werden, ausgewählt aus der "
                       "Aufklappliste oder direkt eingetippt. Er wird in der Tabellenansicht angezeigt."),
        QString(),
        QStringLiteral("Neuberechnung:"),
        QStringLiteral(
            "Die Inhalte der Eingabe- und Ergebnisfelder des Hauptfensters werden gelöscht und der "
            "Menüpunkt Tilgungsbeginn wird auf seine Voreinstellung zurückgesetzt (Funktionstaste F8)."),
        QString(),

        QStringLiteral("Menupunkt Hilfe:"),
        Underline(14),
        QStringLiteral("Hilfe:"),
        QStringLiteral("Diese Programmbeschreibung (Funktionstaste F1)."),
        QString(),
        QStringLiteral("Info:"),
        QStringLiteral("Informationen zu Programm und Version."),
        QString(),

        QStringLiteral("Valtrin, Version %1 - Berechnung von Annuitätendarlehen")
            .arg(QStringLiteral(VALTRIN_VERSION)),
    };
}

TMemoForm::TMemoForm(const QWidget* over, QWidget* parent) : QMainWindow(parent), over_(over) {
    NameControl(this, "MemoForm");
    setWindowTitle(QStringLiteral("Valtrin - Hilfe"));
}

// The menu bar comes first because the closing resize needs its height. The actions are connected
// to lambdas that enter the click methods through RunHandler, so a new action should take the same
// way.
void TMemoForm::BuildControls() {
    MainMenu2 = menuBar();
    NameControl(MainMenu2, "MainMenu2");
    Datei1 = MainMenu2->addMenu(QStringLiteral("Datei"));
    NameControl(Datei1, "Datei1");
    Beenden1 = Datei1->addAction(QStringLiteral("Beenden"));
    Beenden1->setObjectName(QStringLiteral("Beenden1"));
    Beenden1->setShortcut(QKeySequence(Qt::ALT | Qt::Key_X));
    Bearbeiten1 = MainMenu2->addMenu(QStringLiteral("Bearbeiten"));
    NameControl(Bearbeiten1, "Bearbeiten1");
    Kopieren1 = Bearbeiten1->addAction(QStringLiteral("Kopieren"));
    Kopieren1->setObjectName(QStringLiteral("Kopieren1"));
    Handbuch1 = MainMenu2->addMenu(QStringLiteral("&Handbuch"));
    NameControl(Handbuch1, "Handbuch1");
    HandbuchZeigen1 = Handbuch1->addAction(QStringLiteral("Handbuch &anzeigen"));
    HandbuchZeigen1->setObjectName(QStringLiteral("HandbuchZeigen1"));
    connect(HandbuchZeigen1, &QAction::triggered, this,
            [this] { RunHandler([this] { HandbuchZeigen1Click(); }); });
    connect(Beenden1, &QAction::triggered, this, [this] { RunHandler([this] { Beenden1Click(); }); });
    connect(Kopieren1, &QAction::triggered, this, [this] { RunHandler([this] { Kopieren1Click(); }); });

    Memo1 = new QPlainTextEdit(this);
    NameControl(Memo1, "Memo1");
    Memo1->setAccessibleName(QStringLiteral("Hilfetext"));
    setCentralWidget(Memo1);
    // Has to come before the interaction flags are set: setReadOnly replaces those flags itself
    // and would take the keyboard selection away again.
    Memo1->setReadOnly(true);
    // Read-only, but with a caret and keyboard selection like any text the user reads.
    Memo1->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // Text wraps at the window's width, and a word too long for a line is broken inside, so
    // nothing lies beyond the right edge and the horizontal bar can be switched off.
    Memo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    Memo1->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QFont font;
    font.setFamilies({QStringLiteral("Arial"), QStringLiteral("Liberation Sans"), QStringLiteral("Helvetica"),
                      QStringLiteral("Nimbus Sans"), QStringLiteral("DejaVu Sans"),
                      QStringLiteral("Sans Serif")});
    font.setPixelSize(12);
    Memo1->setFont(font);
    QPalette pal = Memo1->palette();
    pal.setColor(QPalette::Base, QColor(255, 251, 240));
    pal.setColor(QPalette::Text, pal.color(QPalette::WindowText));
    Memo1->setPalette(pal);
    Memo1->setPlainText(HelpLines().join(QLatin1Char('\n')));
    // Lets eventFilter see the keys first; the text has the focus, so the window itself would get
    // only what the text leaves over.
    Memo1->installEventFilter(this);
    Memo1->setFocus();

    // Client area 512 x 384 below the menu bar.
    resize(512, 384 + MainMenu2->sizeHint().height());
}

bool TMemoForm::event(QEvent* e) {
    if (LazyEvent(e))
        return true;
    return QMainWindow::event(e);
}

void TMemoForm::setVisible(bool visible) {
    // Its size comes with the menu bar, and it is placed by its size.
    if (visible)
        EnsureControls();
    // Only the first showing places the window; placed_ then stays set, so a window hidden and
    // shown again keeps the position the user gave it.
    if (visible && !placed_) {
        placed_ = true;
        CentreFrame(this, DesktopArea(over_), over_);
    }
    QMainWindow::setVisible(visible);
}

bool TMemoForm::eventFilter(QObject* watched, QEvent* e) {
    // The event's type first: the manual gets events while it is being destroyed, when it is no
    // longer a QTextBrowser that the pointer could be read as.
    if (e->type() == QEvent::KeyPress && watched == manual_ &&
        static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape) {
        // Esc closes the manual alone and the help window stays open. The browser deletes itself
        // through a deferred delete, so it still exists when this filter returns.
        manual_->close();
        return true;
    }
    if (watched == Memo1 && e->type() == QEvent::KeyPress) {
        const auto* k = static_cast<QKeyEvent*>(e);
        // Turns the key into one character: Esc gives 0x1b, the A key "a", and a key without text,
        // such as an arrow, 0, which skips the handler. Esc is named outright so that it does not
        // depend on the event's text.
        const char16_t key =
            k->key() == Qt::Key_Escape ? u'\x1b' : (k->text().isEmpty() ? 0 : k->text()[0].unicode());
        if (key != 0) {
            // FormKeyPress returns nothing, so whether the key closed the window is read from its
            // visibility before and after. Other keys go on to the text: Ctrl+C arrives here as a
            // control character, is ignored by the handler and still copies the selection.
            const bool visibleBefore = isVisible();
            RunHandler([this, key] { FormKeyPress(key); });
            // A key that closed the window is used up.
            if (visibleBefore && !isVisible())
                return true;
        }
    }
    return QMainWindow::eventFilter(watched, e);
}

void TMemoForm::FormKeyPress(char16_t key) {
    if (key == u'\x1b')
        close();
}

// Closes this window; it does not ask the application to quit, although the caption is the same as
// that of the main window's button.
void TMemoForm::Beenden1Click() {
    close();
}

void TMemoForm::Kopieren1Click() {
    // Copies the whole text whatever the user had selected; that selection is lost.
    Memo1->selectAll();
    // The clipboard gets the lines as other programs expect them: CR LF between lines.
    QString text = Memo1->textCursor().selection().toPlainText();
    // The fragment's plain text separates paragraphs with a bare LF, so no CR is doubled here.
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    QGuiApplication::clipboard()->setText(text);
    QTextCursor cursor = Memo1->textCursor();
    // After selectAll the selection starts at 0, so this drops it and puts the caret at the
    // beginning, where the view then scrolls.
    cursor.setPosition(cursor.selectionStart());
    Memo1->setTextCursor(cursor);
    Memo1->ensureCursorVisible();
}

QString TMemoForm::ManualPath() {
    if (!ManualPathOverride().isEmpty())
        return ManualPathOverride();
    // Taken from the program's own directory and not from the working directory, so it does not
    // matter where the program was started. It needs an existing application object.
    return QDir(QCoreApplication::applicationDirPath())
        .absoluteFilePath(QStringLiteral("../share/doc/valtrin/manual.md"));
}

// Holds for all help windows of the process. A manual that is already open keeps its text; the new
// path counts from the next time the window is created.
void TMemoForm::SetManualPath(const QString& path) {
    ManualPathOverride() = path;
}

void TMemoForm::HandbuchZeigen1Click() {
    // An open manual is only brought to the front, with its scroll position kept. After closing,
    // manual_ is null and the file is read afresh.
    if (!manual_) {
        manual_ = new QTextBrowser(this);
        // The parent owns the browser, so it goes when the help window is destroyed; without this
        // flag it would be drawn inside the help window as a child.
        manual_->setWindowFlag(Qt::Window);
        manual_->setAttribute(Qt::WA_DeleteOnClose);
        manual_->setObjectName(QStringLiteral("ManualView"));
        manual_->setAccessibleName(QStringLiteral("Handbuch"));
        manual_->setWindowTitle(QStringLiteral("Valtrin - Handbuch"));
        // The browser must not follow links itself, as it would try to load the target in place of
        // the manual. Only a bare "#heading" link, with neither scheme nor path, is acted on; a
        // click on any other does nothing.
        manual_->setOpenLinks(false);
        connect(manual_, &QTextBrowser::anchorClicked, manual_, [view = manual_.data()](const QUrl& url) {
            if (url.scheme().isEmpty() && url.path().isEmpty())
                GoToHeading(view, url.fragment());
        });
        manual_->installEventFilter(this);
        QFile file(ManualPath());
        if (file.open(QIODevice::ReadOnly))
            manual_->setMarkdown(QString::fromUtf8(file.readAll()));
        else
            manual_->setPlainText(
                QStringLiteral("Das Handbuch ist nicht installiert: %1").arg(file.fileName()));
        // Fits 1024 x 768 with its frame.
        manual_->resize(720, 600);
        // Needs the size set just before, since centring goes by it.
        CentreFrame(manual_, DesktopArea(this), this);
    }
    manual_->show();
    manual_->raise();
    manual_->activateWindow();
}
