// The repayment schedule window, driven through the main window's buttons.
#include "scheduletest.h"

#include <QClipboard>
#include <QHeaderView>
#include <QMessageBox>
#include <QScreen>
#include <QScrollBar>

namespace {

// One expected grid text. Row 0 is the header and row 1 the first month; column 0 holds the label.
struct CellText {
    int row;
    int column;
    QString text;
};
using Cells = QList<CellText>;

// Columns 3 to 7 of one month row.
Cells Parts(int row, const QStringList& texts) {
    Cells cells;
    // The first text belongs to column 3, so five texts fill interest, repayment, their two
    // running sums and the remaining debt.
    for (int c = 0; c < texts.size(); ++c)
        cells << CellText{row, c + 3, texts[c]};
    return cells;
}

// Asks the window for its own focus child rather than the application for the active one, so the
// answer does not depend on which window is active.
QWidget* FocusOf(QWidget* window) {
    return window->focusWidget();
}

} // namespace

// QTest needs the metatype to carry `Cells` through addColumn and QFETCH. The macro has to stand
// at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(Cells)

class TestTableUnit : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { GuiFixture::InitProgram(); }
    void init() {
        fixture.Start();
        // One test object serves all tests, so messages from the test before would otherwise still
        // be in the list.
        infos.clear();
        // Collects the information texts instead of showing a message box, which would wait for
        // somebody to close it.
        valtrin::SetInfoPresenter([this](const QString& text) { infos << text; });
    }
    void cleanup() {
        // An empty function brings the real box back and drops the lambda that holds `this`.
        valtrin::SetInfoPresenter({});
        fixture.Stop();
    }

    void schedule_data();
    void schedule();
    void labels_data();
    void labels();
    void halfGivenStart_data();
    void halfGivenStart();
    void tableButton_data();
    void tableButton();
    void copy();
    void separatorOption();
    void failedFill_data();
    void failedFill();
    void failedFillShowsOneBox();
    void refillOnActivation();
    void inputsChangedBeforeActivation();
    void window();
    void keys();

private:
    GuiFixture fixture;
    // Texts passed to the information presenter since the last init(), in order.
    QStringList infos;
};

// ---------------------------------------------------------------------------------------------
// Figures

void TestTableUnit::schedule_data() {
    // The index set in RadioGroup1: 1 is a given term, 2 a given payment and 3 the term query.
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("interest");
    QTest::addColumn<QString>("rate");
    QTest::addColumn<QString>("term");
    // Number of month rows expected, without the header and the empty last row.
    QTest::addColumn<int>("months");
    QTest::addColumn<Cells>("cells");

    // clang-format off
    const Cells base = Cells{{1, 1, "100000,00"}, {1, 2, "500,00"}, {431, 2, "500,00"}} +
                       Parts(1, {"416,67", "83,33", "416,67", "83,33", "99916,67"}) +
                       Parts(2, {"416,32", "83,68", "832,99", "167,01", "99832,99"}) +
                       Parts(431, {"1,90", "498,10", "115458,84", "100041,16", "-41,16"});
    // The payment is 100000 * (5 + 1) % / 12 = 500,00. The first interest is 100000 * 5 % / 12 =
    // 416,67, which leaves 83,33 as repayment and 99916,67 as debt. The last payment is not cut to
    // the remaining debt: 431 * 500 = 215500 = 115458,84 + 100041,16, so the table ends at -41,16.
    QTest::newRow("100000 at 5+1") << 0 << "100000" << "5" << "1" << "" << 431 << base;
    // The fill reads the rate the calculation wrote into Edit3.
    QTest::newRow("term 25 years") << 1 << "100000" << "5" << "" << "25" << 300
                                   << Cells{{1, 2, "584,60"}, {300, 5, "75374,07"}, {300, 7, "-5,93"}};
    // 500 a month is 6000 a year, or 6 % of the amount. Less 5 % interest that is a repayment rate
    // of 1 %, so the table must equal the one above.
    QTest::newRow("payment 500") << 2 << "100000" << "5" << "" << "500" << 431 << base;
    // Beyond the term entered: the table runs to the end of the loan.
    QTest::newRow("term query runs to payoff") << 3 << "100000" << "5" << "1" << "10" << 431 << base;
    // No interest in any row.
    Cells noInterest{{12, 7, ",00"}};
    // Zero is written ",00", without a digit before the comma. Both the monthly interest and its
    // running sum must stay zero.
    for (int r = 1; r <= 12; ++r)
        noInterest << CellText{r, 3, ",00"} << CellText{r, 5, ",00"};
    // 1200 * 100 % / 12 = 100,00, so the twelfth payment brings the debt to exactly zero and no
    // row 13 may follow.
    QTest::newRow("no interest, exact payoff") << 0 << "1200" << "0" << "100" << "" << 12 << noInterest;
    // 1000 / 12 is rounded to 83,33. Twelve payments make 999,96 and leave 0,04, so a thirteenth
    // full payment follows: 13 * 83,33 = 1083,29, and the debt ends at -83,29.
    QTest::newRow("no interest, overpaid last month")
        << 0 << "1000" << "0" << "100" << "" << 13
        << Cells{{1, 2, "83,33"}, {13, 2, "83,33"}, {13, 6, "1083,29"}, {13, 7, "-83,29"}};
    // 89 payments repay it exactly; the remainder of about 1E-11 left then is no 90th row.
    QTest::newRow("payment 1698,81 at 0 %, exact payoff")
        << 2 << "151194,09" << "0" << "" << "1698,81" << 89
        << Cells{{1, 2, "1698,81"}, {89, 5, ",00"}, {89, 6, "151194,09"}, {89, 7, ",00"}};
    // clang-format on
}

void TestTableUnit::schedule() {
    QFETCH(int, mode);
    QFETCH(QString, amount);
    QFETCH(QString, interest);
    QFETCH(QString, rate);
    QFETCH(QString, term);
    QFETCH(int, months);
    QFETCH(Cells, cells);

    Calculate(mode, amount, interest, rate, term);
    // Edit5 holds the payment, and the table button opens nothing while it is empty. Checking it
    // first tells a failed calculation from a failed table.
    QVERIFY(!MainForm->Edit5->text().isEmpty());
    QVERIFY(PressTable());
    QVERIFY(fixture.errors.isEmpty());

    // The grid counts the header, the months and one empty row at the end; the model's rowCount()
    // leaves out the header.
    QCOMPARE(GridRows(), months + 2);
    QCOMPARE(TableForm->Schedule()->rowCount(), months + 1);
    for (const CellText& c : cells)
        QCOMPARE(Cell(c.row, c.column), c.text);
    for (int r = 1; r <= months; ++r) {
        // Column 1 repeats the original amount in each month. The falling debt is in column 7.
        QCOMPARE(Cell(r, 1), Cell(1, 1));
        QCOMPARE(Cell(r, 2), MainForm->Edit5->text());
    }
    // The extra row after the last month has no text in any of its eight columns.
    for (int c = 0; c < 8; ++c)
        QCOMPARE(Cell(months + 1, c), QString());
    // The last interest sum is the calculation's (the term query shows the term's own).
    if (mode != 3)
        QCOMPARE(Cell(months, 5), MainForm->Edit7->text());
}

void TestTableUnit::labels_data() {
    // Whether a start is claimed; month and year are passed to SetStart either way.
    QTest::addColumn<bool>("given");
    QTest::addColumn<QString>("month");
    QTest::addColumn<QString>("year");
    // Whether Menu1Monate is triggered before the calculation.
    QTest::addColumn<bool>("inMonths");
    QTest::addColumn<QString>("header");
    QTest::addColumn<QStringList>("labels"); // rows 1, 2, 12, 13

    // clang-format off
    const QStringList nov{"11 - 2004", "12 - 2004", "10 - 2005", "11 - 2005"};
    QTest::newRow("start 11/2004, years") << true << "11" << "2004" << false << "Mo - Jahr" << nov;
    QTest::newRow("start 11/2004, months") << true << "11" << "2004" << true << "Mo - Jahr" << nov;
    // Row r is r - 1 months after the start, so a December start has to move into the next year at
    // row 2 already.
    QTest::newRow("start 12/2004") << true << "12" << "2004" << false << "Mo - Jahr"
                                   << QStringList{"12 - 2004", "01 - 2005", "11 - 2005", "12 - 2005"};
    // The month is read as a number and written with two digits, so "3" becomes "03".
    QTest::newRow("start typed as 3") << true << "3" << "2020" << false << "Mo - Jahr"
                                      << QStringList{"03 - 2020", "04 - 2020", "02 - 2021", "03 - 2021"};
    // Without a start the years count from 0: row 12 is still "12 - 0" and row 13 begins year 1.
    QTest::newRow("none, years") << false << "" << "" << false << "Mo - Jahr"
                                 << QStringList{"01 - 0", "02 - 0", "12 - 0", "01 - 1"};
    // Plain month numbers appear only without a start; the row "start 11/2004, months" keeps
    // calendar labels in the same setting.
    QTest::newRow("none, months") << false << "" << "" << true << "Monat" << QStringList{"1", "2", "12", "13"};
    // Only the close box can leave such starts; they are used unchecked.
    QTest::newRow("month above 12") << true << "13" << "2004" << false << "Mo - Jahr"
                                    << QStringList{"01 - 2005", "02 - 2005", "12 - 2005", "01 - 2006"};
    // Month 0 is printed as it stands and not turned into December of the year before. The next
    // row goes on with 01 of the same year.
    QTest::newRow("month 0") << true << "0" << "2004" << false << "Mo - Jahr"
                             << QStringList{"00 - 2004", "01 - 2004", "11 - 2004", "12 - 2004"};
    // clang-format on
}

void TestTableUnit::labels() {
    QFETCH(bool, given);
    QFETCH(QString, month);
    QFETCH(QString, year);
    QFETCH(bool, inMonths);
    QFETCH(QString, header);
    QFETCH(QStringList, labels);

    if (inMonths)
        MainForm->Menu1Monate->trigger();
    Calculate(0, "1000", "0", "100");
    SetStart(given, month, year);
    QVERIFY(PressTable());
    // 1000 at 83,33 a month takes 13 payments; the header and the empty last row make 15.
    QCOMPARE(GridRows(), 15);
    // The header text is checked twice, through the helper and directly in the model.
    QCOMPARE(Cell(0, 0), header);
    QCOMPARE(TableForm->Schedule()->headerData(0, Qt::Horizontal).toString(), header);
    // Rows 1 and 2 show the start and the first step, rows 12 and 13 the change after a full year.
    const int rows[] = {1, 2, 12, 13};
    for (int i = 0; i < 4; ++i)
        QCOMPARE(Cell(rows[i], 0), labels[i]);
}

// ---------------------------------------------------------------------------------------------
// The "&Tabelle" command

void TestTableUnit::halfGivenStart_data() {
    QTest::addColumn<QString>("month");
    QTest::addColumn<QString>("year");
    // Without a calculation Edit5 stays empty and the button opens no window, yet the half-given
    // start must still be reset.
    QTest::addColumn<bool>("calculated");
    // clang-format off
    QTest::newRow("month without year") << "05" << "" << true;
    QTest::newRow("year without month") << "" << "2010" << true;
    QTest::newRow("repaired also when nothing opens") << "05" << "" << false;
    // clang-format on
}

void TestTableUnit::halfGivenStart() {
    QFETCH(QString, month);
    QFETCH(QString, year);
    QFETCH(bool, calculated);

    if (calculated)
        Calculate(0, "1000", "0", "100");
    SetStart(true, month, year);
    // The return value tells whether the window opened, so it has to match `calculated` in both
    // directions.
    QCOMPARE(PressTable(), calculated);
    // Both boxes must be empty, including the one that was filled, and the menu pair must have
    // switched back to no start.
    QCOMPARE(DatForm->ComboBox1->currentText(), QString());
    QCOMPARE(DatForm->ComboBox2->currentText(), QString());
    QVERIFY(!MainForm->Menu1mTbeginn->isChecked());
    QVERIFY(MainForm->Menu1oTbeginn->isChecked());
    // Repaired before the fill: the rows carry the labels of a schedule without a start.
    if (calculated)
        QCOMPARE(Cell(1, 0), QString("01 - 0"));
}

void TestTableUnit::tableButton_data() {
    QTest::addColumn<int>("mode");
    // The table opens when Edit1, Edit2, Edit3 and Edit5 are filled. The mode only decides which
    // empty field gets the focus otherwise.
    QTest::addColumn<QStringList>("edits"); // Edit1 to Edit5
    QTest::addColumn<QString>("result");    // "open", the field that gets the focus, or "" for nothing

    // clang-format off
    QTest::newRow("calculated") << 0 << QStringList{"1000", "0", "100", "", "83,33"} << "open";
    // Every input is there but Edit5 is empty: no window opens, no field is to blame, and the
    // focus stays where it was.
    QTest::newRow("all inputs, no calculation") << 0 << QStringList{"1000", "0", "100", "", ""} << "";
    // A single blank is not an empty text, so Edit2 does not draw the focus here.
    QTest::newRow("blanks count as filled") << 0 << QStringList{"1000", " ", "100", "", ""} << "";
    QTest::newRow("first empty of Edit1..3") << 0 << QStringList{"", "0", "", "", ""} << "Edit1";
    QTest::newRow("Edit2 empty") << 0 << QStringList{"1000", "", "100", "", ""} << "Edit2";
    // A payment in Edit5 alone is not enough; the empty Edit3 still keeps the window shut.
    QTest::newRow("payment shown but Edit3 empty") << 0 << QStringList{"1000", "0", "", "", "83,33"} << "Edit3";
    QTest::newRow("term query looks at Edit3") << 3 << QStringList{"1000", "0", "", "", ""} << "Edit3";
    // Edit3 is empty as well, but with a given term it is a result. The focus goes to Edit4, the
    // field the user fills in.
    QTest::newRow("given term, Edit4 empty") << 1 << QStringList{"1000", "0", "", "", ""} << "Edit4";
    // Edit1 comes before Edit4 when both are empty.
    QTest::newRow("given term, Edit1 empty too") << 1 << QStringList{"", "0", "", "", ""} << "Edit1";
    QTest::newRow("given payment, Edit4 empty") << 2 << QStringList{"1000", "0", "", "", ""} << "Edit4";
    QTest::newRow("given term, inputs but no calculation") << 1 << QStringList{"1000", "0", "", "10", ""} << "";
    // Edit4 is not needed for the table itself, so emptying it after the calculation does not stop
    // the window.
    QTest::newRow("given term, Edit4 emptied after calculation")
        << 1 << QStringList{"1000", "0", "100", "", "83,33"} << "open";
    // clang-format on
}

void TestTableUnit::tableButton() {
    QFETCH(int, mode);
    QFETCH(QStringList, edits);
    QFETCH(QString, result);

    // The fields are filled directly, without Calculate, to reach combinations a calculation would
    // not leave behind. The texts come after the mode, so switching it cannot change them.
    MainForm->RadioGroup1->setItemIndex(mode);
    QLineEdit* fields[] = {MainForm->Edit1, MainForm->Edit2, MainForm->Edit3, MainForm->Edit4,
                           MainForm->Edit5};
    for (int i = 0; i < 5; ++i)
        fields[i]->setText(edits[i]);
    // A known place for the focus that no row names as a result: if it is still here afterwards,
    // the button moved nothing.
    MainForm->CalcButton->setFocus();

    QCOMPARE(PressTable(), result == "open");
    QVERIFY(fixture.errors.isEmpty());
    // With the window opened there is no field to point to, so the focus in the main window is not
    // checked.
    if (result == "open")
        return;
    const QString focus = result.isEmpty() ? QString("CalcButton") : result;
    QCOMPARE(FocusOf(MainForm)->objectName(), focus);
}

// ---------------------------------------------------------------------------------------------
// Copy

void TestTableUnit::copy() {
    // 1200 * 600 % / 12 = 600,00 a month, so two rows repay the loan and the whole text stays
    // short enough to compare.
    Calculate(0, "1200", "0", "600");
    QVERIFY(PressTable([] { TableForm->CopyButton->click(); }));
    // Every cell is followed by a tab, the last one of a line too, and every line ends in CR LF.
    // The empty last row is copied as well, as eight tabs.
    const QString expected =
        "Mo - Jahr\tBetrag\tRate\tZins\tTilgung\tZinssumme\tTilgungssum.\tRestschuld\t\r\n"
        "01 - 0\t1200,00\t600,00\t,00\t600,00\t,00\t600,00\t600,00\t\r\n"
        "02 - 0\t1200,00\t600,00\t,00\t600,00\t,00\t1200,00\t,00\t\r\n"
        "\t\t\t\t\t\t\t\t\r\n";
    QCOMPARE(QGuiApplication::clipboard()->text(), expected);
    // Comparing the whole list also proves that the message came exactly once.
    QCOMPARE(infos, QStringList{"Der Tabelleninhalt wurde in die Zwischenablage kopiert"});
}

void TestTableUnit::separatorOption() {
    Calculate(0, "100000", "5", "1");
    QVERIFY(PressTable());
    QCOMPARE(Cell(1, 1), QString("100000,00"));
    QCOMPARE(Cell(431, 5), QString("115458,84"));
    // The option shows in the next table opened, without a new calculation.
    MainForm->Menu1mTzeichen->trigger();
    QVERIFY(PressTable());
    QCOMPARE(Cell(1, 1), QString("100.000,00"));
    QCOMPARE(Cell(1, 7), QString("99.916,67"));
    QCOMPARE(Cell(431, 5), QString("115.458,84"));
    QCOMPARE(Cell(431, 6), QString("100.041,16"));
    // Below a thousand no dot appears, and the sign stays directly before the digits.
    QCOMPARE(Cell(431, 7), QString("-41,16"));
}

// ---------------------------------------------------------------------------------------------
// Failures: the window stays open with the previous table

void TestTableUnit::failedFill_data() {
    QTest::addColumn<QStringList>("inputs"); // Edit1 to Edit3
    // An empty list leaves the start alone, so the amount, interest and rate are the only cause of
    // the failure.
    QTest::addColumn<QStringList>("start");  // month and year of a claimed start, or none
    QTest::addColumn<QString>("error");

    // clang-format off
    QTest::newRow("amount not a number") << QStringList{"12x", "0", "600"} << QStringList{}
                                         << "'12x' is not a valid floating point value.";
    // Only the amount loses its dots.
    QTest::newRow("rate with a dot") << QStringList{"1.200", "0", "6.00"} << QStringList{}
                                     << "'6.00' is not a valid floating point value.";
    QTest::newRow("start year not a number") << QStringList{"1200", "0", "600"} << QStringList{"05", "20x4"}
                                             << "'20x4' is not a valid integer value.";
    // Both texts are wrong and only the month is reported: the fill reads the month first, while
    // the dialog's check reads the year first.
    QTest::newRow("start month read first") << QStringList{"1200", "0", "600"} << QStringList{"x", "20x4"}
                                            << "'x' is not a valid integer value.";
    QTest::newRow("payment overflows") << QStringList{"1E300", "5", "1"} << QStringList{}
                                       << "Invalid floating point operation.";
    // Counting passes, then a balance of almost 1E17 has too many cents.
    QTest::newRow("cents out of range") << QStringList{"1E17", "0", "12"} << QStringList{}
                                        << "Invalid floating point operation.";
    // 1200 at 5 % costs 5,00 interest a month and the payment is also 5,00, so the debt would
    // never fall.
    QTest::newRow("repayment zero") << QStringList{"1200", "5", "0"} << QStringList{}
                                    << "Die Tilgung reicht nicht aus, um das Darlehen zurückzuzahlen.";
    // 5 - 5 gives a payment of 0, less than the monthly interest of 5,00.
    QTest::newRow("interest eats the payment") << QStringList{"1200", "5", "-5"} << QStringList{}
                                               << "Die Tilgung reicht nicht aus, um das Darlehen zurückzuzahlen.";
    // 100000 * 0,001 % / 12 is rounded to 0,08 a month, which would take 1250000 months, far above
    // the limit.
    QTest::newRow("over 100000 months") << QStringList{"100000", "0", "0,001"} << QStringList{}
                                        << "Der Tilgungsverlauf hätte mehr als 100.000 Monate.";
    // clang-format on
}

void TestTableUnit::failedFill() {
    QFETCH(QStringList, inputs);
    QFETCH(QStringList, start);
    QFETCH(QString, error);

    // A good two-month table comes first, so there is something a failed fill could damage.
    Calculate(0, "1200", "0", "600");
    QVERIFY(PressTable());
    // The clipboard text covers the header and all cells, so one comparison later notices any
    // change in the table.
    const QString before = QString::fromStdString(TableForm->Schedule()->Table().ClipboardText());

    // Edit5 keeps its text while the inputs are edited afterwards.
    MainForm->Edit1->setText(inputs[0]);
    MainForm->Edit2->setText(inputs[1]);
    MainForm->Edit3->setText(inputs[2]);
    if (!start.isEmpty())
        SetStart(true, start[0], start[1]);
    QWidget* focus = nullptr;
    // PressTable must return true although the fill fails: the window opens all the same.
    QVERIFY(PressTable([&] { focus = FocusOf(TableForm); }));
    // Exactly one entry: showing and activating the window must not report the same failure twice.
    QCOMPARE(fixture.errors, QStringList{error});
    // The grid gets the focus even though no new table was built.
    QCOMPARE(focus, TableForm->StringGrid1);
    QCOMPARE(QString::fromStdString(TableForm->Schedule()->Table().ClipboardText()), before);
}

void TestTableUnit::failedFillShowsOneBox() {
    Calculate(0, "1200", "0", "600");
    // At 0 % interest a rate of 0 means no payment at all, so the fill fails. Edit5 still holds
    // the old payment, which lets the window open.
    MainForm->Edit3->setText("0");
    valtrin::SetErrorPresenter({}); // the real box

    // Closes every error box, then the window once it has been quiet for a while.
    int boxes = 0;
    // Timer ticks since the last box with only the window on top. At 10 ms each, the window is
    // closed on the 31st, after about 0.3 s, which leaves time for a second box to appear.
    int quiet = 0;
    // A timer also fires in the event loops of modal windows, so it can act while the click below
    // has not returned yet.
    QTimer driver;
    connect(&driver, &QTimer::timeout, [&] {
        QWidget* w = QApplication::activeModalWidget();
        if (auto* box = qobject_cast<QMessageBox*>(w)) {
            ++boxes;
            quiet = 0;
            // Closing a box activates the window again, and that may fill the table again. Should
            // each fill bring a new box, the limit of five ends the test instead of letting it
            // hang.
            if (boxes < 5) {
                CloseBoxOverTable(box);
            } else { // a loop of boxes: give up
                box->close();
                TableForm->close();
            }
        } else if (w == TableForm && ++quiet > 30) {
            TableForm->close();
        }
    });
    // Has to run before the click, which returns only after the driver has closed the window.
    driver.start(10);
    MainForm->TableButton->click();
    driver.stop();
    QCOMPARE(boxes, 1);
}

void TestTableUnit::refillOnActivation() {
    Calculate(0, "100000", "5", "1");
    valtrin::SetInfoPresenter({}); // the real box: its closing activates the window again

    QString caption, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    bool refilled = false, amountChanged = false;
    // The two start values differ, so the comparison at the end cannot pass if the lambda never
    // ran.
    int scrollBefore = -1, scrollAfter = -2;
    QModelIndexList selectedBefore, selectedAfter;

    QVERIFY(PressTable([&] {
        ScheduleGrid* grid = TableForm->StringGrid1;
        ScheduleModel* model = TableForm->Schedule();
        // Rows 100 to 105 in columns 2 to 4 are 6 * 3 = 18 cells, the number checked below.
        grid->selectionModel()->select(QItemSelection(model->index(100, 2), model->index(105, 4)),
                                       QItemSelectionModel::ClearAndSelect);
        grid->verticalScrollBar()->setValue(200);
        // Read back instead of assuming 200, since a scroll bar limits values to its range.
        scrollBefore = grid->verticalScrollBar()->value();
        selectedBefore = grid->selectionModel()->selectedIndexes();

        // The fill moves the focus to the grid: that shows it ran.
        TableForm->CloseButton->setFocus();
        {
            // The block ends this watcher before the second one is set up for the next box.
            NextModal box([&](QWidget* w) {
                if (auto* b = qobject_cast<QMessageBox*>(w)) {
                    caption = b->windowTitle();
                    text = b->text();
                    icon = b->icon();
                    buttons = b->standardButtons();
                }
                CloseBoxOverTable(w);
            });
            TableForm->CopyButton->click();
            // The activation may arrive only after click() has returned, so the test waits for the
            // focus to reach the grid, for two seconds at most.
            refilled = QTest::qWaitFor([grid] { return TableForm->focusWidget() == grid; }, 2000);
        }
        // Read only after the refill is proven; before it, an unchanged position would say
        // nothing.
        scrollAfter = grid->verticalScrollBar()->value();
        selectedAfter = grid->selectionModel()->selectedIndexes();

        // The main window is blocked, so only a test can change an input meanwhile:
        // the table after the confirmation comes from the texts of that moment.
        NextModal box([](QWidget* w) {
            // Changed while the box is still open, so the new amount is in place when closing it
            // activates the window.
            MainForm->Edit1->setText("200000");
            CloseBoxOverTable(w);
        });
        TableForm->CopyButton->click();
        // The first cell of the amount column is enough: it shows the original amount and changes
        // only through a new fill.
        amountChanged = QTest::qWaitFor([] { return Cell(1, 1) == "200000,00"; }, 2000);
    }));

    QCOMPARE(caption, QString("Information"));
    QCOMPARE(text, QString("Der Tabelleninhalt wurde in die Zwischenablage kopiert"));
    QCOMPARE(icon, QMessageBox::Information);
    QCOMPARE(buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QVERIFY(refilled);
    QCOMPARE(scrollAfter, scrollBefore);
    QCOMPARE(selectedAfter.size(), 18);
    // Compares the indexes themselves, so the same cells must be selected, not merely as many.
    QCOMPARE(selectedAfter, selectedBefore);
    QVERIFY(amountChanged);
}

// The table built when the window is shown stands only while the inputs stay as they were: texts
// that change before the first activation give that activation's table.
void TestTableUnit::inputsChangedBeforeActivation() {
    Calculate(0, "100000", "5", "1");
    // Counts how often the window asks for its inputs.
    int reads = 0;
    TableForm->SetInputSource([&reads] {
        valtrin::ScheduleInputs in = MainForm->CurrentScheduleInputs();
        // The first read gets the real inputs and every later one the doubled amount, as if Edit1
        // had changed between showing and activation.
        if (++reads > 1)
            in.amount = "200000";
        return in;
    });
    QString first;
    QVERIFY(PressTable([&first] { first = Cell(1, 1); }));
    // With a single read the changed amount would never have been handed out, and the test would
    // show nothing about the activation.
    QVERIFY(reads >= 2);
    QCOMPARE(first, QString("200000,00"));
}

// ---------------------------------------------------------------------------------------------
// Window and keys

void TestTableUnit::window() {
    // 431 months are far more than the grid can show at once, which the scrolling below needs.
    Calculate(0, "100000", "5", "1");
    QPoint pos;
    int topRow = -1, fixedTopRow = -2;
    QRect fixedColumn;
    bool headerShown = false, fixedShown = false;
    QVERIFY(PressTable([&] {
        pos = TableForm->pos();
        ScheduleGrid* grid = TableForm->StringGrid1;
        grid->scrollToBottom();
        // Lets pending layout and scroll events finish, so the positions read next are the final
        // ones.
        QApplication::processEvents();
        topRow = grid->rowAt(0);
        // The label column is a view of its own laid over the grid. Its top row is read separately
        // to show that both scroll together.
        fixedTopRow = grid->FixedColumn()->rowAt(0);
        fixedColumn = grid->FixedColumn()->geometry();
        headerShown = grid->horizontalHeader()->isVisible();
        fixedShown = grid->FixedColumn()->isVisible();
    }));

    QCOMPARE(TableForm->windowTitle(), QString("Valtrin - Tilgungsverlauf"));
    // Equal minimum and maximum sizes make the window impossible to resize.
    QCOMPARE(TableForm->minimumSize(), QSize(627, 307));
    QCOMPARE(TableForm->maximumSize(), QSize(627, 307));
    const QRect desk = TableForm->screen()->availableGeometry();
    // Centred on the free area of the screen, without task bars and the like, and not over the
    // main window.
    QCOMPARE(pos, QPoint(desk.x() + (desk.width() - TableForm->frameGeometry().width()) / 2,
                         desk.y() + (desk.height() - TableForm->frameGeometry().height()) / 2));

    ScheduleGrid* grid = TableForm->StringGrid1;
    QCOMPARE(grid->geometry(), QRect(3, 8, 620, 250));
    QCOMPARE(TableForm->CloseButton->geometry(), QRect(265, 272, 97, 25));
    QCOMPARE(TableForm->CopyButton->geometry(), QRect(512, 272, 99, 25));
    // Eight columns of 74 pixels take 592 of the grid's 620 and leave 28 for the frame and the
    // scroll bar.
    for (int c = 0; c < 8; ++c)
        QCOMPARE(grid->columnWidth(c), 74);
    QCOMPARE(grid->rowHeight(0), 18);
    QCOMPARE(grid->horizontalHeader()->height(), 18);

    // Scrolled to the end, the header row and the label column are still in place and
    // the label column shows the same rows as the rest.
    QVERIFY(topRow > 400);
    QCOMPARE(fixedTopRow, topRow);
    QVERIFY(headerShown && fixedShown);
    // The overlay starts at the inner edge of the frame and spans the header's height plus the
    // viewport's, so it covers the label column's header too.
    QCOMPARE(fixedColumn, QRect(grid->frameWidth(), grid->frameWidth(), 74,
                                grid->viewport()->height() + grid->horizontalHeader()->height()));
    // The label column must stay out of any selection.
    QVERIFY(!(TableForm->Schedule()->flags(TableForm->Schedule()->index(0, 0)) & Qt::ItemIsSelectable));
}

void TestTableUnit::keys() {
    Calculate(0, "1200", "0", "600");
    QStringList order;
    bool closedByEsc = false;
    QVERIFY(PressTable([&] {
        // Tab leaves the grid also from a current cell.
        TableForm->StringGrid1->setCurrentIndex(TableForm->Schedule()->index(0, 1));
        // Four names for three controls: the last shows that Tab wraps back to the grid. Each name
        // is taken before the key is sent.
        for (int i = 0; i < 4; ++i) {
            order << FocusOf(TableForm)->objectName();
            QTest::keyClick(FocusOf(TableForm), Qt::Key_Tab);
        }
        // Escape closes this window, unlike the start-of-repayment dialog, which stays open.
        QTest::keyClick(FocusOf(TableForm), Qt::Key_Escape);
        closedByEsc = !TableForm->isVisible();
    }));
    QCOMPARE(order, (QStringList{"StringGrid1", "CloseButton", "CopyButton", "StringGrid1"}));
    QVERIFY(closedByEsc);

    // Enter in the grid presses "OK", the default button.
    bool closedByEnter = false;
    // The window is opened a second time without a new calculation, as Edit5 still holds the
    // payment.
    QVERIFY(PressTable([&] {
        QTest::keyClick(TableForm->StringGrid1, Qt::Key_Return);
        // Read inside the lambda, so that only the key press can have closed the window.
        closedByEnter = !TableForm->isVisible();
    }));
    QVERIFY(closedByEnter);
}

// Supplies main() with the application object and runs the private slots as tests. The moc include
// after it is needed because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TestTableUnit)
#include "tst_tableunit.moc"
