/*
 * Checks a repayment plan, pasted as text or opened from a file, against the plan that source_
 * supplies, and writes the outcome into a read-only report. Changes lead to Check: typing,
 * inserting and clearing through the paste area's textChanged signal, the box through toggled, and
 * OpenCsv by a direct call. While fileBytes_ is set, the file's own bytes are checked; otherwise
 * the text on screen is. filling_ keeps OpenCsv's own change of the text from being taken for an
 * edit by the user.
 */
#include "planwindow/checkwindow.h"

#include "cells/planwidgets.h"
#include "core/bankcheck.h"
#include "core/textcode.h"
#include "platform/inputfile.h"
#include "shell/savequestion.h"
#include "shell/windowparts.h"
#include "ui/contrast.h"

#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QTextBlock>
#include <QVBoxLayout>

using namespace valtrin;
using namespace valtrin::plan;

namespace {

// A file's bytes for the eye, decoded as the check reads them (which itself takes the bytes).
QString ShownText(const QByteArray& bytes) {
    // The length goes along with the pointer, so a zero byte inside the file does not cut the text
    // short.
    return QString::fromStdString(TextAsUtf8(std::string_view(bytes.constData(), std::size_t(bytes.size()))));
}

const QString kEmptyHint =
    QStringLiteral("Den Tilgungsplan der Bank oben einfügen (aus dem PDF oder der Tabelle kopiert, mit "
                   "Strg+V oder „Einfügen“) oder eine CSV-Datei öffnen. Er wird bei jeder Änderung "
                   "geprüft.\n");

} // namespace

TBankCheckDialog::TBankCheckDialog(PlanSource source, QWidget* parent)
    : QDialog(parent), source_(std::move(source)) {
    Name(this, "BankCheckDialog");
    setWindowTitle(QStringLiteral("Valtrin - Bankplan prüfen"));
    setModal(false);
    CreateControls();
    // Needs the controls to exist. The paste area is still empty here, so this shows the hint and
    // does not call source_ yet.
    Check();
}

void TBankCheckDialog::CreateControls() {
    checkPaste = new QPlainTextEdit;
    Name(checkPaste, "checkPaste");
    checkPaste->setAccessibleName(QStringLiteral("Tilgungsplan der Bank"));
    checkPaste->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Tab moves on; a plan's TABs come with the paste.
    checkPaste->setTabChangesFocus(true);
    // Columns of a plan copied from a PDF line up as on paper.
    checkPaste->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    checkPaste->setPlaceholderText(
        QStringLiteral("Eine Zeile je Monat: Monat oder Datum, dann drei bis sechs "
                       "Beträge (Rate, Zinsen, Tilgung, Restschuld …)"));
    auto* pasteLabel =
        new QLabel(QStringLiteral("&Tilgungsplan der Bank (aus dem PDF oder der Tabelle kopiert):"));
    Name(pasteLabel, "checkPasteLabel");
    pasteLabel->setBuddy(checkPaste);

    checkInsert =
        HandlerButton(this, "checkInsert", QStringLiteral("&Einfügen"),
                      QStringLiteral("Den Text der Zwischenablage an die Stelle des bisherigen setzen"),
                      &TBankCheckDialog::InsertClick);
    checkOpen = HandlerButton(this, "checkOpen", QStringLiteral("CSV ö&ffnen..."),
                              QStringLiteral("Den Plan aus einer CSV- oder Textdatei lesen"),
                              &TBankCheckDialog::OpenClick);
    checkClear =
        HandlerButton(this, "checkClear", QStringLiteral("&Leeren"),
                      QStringLiteral("Den eingefügten Plan entfernen"), &TBankCheckDialog::ClearClick);
    checkFitRate = new QCheckBox(QStringLiteral("Sollzins aus den ersten &Zeilen ermitteln"));
    Name(checkFitRate, "checkFitRate");
    checkFitRate->setToolTip(
        QStringLiteral("Statt mit dem Sollzins des Plans mit dem Zins rechnen, der die ersten "
                       "Zeilen der Bank ergibt"));

    QLabel* reportLabel = CreateReport();

    checkClose = new QPushButton(QStringLiteral("&Schließen"));
    Name(checkClose, "checkClose");
    // Push buttons in a QDialog are auto-default: without this, Enter pressed on the check box,
    // for example, could close the window.
    checkClose->setAutoDefault(false);
    connect(checkClose, &QPushButton::clicked, this, &QDialog::close);
    ConnectControls();
    LayOut(pasteLabel, reportLabel);
}

QLabel* TBankCheckDialog::CreateReport() {
    checkReport = new QPlainTextEdit;
    Name(checkReport, "checkReport");
    checkReport->setAccessibleName(QStringLiteral("Ergebnis der Prüfung"));
    checkReport->setReadOnly(true);
    // Read with the keyboard as well: the focus can enter it, the arrows move through it.
    checkReport->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    checkReport->setTabChangesFocus(true);
    checkReport->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    auto* reportLabel = new QLabel(QStringLiteral("Er&gebnis:"));
    Name(reportLabel, "checkReportLabel");
    reportLabel->setBuddy(checkReport);
    return reportLabel;
}

void TBankCheckDialog::ConnectControls() {
    connect(checkPaste, &QPlainTextEdit::textChanged, this, [this] {
        // OpenCsv is replacing the text itself. Going on would drop the file's bytes and check the
        // decoded copy instead.
        if (filling_)
            return;
        // Typed over: the text is what counts now, not the file it came from.
        fileBytes_.reset();
        RunHandler([this] { Check(); });
    });
    connect(checkFitRate, &QCheckBox::toggled, this, [this] { RunHandler([this] { Check(); }); });
}

void TBankCheckDialog::LayOut(QLabel* pasteLabel, QLabel* reportLabel) {
    auto* tools = new QHBoxLayout;
    tools->addWidget(checkInsert);
    tools->addWidget(checkOpen);
    tools->addWidget(checkClear);
    tools->addSpacing(12);
    tools->addWidget(checkFitRate);
    tools->addStretch(1);

    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(checkClose);

    // The layout makes the dialog the parent of the widgets created without one. Spare height is
    // shared 3 to 2 between the paste area and the report.
    auto* column = new QVBoxLayout(this);
    column->addWidget(pasteLabel);
    column->addWidget(checkPaste, 3);
    column->addLayout(tools);
    column->addWidget(reportLabel);
    column->addWidget(checkReport, 2);
    column->addLayout(bottom);

    QWidget* order[] = {checkPaste,   checkInsert, checkOpen, checkClear,
                        checkFitRate, checkReport, checkClose};
    // Comes after the layouts because setTabOrder needs both widgets in the same window. Each pass
    // links one neighbouring pair, so the array alone gives the order.
    for (std::size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);

    const QFontMetrics fm = checkPaste->fontMetrics();
    // Room for 64 characters in 8 lines; the font is fixed-width, so a digit's width stands for
    // any column.
    checkPaste->setMinimumSize(fm.horizontalAdvance(QLatin1Char('0')) * 64, fm.lineSpacing() * 8);
    checkReport->setMinimumHeight(checkReport->fontMetrics().lineSpacing() * 7);
    resize(std::max(760, minimumSizeHint().width()), std::max(640, minimumSizeHint().height()));
}

void TBankCheckDialog::MarkLine(int line, const QColor& colour) {
    const QTextBlock block = checkPaste->document()->findBlockByNumber(line - 1);
    if (!block.isValid())
        return;
    QTextEdit::ExtraSelection mark;
    mark.cursor = QTextCursor(block);
    mark.format.setBackground(MarkedBase(checkPaste->palette(), colour));
    // The cursor selects no text, so it is this property that stretches the background over the
    // whole line.
    mark.format.setProperty(QTextFormat::FullWidthSelection, true);
    checkPaste->setExtraSelections({mark});
}

void TBankCheckDialog::Check() {
    // Removes the mark of the previous check first, as several paths below return or end without
    // setting a new one. Extra selections leave the document unchanged, so marking does not emit
    // textChanged and cannot start Check again.
    checkPaste->setExtraSelections({});
    const QByteArray text = fileBytes_ ? *fileBytes_ : checkPaste->toPlainText().toUtf8();
    // Text of nothing but blanks and line breaks counts as empty too, and the plan is not asked
    // for.
    if (text.trimmed().isEmpty()) {
        checkReport->setPlainText(kEmptyHint);
        return;
    }
    // Asked anew for each check. The input is a borrowed pointer, used within this call and not
    // kept. Without a source the pointer is null, which takes the same way out as an incomplete
    // plan.
    const PlanToCheck plan = source_ ? source_() : PlanToCheck{};
    if (!plan.input) {
        checkReport->setPlainText(
            QStringLiteral("Nicht geprüft: Der Finanzierungsplan ist nicht vollständig. ") + plan.problem +
            QLatin1Char('\n'));
        return;
    }
    QString report;
    // Each way through sets the report: the result, an error in the bank's text or an error in the
    // plan. Only the first two can point at a line of the paste area, in yellow for a difference
    // and in red for an error.
    try {
        BankCheckOptions options;
        options.fitRate = checkFitRate->isChecked();
        const BankCheckReport r = CheckBankPlan(
            std::string_view(text.constData(), static_cast<std::size_t>(text.size())), *plan.input, options);
        report = Text(BankCheckReportText(r));
        // The bank's line that first differs, where the eye looks next.
        if (r.firstDifference)
            MarkLine(r.firstDifference->line, QColor(0xFF, 0xF0, 0xA0));
    } catch (const BankPasteError& e) {
        report = Text(e.what()) + QLatin1Char('\n');
        if (e.Line() > 0)
            MarkLine(e.Line(), QColor(0xFF, 0xD6, 0xD6));
    } catch (const PlanError& e) {
        report = QStringLiteral("Nicht geprüft: Der Finanzierungsplan liegt außerhalb des Bereichs. ") +
                 Text(e.what()) + QLatin1Char('\n');
    }
    checkReport->setPlainText(report);
}

// Replaces the paste area's text as one step the user can undo.
static void ReplaceText(QPlainTextEdit* edit, const QString& text) {
    // Inserting over a selection replaces it and keeps the undo history, which setPlainText would
    // clear. It emits textChanged before returning, and the callers build on that.
    QTextCursor all(edit->document());
    all.select(QTextCursor::Document);
    all.insertText(text);
    edit->moveCursor(QTextCursor::Start);
}

// There is no call of Check here: replacing the text sets off textChanged, which drops an opened
// file's bytes and checks the new text. An empty clipboard leaves the old text and its result in
// place.
void TBankCheckDialog::InsertClick() {
    const QString text = QGuiApplication::clipboard()->text();
    if (text.isEmpty()) {
        ShowError(QStringLiteral("Die Zwischenablage enthält keinen Text"));
        return;
    }
    ReplaceText(checkPaste, text);
    checkPaste->setFocus();
}

void TBankCheckDialog::ClearClick() {
    ReplaceText(checkPaste, QString());
    checkPaste->setFocus();
}

void TBankCheckDialog::OpenClick() {
    const QStringList path = ChooseFiles(
        this, {QStringLiteral("Tilgungsplan der Bank öffnen"), false,
               OpenFilters(QStringLiteral("CSV- und Textdateien"), QStringLiteral("*.csv *.txt *.tsv")),
               folder_, QString()});
    if (path.isEmpty())
        return;
    // Set before the file is read, so the next file choice gets this folder even if OpenCsv fails.
    folder_ = QFileInfo(path.front()).absolutePath();
    OpenCsv(path.front());
}

// Returns false after showing an error, with the text, the file bytes and the report as they were;
// only a file that was read within the limit replaces them.
bool TBankCheckDialog::OpenCsv(const QString& path) {
    const QString name = EscapedFileName(path);
    // One byte over the limit is enough for the check to say it is too long. A FIFO or device is
    // refused at once rather than waited on.
    QByteArray bytes;
    try {
        bytes = QByteArray::fromStdString(ReadInputFileStart(LocalPath(path), kBankPasteMaxBytes + 1));
    } catch (const InputFileError& e) {
        ShowError(name + QStringLiteral(": ") + QString::fromStdString(e.what()));
        return false;
    }
    if (bytes.size() > static_cast<qsizetype>(kBankPasteMaxBytes)) {
        // Kept out of the paste area; what the user pasted stays.
        QString why = QStringLiteral("zu groß");
        // Parsed only to get the parser's own wording for the error; the result is not used. The
        // general text above stays if nothing is thrown.
        try {
            ParseBankPaste(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
        } catch (const BankPasteError& e) {
            why = Text(e.what());
        }
        ShowError(name + QStringLiteral(": ") + why);
        return false;
    }
    // With the handler held off, the replacement neither resets fileBytes_ nor runs a check. Check
    // then runs once, after the new bytes are stored. Only the shown copy gets its line ends
    // changed; fileBytes_ keeps those of the file.
    filling_ = true;
    ReplaceText(checkPaste, ShownText(bytes).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    filling_ = false;
    fileBytes_ = bytes;
    folder_ = QFileInfo(path).absolutePath();
    Check();
    return true;
}
