// The compare window through its widgets: opened from the main window's Extras and from the plan
// window, offers from plan files (through the file dialog) and from the plan on screen, the
// common horizon, the best-value marks, the copy text against valtrin-plan --compare, the PDF page,
// and the keyboard.
#include "plantest.h"
#include "windowcheck.h"

#include "core/compare.h"
#include "platform/planfile.h"

#include <QClipboard>
#include <QFileDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QProcess>

using namespace valtrin;

namespace {

const QString kOffer10 = QStringLiteral(VALTRIN_CLI_FIXTURES "/offer-10.json");
const QString kOffer15 = QStringLiteral(VALTRIN_CLI_FIXTURES "/offer-15.json");

// What valtrin-plan prints for `args`, as bytes.
QByteArray Cli(const QStringList& args) {
    QProcess p;
    p.start(QStringLiteral(VALTRIN_PLAN_CLI), args);
    if (!p.waitForFinished(20000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        qWarning() << "valtrin-plan" << args << "failed:" << p.readAllStandardError();
    return p.readAllStandardOutput();
}

// The grid as the user reads it: the column heads, then each row's label and cells; a best
// cell is written "*text*" with its tooltip after it.
QStringList Grid(const QTableView* view) {
    const QAbstractItemModel* m = view->model();
    QStringList lines;
    QStringList heads;
    for (int c = 0; c < m->columnCount(); ++c)
        heads << m->headerData(c, Qt::Horizontal).toString();
    lines << heads.join(QLatin1Char('|'));
    for (int r = 0; r < m->rowCount(); ++r) {
        QStringList cells{m->headerData(r, Qt::Vertical).toString()};
        for (int c = 0; c < m->columnCount(); ++c) {
            const QModelIndex i = m->index(r, c);
            const QString text = i.data().toString();
            const bool marked = i.data(Qt::BackgroundRole).isValid();
            cells << (marked ? QStringLiteral("*%1* (%2)").arg(text, i.data(Qt::ToolTipRole).toString())
                             : text);
        }
        lines << cells.join(QLatin1Char('|'));
    }
    return lines;
}

// The same grid from the core's comparison of the same offers.
QStringList CoreGrid(const Comparison& cmp) {
    QStringList lines;
    QStringList heads;
    for (const CompareCell& cell : cmp.rows[0].cells)
        heads << QString::fromStdString(cell.text);
    lines << heads.join(QLatin1Char('|'));
    for (std::size_t r = 1; r < cmp.rows.size(); ++r) {
        QStringList cells{QString::fromStdString(cmp.rows[r].label)};
        for (const CompareCell& cell : cmp.rows[r].cells) {
            const QString text = QString::fromStdString(cell.text);
            cells << (cell.best
                          ? QStringLiteral("*%1* (%2)").arg(text, QString::fromStdString(cmp.rows[r].reason))
                          : text);
        }
        lines << cells.join(QLatin1Char('|'));
    }
    return lines;
}

PlanInput Offer(const QString& path) {
    PlanInput in = ReadPlanFile(path.toStdString());
    if (in.name.empty())
        in.name = QFileInfo(path).completeBaseName().toStdString();
    return in;
}

QString Row(const QStringList& grid, const QString& label) {
    for (const QString& line : grid)
        if (line.startsWith(label + QLatin1Char('|')))
            return line;
    return QStringLiteral("<no row %1>").arg(label);
}

// Picks files of one folder in the window's own file dialog, as the user does.
void ChooseInDialog(const QStringList& files) {
    GuiFixture::WhenModal([files](QWidget* w) {
        auto* dialog = qobject_cast<QFileDialog*>(w);
        if (!dialog) {
            qWarning() << "not a file dialog:" << w;
            return;
        }
        dialog->setDirectory(QFileInfo(files.front()).absolutePath());
        QStringList quoted;
        for (const QString& f : files)
            quoted << QLatin1Char('"') + QFileInfo(f).fileName() + QLatin1Char('"');
        // Typed into the name field, several names each in quotes.
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (name) {
            name->setText(quoted.join(QLatin1Char(' ')));
            QTest::keyClick(name, Qt::Key_Return);
        }
        if (dialog->isVisible()) {
            qWarning() << "the file dialog took none of" << files;
            dialog->reject();
        }
    });
}

// The folder the next file dialog opens in; then `pick` (a path) is chosen, or the dialog
// cancelled when it is empty.
std::shared_ptr<QString> FolderOfNextDialog(const QString& pick = QString()) {
    auto folder = std::make_shared<QString>(QStringLiteral("<no file dialog>"));
    WhenFileDialog([folder, pick](QFileDialog* dialog) {
        *folder = dialog->directory().absolutePath();
        if (pick.isEmpty()) {
            dialog->reject();
        } else {
            GuiFixture::TypeFileName(dialog, pick);
            static_cast<QDialog*>(dialog)->accept();
        }
    });
    return folder;
}

// The lines of one section of the settings file.
QString Section(const QString& iniPath, const char* name) {
    QFile file(iniPath);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("<no %1>").arg(iniPath);
    const QString text = QString::fromUtf8(file.readAll());
    const QString head = QStringLiteral("[%1]\n").arg(QLatin1String(name));
    const qsizetype from = text.indexOf(head);
    if (from < 0)
        return QStringLiteral("<no section %1 in:\n%2>").arg(head, text);
    return text.mid(from, text.indexOf(QLatin1Char('['), from + 1) - from);
}

} // namespace

class TestCompareWindow : public QObject {
    Q_OBJECT
    PlanFixture fx;

private slots:
    void initTestCase() { GuiFixture::InitProgram(); }
    void init() { fx.StartPlan(); }
    void cleanup() { fx.StopPlan(); }

    void twoOffersAgainstTheCore_data();
    void twoOffersAgainstTheCore();
    void offersFromThePlanWindow();
    void filesThatDoNotRead();
    void dialogsOpenWhereAFileWasLastChosen();
    void pdfPage();
    void keyboard();
    void screenshots();
};

void TestCompareWindow::twoOffersAgainstTheCore_data() {
    QTest::addColumn<QString>("horizon"); // typed into the field; empty: automatisch
    QTest::addColumn<QStringList>("cliArgs");
    QTest::addColumn<QString>("balanceLabel");
    QTest::addColumn<QString>("note");
    QTest::newRow("the shorter fixed period") << QString() << QStringList{} << "Restschuld nach 10 Jahren"
                                              << "kürzeste Zinsbindung: 10 Jahre";
    QTest::newRow("set to 15") << "15" << QStringList{"--horizon", "15"} << "Restschuld nach 15 Jahren"
                               << "gewählt: 15 Jahre";
    QTest::newRow("set to 1") << "1" << QStringList{"--horizon", "1"} << "Restschuld nach 1 Jahr"
                              << "gewählt: 1 Jahr";
}

// 10 and 15 years fixed, added through the file dialog: the horizon rows and marks are the
// core's, and the copy text is valtrin-plan --compare's, byte for byte.
void TestCompareWindow::twoOffersAgainstTheCore() {
    QFETCH(QString, horizon);
    QFETCH(QStringList, cliArgs);
    QFETCH(QString, balanceLabel);
    QFETCH(QString, note);
    windowcheck::BoxCatcher boxes;

    TCompareForm* w = OpenCompare();
    QVERIFY(w && w->isVisible());
    QCOMPARE(w->windowTitle(), QStringLiteral("Valtrin - Angebote vergleichen"));
    QCOMPARE(w->compareTable->model()->columnCount(), 0);
    QVERIFY(w->compareMessage->text().startsWith(QStringLiteral("Zwei bis vier Angebote")));
    QVERIFY(!w->compareCopy->isEnabled());

    ChooseInDialog({kOffer10, kOffer15});
    QTest::mouseClick(w->compareAdd, Qt::LeftButton);
    QCOMPARE(w->Offers(), 2);
    QCOMPARE(w->compareMessage->text(), QString());
    if (!horizon.isEmpty()) {
        w->compareHorizon->setFocus();
        QTest::keyClick(w->compareHorizon, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(w->compareHorizon, horizon);
    }
    QCOMPARE(w->compareHorizonNote->text(), note);

    const std::optional<int> years = horizon.isEmpty() ? std::nullopt : std::optional<int>(horizon.toInt());
    const Comparison core = CompareOffers({Offer(kOffer10), Offer(kOffer15)}, years);
    const QStringList grid = Grid(w->compareTable);
    QCOMPARE(grid, CoreGrid(core));
    QCOMPARE(grid.front(), QStringLiteral("offer-10|Bank B"));
    QVERIFY2(!Row(grid, balanceLabel).startsWith(QLatin1Char('<')), qPrintable(grid.join(QLatin1Char('\n'))));
    if (horizon.isEmpty()) {
        // The lower debt after the common ten years is the better one, though it belongs to the
        // offer whose own figure at the end of its fixed period is the higher.
        QCOMPARE(Row(grid, balanceLabel),
                 QStringLiteral("Restschuld nach 10 Jahren|154.018,95 €|*153.176,80 €* "
                                "(niedrigste Restschuld nach 10 Jahren)"));
    }

    // The copy button and Ctrl+C in the grid give valtrin-plan --compare's table.
    const QByteArray cli =
        Cli(QStringList{QStringLiteral("--compare")} + cliArgs + QStringList{kOffer10, kOffer15});
    QVERIFY(cli.startsWith("Angebot\toffer-10\tBank B\r\n"));
    QGuiApplication::clipboard()->clear();
    QTest::mouseClick(w->compareCopy, Qt::LeftButton);
    QCOMPARE(QGuiApplication::clipboard()->text().toUtf8(), cli);
    QGuiApplication::clipboard()->clear();
    w->compareTable->setFocus();
    QTest::keySequence(w->compareTable, QKeySequence::Copy);
    QCOMPARE(QGuiApplication::clipboard()->text().toUtf8(), cli);
    QCOMPARE(boxes.texts, QStringList());
}

// From the plan window: its plan becomes a column, once; a changed plan is a second one. Four
// at most; "Angebot entfernen" takes the chosen column.
void TestCompareWindow::offersFromThePlanWindow() {
    windowcheck::BoxCatcher boxes;
    TPlanForm* plan = PlanFixture::Open();
    QVERIFY(plan->Open(QStringLiteral(VALTRIN_EXAMPLES "/baufinanzierung.json")));
    const PlanInput before = *plan->Input();
    plan->planCompare->trigger();
    auto* w = qobject_cast<TCompareForm*>(CompareWindow());
    QVERIFY(w && w->isVisible());
    QCOMPARE(w->Offers(), 1);
    QCOMPARE(w->compareTable->model()->columnCount(), 1);
    QCOMPARE(w->compareMessage->text(), QStringLiteral("Zum Vergleich ein zweites Angebot hinzufügen."));
    QVERIFY(!w->compareCopy->isEnabled());
    for (const QString& line : Grid(w->compareTable))
        QVERIFY2(!line.contains(QLatin1Char('*')), qPrintable(line));

    QVERIFY(w->compareAmountsNote->isHidden());

    // Asked again with the same plan, from either window: no second column, and the line says so.
    plan->planCompare->trigger();
    QCOMPARE(w->Offers(), 1);
    const QString already = QStringLiteral("Dieser Plan ist schon im Vergleich (Spalte „%1“).")
                                .arg(QString::fromStdString(before.name));
    QCOMPARE(w->compareMessage->text(), already);
    w->compareMessage->clear();
    QApplication::setActiveWindow(w);
    QTest::mouseClick(w->compareAddPlan, Qt::LeftButton);
    QCOMPARE(w->Offers(), 1);
    QCOMPARE(w->compareMessage->text(), already);
    // Another plan on screen is another offer.
    plan->InputEdit(PlanInputField::Principal)->setText(QStringLiteral("250.000,00"));
    plan->InputEdit(PlanInputField::Name)->setText(QStringLiteral("Mehr Darlehen"));
    QApplication::setActiveWindow(w);
    QVERIFY(w->compareAddPlan->isEnabled());
    QTest::mouseClick(w->compareAddPlan, Qt::LeftButton);
    QCOMPARE(w->Offers(), 2);
    QCOMPARE(w->compareTable->model()->headerData(1, Qt::Horizontal).toString(),
             QStringLiteral("Mehr Darlehen"));
    QVERIFY(w->compareCopy->isEnabled());
    // Two loan amounts: said above the table, and no payment marked as the better one.
    QVERIFY(w->compareAmountsNote->isVisible());
    QCOMPARE(w->compareAmountsNote->text(), QString::fromUtf8(kCompareAmountsDiffer));
    QVERIFY2(!Row(Grid(w->compareTable), QStringLiteral("Monatliche Rate")).contains(QLatin1Char('*')),
             qPrintable(Row(Grid(w->compareTable), QStringLiteral("Monatliche Rate"))));
    // Nothing of the plan window changed but what was typed there.
    QCOMPARE(plan->Input()->principal, Cents{25000000});
    QCOMPARE(plan->Input()->interest, before.interest);

    // Four at most.
    QVERIFY(w->AddFile(kOffer10));
    QVERIFY(w->AddFile(kOffer15));
    QCOMPARE(w->Offers(), 4);
    // Four offers and the amounts note still fit a 1024x768 screen with a window frame.
    QVERIFY2(
        w->minimumSizeHint().width() + 16 <= 1024 && w->minimumSizeHint().height() + 48 <= 768,
        qPrintable(
            QStringLiteral("%1x%2").arg(w->minimumSizeHint().width()).arg(w->minimumSizeHint().height())));
    QVERIFY(!w->compareAdd->isEnabled());
    QVERIFY(!w->compareAddPlan->isEnabled());
    QVERIFY(!w->AddFile(kOffer10));
    QCOMPARE(boxes.texts.size(), 1);
    QVERIFY2(boxes.texts.front().startsWith(QStringLiteral("Höchstens 4 Angebote")),
             qPrintable(boxes.texts.front()));

    // The chosen column goes.
    w->compareTable->setCurrentIndex(w->compareTable->model()->index(3, 1));
    QTest::mouseClick(w->compareRemove, Qt::LeftButton);
    QCOMPARE(w->Offers(), 3);
    QStringList heads;
    for (int c = 0; c < 3; ++c)
        heads << w->compareTable->model()->headerData(c, Qt::Horizontal).toString();
    QCOMPARE(heads, (QStringList{QString::fromStdString(before.name), QStringLiteral("offer-10"),
                                 QStringLiteral("Bank B")}));
    QVERIFY(w->compareAdd->isEnabled());
}

// A file that is no plan: the box names it, the comparison keeps its columns.
void TestCompareWindow::filesThatDoNotRead() {
    windowcheck::BoxCatcher boxes;
    TCompareForm* w = OpenCompare();
    QVERIFY(w->AddFile(kOffer10));
    const QString bad = Scratch(fx, QStringLiteral("kaputt.json"));
    QFile f(bad);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("{\"format\": \"valtrin-plan\", \"version\": 1, \"principal\": \"viel\"}");
    f.close();
    QVERIFY(!w->AddFile(bad));
    QVERIFY(!w->AddFile(Scratch(fx, QStringLiteral("fehlt.json"))));
    QCOMPARE(boxes.texts.size(), 2);
    QVERIFY2(boxes.texts[0].startsWith(QStringLiteral("kaputt.json: ")), qPrintable(boxes.texts[0]));
    QVERIFY2(boxes.texts[1].startsWith(QStringLiteral("fehlt.json: ")), qPrintable(boxes.texts[1]));
    QCOMPARE(w->Offers(), 1);
}

// The export: one A4 page with the table, the names and the horizon.
void TestCompareWindow::pdfPage() {
    windowcheck::BoxCatcher boxes;
    TCompareForm* w = OpenCompare();
    QVERIFY(w->AddFile(kOffer10));
    QVERIFY(!w->ExportFile(Scratch(fx, QStringLiteral("eins.pdf"))));
    QCOMPARE(boxes.texts.size(), 1);
    QVERIFY(w->AddFile(kOffer15));
    const QString pdf = Scratch(fx, QStringLiteral("vergleich.pdf"));
    QVERIFY(w->ExportFile(pdf));
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {pdf});
    if (!info.waitForFinished(20000) || info.exitCode() != 0)
        QSKIP("pdfinfo (poppler-utils) not available");
    QVERIFY(QString::fromUtf8(info.readAllStandardOutput())
                .contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n"))));
    auto pageText = [](const QString& file) {
        QProcess text;
        text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
        text.waitForFinished(20000);
        // The page's font joins "ff" into one glyph, which comes back as the ligature.
        return QString::fromUtf8(text.readAllStandardOutput()).replace(QChar(0xFB00), QStringLiteral("ff"));
    };
    const QString page = pageText(pdf);
    QVERIFY(!page.contains(QStringLiteral("Darlehensbeträge")));
    for (const char* expected :
         {"Angebotsvergleich", "offer-10", "Bank B", "Restschuld nach 10 Jahren", "154.018,95 €",
          "153.176,80 €", "Zahlungen bis dahin (mit Sondertilgungen)", "kürzeste Zinsbindung: 10 Jahre"})
        QVERIFY2(page.contains(QString::fromUtf8(expected)),
                 qPrintable(QString::fromUtf8(expected) + QStringLiteral(" not in:\n") + page));
    // A loan of another size: the note heads the page too.
    QVERIFY(w->AddFile(QStringLiteral(VALTRIN_CLI_FIXTURES "/small.json")));
    const QString mixed = Scratch(fx, QStringLiteral("gemischt.pdf"));
    QVERIFY(w->ExportFile(mixed));
    QVERIFY2(pageText(mixed).contains(QStringLiteral("Die Darlehensbeträge sind verschieden")),
             qPrintable(pageText(mixed)));
}

// Tab stops in reading order, every access key once, every control named; the main window's
// Extras items each with a key of their own.
void TestCompareWindow::keyboard() {
    TCompareForm* w = OpenCompare();
    QVERIFY(w->AddFile(kOffer10));
    QVERIFY(w->AddFile(kOffer15));
    QCOMPARE(windowcheck::TabStops(w->compareAdd),
             (QStringList{"compareAdd", "compareRemove", "compareHorizon", "compareTable", "compareCopy",
                          "compareExport", "compareClose"}));
    // With the plan window open, its button is a stop too.
    PlanFixture::Open();
    QApplication::setActiveWindow(w);
    QVERIFY(QTest::qWaitForWindowActive(w));
    QVERIFY(w->compareAddPlan->isEnabled());
    QCOMPARE(windowcheck::TabStops(w->compareAdd).mid(0, 3),
             (QStringList{"compareAdd", "compareAddPlan", "compareRemove"}));
    QCOMPARE(windowcheck::AccessKeyClashes(w), QStringList());
    QCOMPARE(windowcheck::NameFaults(w), QStringList());
    QCOMPARE(windowcheck::Spoken(w->compareHorizon), QStringLiteral("Gleicher Horizont (Jahre)"));

    // Alt+H reaches the horizon, Esc closes the window.
    QTest::keyClick(w, Qt::Key_H, Qt::AltModifier);
    QCOMPARE(QApplication::focusWidget(), w->compareHorizon);
    QTest::keyClick(w->compareHorizon, Qt::Key_Escape);
    QVERIFY(!w->isVisible());

    QStringList extras;
    for (QAction* a : MainForm->Extras1->actions())
        if (!a->isSeparator())
            extras << a->text();
    QVERIFY(extras.contains(QStringLiteral("Angebote &vergleichen...")));
    QStringList keys;
    for (const QString& t : extras)
        if (const qsizetype at = t.indexOf(QLatin1Char('&')); at >= 0)
            keys << t.mid(at + 1, 1).toLower();
    QCOMPARE(QSet<QString>(keys.begin(), keys.end()).size(), keys.size());
}

void TestCompareWindow::screenshots() {
    const QString dir = qEnvironmentVariable("VALTRIN_PLAN_SHOTS");
    if (dir.isEmpty())
        QSKIP("VALTRIN_PLAN_SHOTS not set");
    TCompareForm* w = OpenCompare();
    QVERIFY(w->AddFile(kOffer10));
    QVERIFY(w->AddFile(kOffer15));
    QVERIFY(w->AddFile(QStringLiteral(VALTRIN_EXAMPLES "/baufinanzierung.json")));
    QTest::qWait(50);
    qInfo() << "minimum" << w->minimumSizeHint() << "size" << w->size();
    w->grab().save(dir + QStringLiteral("/compare.png"));
    QVERIFY(w->ExportFile(dir + QStringLiteral("/compare.pdf")));
}

// Every window of the family keeps the folder of its last file dialog in its own section: the
// compare window's next dialog opens there, also in the next run; the plan window's too, while
// no file is open in it; with one open, beside that file.
void TestCompareWindow::dialogsOpenWhereAFileWasLastChosen() {
    const QString offers = QFileInfo(kOffer10).absolutePath();
    QDir(fx.dir->path()).mkdir(QStringLiteral("pdf"));
    const QString pdfFolder = QDir(fx.dir->filePath(QStringLiteral("pdf"))).absolutePath();

    TCompareForm* w = OpenCompare();
    QVERIFY(w);
    FolderOfNextDialog(kOffer10);
    QTest::mouseClick(w->compareAdd, Qt::LeftButton);
    QTRY_COMPARE(w->Offers(), 1);
    auto again = FolderOfNextDialog();
    QTest::mouseClick(w->compareAdd, Qt::LeftButton);
    QCOMPARE(*again, offers);
    QVERIFY(w->close());
    QVERIFY2(
        Section(fx.IniFilePath(), "Angebotsvergleich").contains(QStringLiteral("Ordner=") + offers + '\n'),
        qPrintable(Section(fx.IniFilePath(), "Angebotsvergleich")));

    TPlanForm* plan = PlanFixture::Open();
    QVERIFY(plan);
    // A new plan, typed in: no file is open.
    plan->InputEdit(PlanInputField::Principal)->setText(QStringLiteral("200.000,00"));
    plan->InputEdit(PlanInputField::Interest)->setText(QStringLiteral("3,5"));
    plan->planByRepayment->setChecked(true);
    plan->InputEdit(PlanInputField::Repayment)->setText(QStringLiteral("2"));
    QVERIFY2(plan->Input(), qPrintable(plan->Problem()));
    auto exported = FolderOfNextDialog(pdfFolder + QStringLiteral("/plan.pdf"));
    plan->exportAction->trigger();
    QTRY_VERIFY(QFile::exists(pdfFolder + QStringLiteral("/plan.pdf")));
    auto next = FolderOfNextDialog();
    plan->exportAction->trigger();
    QCOMPARE(*next, pdfFolder);
    plan->SavePlace();
    QVERIFY2(
        Section(fx.IniFilePath(), "Finanzierungsplan").contains(QStringLiteral("Ordner=") + pdfFolder + '\n'),
        qPrintable(Section(fx.IniFilePath(), "Finanzierungsplan")));
    QVERIFY(plan->Open(kOffer15));
    auto saveAs = FolderOfNextDialog();
    plan->saveAsAction->trigger();
    QCOMPARE(*saveAs, offers);
}

QTEST_MAIN(TestCompareWindow)
#include "tst_comparewindow.moc"
