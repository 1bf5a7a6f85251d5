// The help window: the layout of its text, the copy, and how it opens, closes and reopens.
#include "dialogs/memounit.h"
#include "modal.h"

#include <QClipboard>
#include <QScrollBar>
#include <QTextBlock>

namespace {

// Gives one entry per text block, so a paragraph wrapped on the screen is still one line and an
// empty block is an empty string.
QStringList ShownLines() {
    QStringList lines;
    for (QTextBlock b = MemoForm->Memo1->document()->begin(); b.isValid(); b = b.next())
        lines << b.text();
    return lines;
}

// `underline` is the number of '=' signs and is stored because it does not follow from the
// heading: "Funktionsbeschreibung:" has 22 characters but 20 signs.
struct Section {
    QString heading;
    int underline;
    QStringList items;
};

const QList<Section> kSections = {
    {"Funktionsbeschreibung:", 20, {}},
    {"Schaltflächen des Hauptfensters:", 27, {"Berechnen:", "Tabelle:", "Beenden:"}},
    {"Einstellungen im Hauptfenster:",
     25,
     {"Gesamtlaufzeit:", "Laufzeitvorgabe:", "Zahlungsvorgabe:", "Laufzeitabfrage:"}},
    {"Menupunkt Einstellungen:", 21, {"Laufzeitangabe:", "Trennzeichen:"}},
    {"Menupunkt Ansicht:", 16, {"Hintergrund:", "Position:"}},
    {"Menupunkt Extras:", 15, {"Euro-Konversion:", "Tilgungsbeginn:", "Neuberechnung:"}},
    {"Menupunkt Hilfe:", 14, {"Hilfe:", "Info:"}},
};

// Decides by exclusion: text that is neither empty, nor a heading or item ending in a colon, nor
// an underline.
bool IsParagraph(const QString& line) {
    return !line.isEmpty() && !line.endsWith(QLatin1Char(':')) && !line.startsWith(QLatin1Char('='));
}

QScrollBar* Scroll() {
    return MemoForm->Memo1->verticalScrollBar();
}

// The key goes to the focused control of `from`, so F1 has to work from there; the window must be
// visible as soon as the key is handled.
void OpenHelp(QWidget* from) {
    Press(from, Qt::Key_F1);
    QVERIFY(MemoForm->isVisible());
    QVERIFY(QTest::qWaitForWindowActive(MemoForm));
}

} // namespace

// InitProgram runs once, while init and cleanup surround each test function and each data row, so
// closeKeepsPlace starts the fixture three times.
class TestMemoForm : public QObject {
    Q_OBJECT
    GuiFixture fx;

private slots:
    void initTestCase() { GuiFixture::InitProgram(); }
    void init() { fx.Start(); }
    void cleanup() { fx.Stop(); }

    void textLayout();
    void copyAllAndBackToTop();
    void mainShortcutsWhileActive();
    void closeKeepsPlace_data();
    void closeKeepsPlace();
    void manualBesideTheHelp();
};

void TestMemoForm::textLayout() {
    const QStringList lines = ShownLines();
    QCOMPARE(lines.size(), 65);
    int i = 0;
    // Reports the line, counted from 1, and hands `ok` back, so that QVERIFY stands in the test
    // function and its early return ends the test. value(i) gives an empty string past the end of
    // the list, so a text that is too short fails a check instead of stopping the program.
    auto expect = [&](bool ok, const char* what) {
        if (!ok)
            qWarning("line %d: %s, got \"%s\"", i + 1, what, qPrintable(lines.value(i)));
        return ok;
    };
    for (const Section& s : kSections) {
        QVERIFY(expect(lines.value(i) == s.heading, qPrintable(s.heading)));
        ++i;
        QVERIFY(expect(lines.value(i) == QString(s.underline, QLatin1Char('=')), "underline"));
        ++i;
        // A section without items has a single paragraph directly under its underline.
        if (s.items.isEmpty()) {
            QVERIFY(expect(IsParagraph(lines.value(i)), "paragraph"));
            ++i;
            QVERIFY(expect(lines.value(i).isEmpty(), "empty line"));
            ++i;
        }
        for (const QString& item : s.items) {
            QVERIFY(expect(lines.value(i) == item, qPrintable(item)));
            ++i;
            QVERIFY(expect(IsParagraph(lines.value(i)), "paragraph"));
            ++i;
            QVERIFY(expect(lines.value(i).isEmpty(), "empty line"));
            ++i;
        }
    }
    // The first section takes 4 lines; the other six take 2 each plus 3 for each of their 16
    // items, so 4 + 12 + 48 = 64. The closing line is the 65th, at index 64.
    QCOMPARE(i, 64);
    QVERIFY(expect(IsParagraph(lines.value(i)), "closing line"));
    QVERIFY(lines.value(i).contains(QStringLiteral(VALTRIN_VERSION)));
}

void TestMemoForm::copyAllAndBackToTop() {
    OpenHelp(MainForm);
    // Starts from the end of the text, so that the return to the top can be seen; a value above 0
    // shows that there is something to scroll.
    Scroll()->setValue(Scroll()->maximum());
    QVERIFY(Scroll()->value() > 0);
    // Selects characters 40 to 90, so a copy of the selection alone would fail the comparison with
    // the whole text.
    QTextCursor sel = MemoForm->Memo1->textCursor();
    sel.setPosition(40);
    sel.setPosition(90, QTextCursor::KeepAnchor);
    MemoForm->Memo1->setTextCursor(sel);

    // A known old content, so that a copy that does nothing is noticed.
    QGuiApplication::clipboard()->setText(QStringLiteral("old"));
    MemoForm->Kopieren1->trigger();

    const QString copied = QGuiApplication::clipboard()->text();
    // Matches a line feed without a carriage return before it, or a carriage return without a line
    // feed after it: "a\nb" is found, "a\r\nb" is not.
    QVERIFY(!copied.contains(QRegularExpression(QStringLiteral("\n(?<!\r\n)|\r(?!\n)"))));
    // A line end after the last line would fail too, as it would add an empty entry.
    QCOMPARE(copied.split(QStringLiteral("\r\n")), ShownLines());
    const QTextCursor after = MemoForm->Memo1->textCursor();
    QVERIFY(!after.hasSelection());
    QCOMPARE(after.position(), 0);
    QCOMPARE(Scroll()->value(), 0);
    QVERIFY(MemoForm->isVisible());
}

void TestMemoForm::mainShortcutsWhileActive() {
    // Gives the two fields something that the F8 check at the end can see cleared.
    MainForm->Edit1->setText(QStringLiteral("1000"));
    MainForm->Edit5->setText(QStringLiteral("5,00"));
    MainForm->Edit5->setFocus(); // a read-only result field
    OpenHelp(MainForm);
    QCOMPARE(MemoForm->focusWidget(), MemoForm->Memo1);
    QCOMPARE(MemoForm->centralWidget()->size(), QSize(512, 384));
    const QRect desk = MemoForm->screen()->availableGeometry();
    // manhattanLength adds the horizontal and vertical distance, so 2 pixels off in both
    // directions still passes.
    QVERIFY((MemoForm->frameGeometry().center() - desk.center()).manhattanLength() <= 4);

    // Back to the main window, F1 again: the same window comes to the front.
    QApplication::setActiveWindow(MainForm);
    QVERIFY(QTest::qWaitForWindowActive(MainForm));
    OpenHelp(MainForm);
    // And F1 inside the help window itself.
    OpenHelp(MemoForm);
    int helpWindows = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        helpWindows += w->isVisible() && w->windowTitle() == QStringLiteral("Valtrin - Hilfe");
    QCOMPARE(helpWindows, 1);

    // Typing and Tab change nothing: the text is read-only and the focus stays in it.
    const QString text = MemoForm->Memo1->toPlainText();
    QTest::keyClicks(MemoForm->Memo1, QStringLiteral("xy"));
    Press(MemoForm, Qt::Key_Tab);
    QCOMPARE(MemoForm->focusWidget(), MemoForm->Memo1);
    QCOMPARE(MemoForm->Memo1->toPlainText(), text);
    QVERIFY(MemoForm->isVisible());

    // F8 resets the main window while the help window is the active one.
    Press(MemoForm, Qt::Key_F8);
    QCOMPARE(MainForm->Edit1->text(), QString());
    QCOMPARE(MainForm->Edit5->text(), QString());
    QVERIFY(MemoForm->isVisible());
}

void TestMemoForm::closeKeepsPlace_data() {
    // `how` selects the branch of the switch in closeKeepsPlace; 2 goes to its default, a plain
    // close().
    QTest::addColumn<int>("how");
    QTest::newRow("Esc") << 0;
    QTest::newRow("Alt+X") << 1;
    QTest::newRow("close box") << 2;
}

void TestMemoForm::closeKeepsPlace() {
    QFETCH(int, how);
    OpenHelp(MainForm);
    // A place and size unlike those of the first opening, which is centred with a 512 by 384 text
    // area, so that a reset to them would show.
    MemoForm->move(40, 30);
    MemoForm->resize(430, 300);
    // Set after the resize, since the scroll range depends on the window's size; half way differs
    // from both the top and the end.
    Scroll()->setValue(Scroll()->maximum() / 2);
    QVERIFY(Scroll()->value() > 0);
    // Read back instead of reusing 40 and 30, as the window system may have placed the window
    // elsewhere.
    const QPoint pos = MemoForm->pos();
    const QSize size = MemoForm->size();
    const int scroll = Scroll()->value();

    switch (how) {
    case 0:
        Press(MemoForm, Qt::Key_Escape);
        break;
    case 1:
        Press(MemoForm, Qt::Key_X, Qt::AltModifier);
        break;
    default:
        MemoForm->close();
        break;
    }
    QVERIFY(!MemoForm->isVisible());
    QVERIFY(MemoForm); // hidden, not destroyed

    QApplication::setActiveWindow(MainForm);
    QVERIFY(QTest::qWaitForWindowActive(MainForm));
    OpenHelp(MainForm);
    QCOMPARE(MemoForm->pos(), pos);
    QCOMPARE(MemoForm->size(), size);
    QCOMPARE(Scroll()->value(), scroll);
    QCOMPARE(MemoForm->focusWidget(), MemoForm->Memo1);
}

// The manual in its own window, its contents' links going to their headings; a manual that is not
// there says where it was looked for.
void TestMemoForm::manualBesideTheHelp() {
    OpenHelp(MainForm);
    TMemoForm::SetManualPath(QStringLiteral(VALTRIN_SOURCE_DIR "/docs/manual.md"));
    MemoForm->HandbuchZeigen1->trigger();
    QTextBrowser* view = MemoForm->ManualView();
    QVERIFY(view && view->isVisible());
    QCOMPARE(view->windowTitle(), QStringLiteral("Valtrin - Handbuch"));
    QVERIFY(QTest::qWaitForWindowActive(view));
    QVERIFY(view->width() <= 1024 && view->height() <= 768);
    QVERIFY(view->toPlainText().contains(QStringLiteral("Finanzierungsdatei")));
    for (const char* anchor : {"#dateien", "#bankplan-prüfen", "#zahlen-und-regionaleinstellungen"}) {
        const QUrl url(QString::fromUtf8(anchor));
        // Sends the signal a click on the link would send, without having to find the link on the
        // screen.
        emit view->anchorClicked(url);
        const QTextBlock at = view->textCursor().block();
        QVERIFY2(at.blockFormat().headingLevel() > 0, anchor);
        // Turns the heading reached into an anchor: "Bankplan prüfen" becomes "bankplan-prüfen",
        // which must equal the link without its '#'.
        QCOMPARE(at.text().toLower().replace(' ', '-'), url.fragment());
    }
    QTest::keyClick(view, Qt::Key_Escape);
    // Polls, because the view may go away only after further events have run.
    QTRY_VERIFY(!MemoForm->ManualView());

    TMemoForm::SetManualPath(QStringLiteral("/nonexistent/manual.md"));
    MemoForm->HandbuchZeigen1->trigger();
    QVERIFY(MemoForm->ManualView()->toPlainText().contains(
        QStringLiteral("nicht installiert: /nonexistent/manual.md")));
    MemoForm->ManualView()->close();
    // The path is set on the class and not on a window, so the nonexistent one is not left behind.
    TMemoForm::SetManualPath(QString());
}

QTEST_MAIN(TestMemoForm)
#include "tst_memounit.moc"
