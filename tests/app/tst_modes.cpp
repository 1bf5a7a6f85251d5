// The term and payment modes, the input mask, the term unit and the reset.
#include "common/guitest.h"

#include "schedule/datunit.h"

#include <QComboBox>
#include <QRadioButton>

// Types into the main form, runs the calculation and compares the fields afterwards. The four
// modes differ in what Edit4 means and in who supplies Edit3: mode 0 takes the rate without a
// term, mode 1 searches the rate for a term, mode 2 derives it from a monthly payment, and mode 3
// reports the state after a given term. Picking a mode clears fields and moves the focus, so the
// tests choose the mode first and fill in afterwards. Cleanup demands an empty error list, so the
// rejection tests also show that bad input is refused without a recorded message.
class TestModes : public QObject {
    Q_OBJECT
    GuiFixture fx;

    // Asks the window, not the application, so the answer holds even while the window is not the
    // active one.
    QWidget* Focus() const { return MainForm->focusWidget(); }
    // setText also works on disabled fields, which matters for Edit3 in modes 1 and 2. An empty
    // string wipes what was there.
    void Fill(const QString& e1, const QString& e2, const QString& e3, const QString& e4) {
        MainForm->Edit1->setText(e1);
        MainForm->Edit2->setText(e2);
        MainForm->Edit3->setText(e3);
        MainForm->Edit4->setText(e4);
    }
    QLineEdit* Edit(int i) const { return MainForm->findChild<QLineEdit*>(QStringLiteral("Edit%1").arg(i)); }

private slots:
    void initTestCase() { GuiFixture::InitProgram(); }
    void init() { fx.Start(); }
    void cleanup() {
        // The error list is left out of account when the row has already failed, so that one fault
        // is not reported twice.
        QVERIFY2(fx.errors.isEmpty() || QTest::currentTestFailed(), qPrintable(fx.errors.join('|')));
        fx.Stop();
    }

    // The same term in both units must give the same rate and sums; the shown term differs in its
    // unit alone. The typed 25,0 also comes back as 25.
    void termSearch_data() {
        QTest::addColumn<bool>("months");
        QTest::addColumn<QString>("term");
        QTest::addColumn<QString>("termShown");
        QTest::addColumn<QString>("termText");
        QTest::newRow("25 Jahre") << false << "25,0"
                                  << "25"
                                  << "25 Jahre";
        QTest::newRow("300 Monate") << true << "300"
                                    << "300"
                                    << "300 Monate";
    }
    void termSearch() {
        QFETCH(bool, months);
        QFETCH(QString, term);
        QFETCH(QString, termShown);
        QFETCH(QString, termText);
        // The unit is set before the term is filled in, because changing it in mode 1 empties the
        // term and the results.
        if (months)
            MainForm->Menu1Monate->trigger();
        PickMode(1);
        QVERIFY(!MainForm->Edit3->isEnabled());
        Fill("100000", "5", "", term);
        ClickCalc();
        // Picking mode 1 disabled the rate field as an output; a successful search enables it
        // again.
        QVERIFY(MainForm->Edit3->isEnabled() && MainForm->Label3->isEnabled());
        QCOMPARE(MainForm->Edit3->text(), QStringLiteral("2,0152"));
        QCOMPARE(MainForm->Edit4->text(), termShown);
        // The payment follows from the rate: 100000 at 5 + 2,0152 % a year, divided by 12, is
        // 584,60. 300 such payments would be 175380,00; the total is 5,93 less because the last
        // one is smaller.
        QCOMPARE(ResultTexts(), (QStringList{"584,60", termText, "75374,07", "100000,00", "175374,07", ""}));
    }

    void termSearchFirstCandidateFits() {
        // Rate 1 pays 100000 at 5 % off in 431 months; the back-off clamps to 0.
        PickMode(1);
        // 40 years are 480 months, more than the 431 that rate 1 needs, so the answer lies below
        // the first candidate and the search has to go back before it can close in on 0,7864.
        Fill("100000", "5", "", "40");
        ClickCalc();
        QCOMPARE(MainForm->Edit6->text(), QStringLiteral("40 Jahre"));
        QCOMPARE(MainForm->Edit3->text(), QStringLiteral("0,7864"));
    }

    // The limit depends on the unit: 0,5 is refused as months although it is above the 0,1 named
    // for years.
    void termSearchRejects_data() {
        QTest::addColumn<bool>("months");
        QTest::addColumn<QString>("term");
        QTest::newRow("below 0,1") << false << "0,09";
        QTest::newRow("half a month") << true << "0,5";
    }
    void termSearchRejects() {
        QFETCH(bool, months);
        QFETCH(QString, term);
        if (months)
            MainForm->Menu1Monate->trigger();
        PickMode(1);
        Fill("100000", "5", "", term);
        // A marker for the results: a refused term must leave the earlier ones standing.
        MainForm->Edit5->setText("old");
        ClickCalc();
        QCOMPARE(MainForm->Edit4->text(), QString());
        QCOMPARE(Focus(), MainForm->Edit4);
        // The principal is already rewritten with two decimals, so it is dealt with before the
        // term is refused.
        QCOMPARE(MainForm->Edit1->text(), QStringLiteral("100000,00"));
        QCOMPARE(MainForm->Edit5->text(), QStringLiteral("old"));
    }

    // Later passes start at 0 and meet candidates that pay 0 cents a month.
    void termSearchEndsOnZeroPayments() {
        PickMode(1);
        // 500 years are 6000 months, and 100 spread over them is about 1,7 cents a month. At 2
        // cents it takes 5000 months, that is 416 years and 8 months, which fits the expected
        // start 41.
        Fill("100", "0", "", "500");
        ClickCalc();
        QVERIFY(!MainForm->Edit5->text().isEmpty());
        QVERIFY(MainForm->Edit6->text().startsWith(QStringLiteral("41")));
    }

    void paymentMode_data() {
        QTest::addColumn<QString>("principal");
        QTest::addColumn<QString>("interest");
        QTest::addColumn<QString>("payment");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QString>("paymentShown");
        QTest::addColumn<QStringList>("results");
        // The rate is the yearly payment in percent of the principal less the interest: 500 * 12 /
        // 100000 is 6 %, minus 5 leaves 1. 430 full payments and a last one of 458,84 make the
        // total of 215458,84.
        QTest::newRow("like the base mode")
            << "100000"
            << "5"
            << "500"
            << "1"
            << "500,00"
            << QStringList{"500,00", "35 Jahre, 11 Monate", "115458,84", "100000,00", "215458,84", ""};
        // Even a payment as large as the principal needs a second month. The first month's
        // interest of 5,00 is left over and bears another 0,02, hence 5,02 of interest. The rate
        // is 1200 - 6 = 1194.
        QTest::newRow("payment equals principal")
            << "1000"
            << "6"
            << "1000"
            << "1194"
            << "1000,00" << QStringList{"1000,00", "2 Monate", "5,02", "1000,00", "1005,02", ""};
        // 89 payments repay it exactly: the binary remainder left then costs no 90th month.
        QTest::newRow("151194,09 at 0 %: 89 payments")
            << "151194,09"
            << "0"
            << "1698,81"
            << "13,4831460674157"
            << "1698,81" << QStringList{"1698,81", "7 Jahre, 5 Monate", ",00", "151194,09", "151194,09", ""};
    }
    void paymentMode() {
        QFETCH(QString, principal);
        QFETCH(QString, interest);
        QFETCH(QString, payment);
        QFETCH(QString, rate);
        QFETCH(QString, paymentShown);
        QFETCH(QStringList, results);
        // The mode comes before Fill, as Edit4 is emptied and takes on its new meaning, the
        // payment, when the mode changes.
        PickMode(2);
        QCOMPARE(MainForm->Label4->text(), QStringLiteral("Monatliche Rate (€)"));
        Fill(principal, interest, "", payment);
        ClickCalc();
        QCOMPARE(MainForm->Edit3->text(), rate);
        QVERIFY(MainForm->Edit3->isEnabled());
        QCOMPARE(MainForm->Edit4->text(), paymentShown);
        QCOMPARE(ResultTexts(), results);
    }

    void paymentModeRejects_data() {
        QTest::addColumn<QString>("principal");
        QTest::addColumn<QString>("payment");
        QTest::addColumn<QString>("edit1");
        QTest::newRow("above the principal") << "1000"
                                             << "1000,01"
                                             << "1000,00";
        QTest::newRow("below 1") << "1000"
                                 << "0,99"
                                 << "1000,00";
        // 420 a month is 5,04 % a year, which leaves 0,04 after the interest. The payment does
        // cover the first month's interest of 416,67, yet so small a rate is refused.
        QTest::newRow("derived rate 0,04") << "100000"
                                           << "420"
                                           << "100000,00";
    }
    void paymentModeRejects() {
        QFETCH(QString, principal);
        QFETCH(QString, payment);
        QFETCH(QString, edit1);
        MainForm->Menu1mTzeichen->trigger();
        MainForm->Menu1oTzeichen->trigger();
        PickMode(2);
        Fill(principal, "5", "", payment);
        // Set after PickMode, which would empty the field. The text must survive, since a refused
        // payment may not write a derived rate.
        MainForm->Edit3->setText("kept");
        MainForm->Edit5->setText("old");
        ClickCalc();
        QCOMPARE(MainForm->Edit1->text(), edit1);
        QCOMPARE(MainForm->Edit4->text(), QString());
        QCOMPARE(Focus(), MainForm->Edit4);
        QCOMPARE(MainForm->Edit3->text(), QStringLiteral("kept"));
        QCOMPARE(MainForm->Edit5->text(), QStringLiteral("old"));
    }

    void termQuery_data() {
        QTest::addColumn<bool>("months");
        QTest::addColumn<QString>("term");
        QTest::addColumn<QStringList>("results");
        QTest::newRow("10 Jahre") << false << "10" << QStringList{"500,00",   "10 Jahre", "47059,81",
                                                                  "12940,19", "60000,00", "87059,81"};
        // Results in order: payment, term, interest, repaid, total paid, remaining debt. 120 * 500
        // is 60000, of which 47059,81 is interest; the other 12940,19 brings the debt down to
        // 87059,81.
        QTest::newRow("120 Monate") << true << "120" << QStringList{"500,00",   "120 Monate", "47059,81",
                                                                    "12940,19", "60000,00",   "87059,81"};
        // The loan ends after 431 months, well before the 600 asked for. Unlike in mode 2, the
        // last payment counts in full: 431 * 500 is 215500, so 41,16 too much is repaid and the
        // remaining debt turns negative.
        QTest::newRow("paid off before 50 Jahre")
            << false << "50"
            << QStringList{"500,00", "35 Jahre, 11 Monate", "115458,84", "100041,16", "215500,00", "-41,16"};
        // A term of 0 counts as one month: 416,67 of the 500 is interest and 83,33 goes to the
        // debt.
        QTest::newRow("term 0") << false << "0"
                                << QStringList{"500,00", "1 Monat", "416,67", "83,33", "500,00", "99916,67"};
        // The run has to stop at the payoff month; the result equals that of the 50-year row.
        QTest::newRow("1E9 Jahre") << false << "1E9"
                                   << QStringList{"500,00",    "35 Jahre, 11 Monate", "115458,84",
                                                  "100041,16", "215500,00",           "-41,16"};
    }
    void termQuery() {
        QFETCH(bool, months);
        QFETCH(QString, term);
        QFETCH(QStringList, results);
        if (months)
            MainForm->Menu1Monate->trigger();
        PickMode(3);
        Fill("100000", "5", "1", term);
        ClickCalc();
        // The term stays as typed, so 1E9 is not written out.
        QCOMPARE(MainForm->Edit4->text(), term);
        QCOMPARE(ResultTexts(), results);
    }

    // A debt that does not fall and a term of a billion years: the command still ends.
    void termQueryEndsWhenDebtStays() {
        PickMode(3);
        // Repayment starts at about 8 cents a month beside interest of some 8,3E14. The command
        // gives up and points to the repayment field by emptying it and moving the focus there.
        Fill("1000", "1E15", "0,1", "1E9");
        ClickCalc();
        QCOMPARE(MainForm->Edit3->text(), QString());
        QCOMPARE(Focus(), MainForm->Edit3);
    }

    void termQueryRequiresTerm() {
        PickMode(3);
        Fill("100000", "5", "1", "");
        // The focus starts elsewhere, so finding it on Edit4 shows that the command moved it.
        MainForm->Edit1->setFocus();
        ClickCalc();
        QCOMPARE(Focus(), MainForm->Edit4);
        // Still without decimals: a missing term stops the command before the principal is
        // rewritten, unlike a term that is present but too small in mode 1.
        QCOMPARE(MainForm->Edit1->text(), QStringLiteral("100000"));
    }

    void enabledAfterRun_data() {
        QTest::addColumn<int>("mode");
        QTest::newRow("mode 0") << 0;
        QTest::newRow("mode 3") << 3;
    }
    void enabledAfterRun() {
        // Modes 0 and 3 leave the enabled state of the repayment field alone.
        QFETCH(int, mode);
        PickMode(mode);
        Fill("100000", "5", "1", mode == 3 ? "10" : "");
        // Disabled by hand, because both modes leave the field enabled when picked. The rate in it
        // is still read, as the payment of 500,00 shows.
        MainForm->Label3->setEnabled(false);
        MainForm->Edit3->setEnabled(false);
        ClickCalc();
        QCOMPARE(MainForm->Edit5->text(), QStringLiteral("500,00"));
        QVERIFY(!MainForm->Edit3->isEnabled() && !MainForm->Label3->isEnabled());
    }

    // The focus goes to Edit1 if that is empty, in each mode. Otherwise it goes to the next input:
    // Edit3 in mode 0, Edit4 in modes 1 and 2, and in mode 3 Edit4 unless the rate is empty.
    void mask_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("edit1");
        QTest::addColumn<QString>("edit3");
        QTest::addColumn<QString>("edit3After");
        QTest::addColumn<bool>("rateEnabled");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("termEnabled");
        QTest::addColumn<bool>("debtEnabled");
        QTest::addColumn<QString>("focus");
        const QString years = QStringLiteral("Laufzeit (Jahre)");
        const QString rate = QStringLiteral("Monatliche Rate (€)");
        QTest::newRow("0, Edit1 empty") << 0 << ""
                                        << "1"
                                        << "" << true << years << false << false << "Edit1";
        QTest::newRow("0, Edit1 filled") << 0 << "100"
                                         << "1"
                                         << "" << true << years << false << false << "Edit3";
        // Blanks count as filled: the text is not trimmed before the check, so the focus moves on
        // to Edit3.
        QTest::newRow("0, Edit1 blanks") << 0 << "  "
                                         << "1"
                                         << "" << true << years << false << false << "Edit3";
        QTest::newRow("1, Edit1 empty") << 1 << ""
                                        << "1"
                                        << "" << false << years << true << false << "Edit1";
        QTest::newRow("1, Edit1 filled") << 1 << "100"
                                         << "1"
                                         << "" << false << years << true << false << "Edit4";
        QTest::newRow("2, Edit1 empty") << 2 << ""
                                        << "1"
                                        << "" << false << rate << true << false << "Edit1";
        QTest::newRow("2, Edit1 filled") << 2 << "100"
                                         << "1"
                                         << "" << false << rate << true << false << "Edit4";
        // Mode 3 is the one that keeps the rate across the change; the others empty it.
        QTest::newRow("3, Edit1 empty") << 3 << ""
                                        << "1"
                                        << "1" << true << years << true << true << "Edit1";
        QTest::newRow("3, rate kept") << 3 << "100"
                                      << "1"
                                      << "1" << true << years << true << true << "Edit4";
        QTest::newRow("3, rate empty") << 3 << "100"
                                       << ""
                                       << "" << true << years << true << true << "Edit3";
    }
    void mask() {
        QFETCH(int, mode);
        QFETCH(QString, edit1);
        QFETCH(QString, edit3);
        QFETCH(QString, edit3After);
        QFETCH(bool, rateEnabled);
        QFETCH(QString, caption);
        QFETCH(bool, termEnabled);
        QFETCH(bool, debtEnabled);
        QFETCH(QString, focus);
        // Start from another mode with every field filled.
        MainForm->RadioGroup1->setItemIndex(mode == 1 ? 2 : 1);
        for (int i = 2; i <= 10; ++i)
            Edit(i)->setText("x");
        // Filled after the start mode is set, since that change empties fields too. Edit3
        // overwrites the "x" of the loop.
        MainForm->Edit1->setText(edit1);
        MainForm->Edit3->setText(edit3);
        MainForm->RadioGroup1->setItemIndex(mode);
        QCOMPARE(MainForm->Edit1->text(), edit1);
        QCOMPARE(MainForm->Edit2->text(), QStringLiteral("x"));
        QCOMPARE(MainForm->Edit3->text(), edit3After);
        QCOMPARE(MainForm->Edit4->text(), QString());
        for (int i = 5; i <= 10; ++i)
            QCOMPARE(Edit(i)->text(), QString());
        QCOMPARE(MainForm->Label3->isEnabled(), rateEnabled);
        QCOMPARE(MainForm->Edit3->isEnabled(), rateEnabled);
        QCOMPARE(MainForm->Label4->text(), caption);
        QCOMPARE(MainForm->Label4->isEnabled(), termEnabled);
        QCOMPARE(MainForm->Edit4->isEnabled(), termEnabled);
        QCOMPARE(MainForm->Label10->isEnabled(), debtEnabled);
        QCOMPARE(MainForm->Edit10->isEnabled(), debtEnabled);
        QCOMPARE(Focus()->objectName(), focus);
        // Picking the selected mode again changes nothing.
        MainForm->Edit4->setText("y");
        MainForm->Edit2->setFocus();
        // Tried both ways, by the user's pick and by the program; neither may empty Edit4 or take
        // the focus from Edit2.
        PickMode(mode);
        MainForm->RadioGroup1->setItemIndex(mode);
        QCOMPARE(MainForm->Edit4->text(), QStringLiteral("y"));
        QCOMPARE(Focus(), MainForm->Edit2);
    }

    void modeByArrowKey() {
        MainForm->RadioGroup1->button(0)->setFocus();
        MainForm->Edit1->setText("100");
        // In a radio group the arrow key selects as well as moves. The change of mode then sends
        // the focus on to Edit4, as Edit1 is filled.
        QTest::keyClick(MainForm->RadioGroup1->button(0), Qt::Key_Down);
        QCOMPARE(MainForm->RadioGroup1->itemIndex(), 1);
        QCOMPARE(Focus(), MainForm->Edit4);
    }

    // Tab into the mode selector lands on the selected item, whoever selected it; the arrow keys
    // move on from there.
    void tabStopIsSelectedItem_data() {
        // The text in "how" picks a branch in the test. The empty one matches none and leaves the
        // group as it was at the start.
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("selected");
        QTest::newRow("first activation") << "" << 0;
        QTest::newRow("mouse") << "mouse 3" << 3;
        QTest::newRow("mouse after the keyboard") << "keys 1, mouse 3" << 3;
        QTest::newRow("F8 after the keyboard") << "keys 2, F8" << 0;
        QTest::newRow("the program") << "set 2" << 2;
    }
    void tabStopIsSelectedItem() {
        QFETCH(QString, how);
        QFETCH(int, selected);
        RadioGroup* group = MainForm->RadioGroup1;
        // Arrow keys from the group's tab stop, which Tab from Edit6 reaches.
        auto arrowsTo = [&](int index) {
            while (group->itemIndex() != index) {
                MainForm->Edit6->setFocus();
                QTest::keyClick(MainForm->Edit6, Qt::Key_Tab);
                QTest::keyClick(Focus(), Qt::Key_Down);
            }
        };
        if (how == "mouse 3") {
            PickMode(3);
        } else if (how == "keys 1, mouse 3") {
            arrowsTo(1);
            PickMode(3);
        } else if (how == "keys 2, F8") {
            arrowsTo(2);
            // Sent to whichever field the mode change focused; the reset puts the selection back
            // to 0, and the tab stop has to follow it.
            QTest::keyClick(Focus(), Qt::Key_F8);
        } else if (how == "set 2") {
            group->setItemIndex(2);
        }
        QCOMPARE(group->itemIndex(), selected);

        // The group lies between Edit6 and Edit7 in the tab order, so it is entered from both
        // sides: forwards from Edit6, backwards from Edit7.
        QTest::mouseClick(MainForm->Edit6, Qt::LeftButton);
        QCOMPARE(Focus(), MainForm->Edit6);
        QTest::keyClick(MainForm->Edit6, Qt::Key_Tab);
        QCOMPARE(Focus(), group->button(selected));
        QTest::mouseClick(MainForm->Edit7, Qt::LeftButton);
        QTest::keyClick(MainForm->Edit7, Qt::Key_Backtab);
        QCOMPARE(Focus(), group->button(selected));
        QTest::keyClick(Focus(), Qt::Key_Down);
        // Down from the last item wraps round: from 3 it goes to 0.
        QCOMPARE(group->itemIndex(), (selected + 1) % 4);
    }

    // A change of unit makes a typed term stale, which is why modes 1 and 3 empty it along with
    // the results. In mode 0 no term is typed, and in mode 2 Edit4 holds a payment, which has no
    // unit of time.
    void termUnit_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("cleared");
        QTest::newRow("mode 0: caption only") << 0 << "Laufzeit (Monate)" << false;
        QTest::newRow("mode 1: caption, term and results") << 1 << "Laufzeit (Monate)" << true;
        QTest::newRow("mode 2: marks only") << 2 << "Monatliche Rate (€)" << false;
        QTest::newRow("mode 3: caption, term and results") << 3 << "Laufzeit (Monate)" << true;
    }
    void termUnit() {
        QFETCH(int, mode);
        QFETCH(QString, caption);
        QFETCH(bool, cleared);
        MainForm->RadioGroup1->setItemIndex(mode);
        for (int i = 1; i <= 10; ++i)
            Edit(i)->setText("x");
        // A known place for the focus: it stays here when nothing is emptied and goes to Edit4
        // when the term is.
        MainForm->Edit2->setFocus();
        MainForm->Menu1Monate->trigger();
        QVERIFY(MainForm->Menu1Monate->isChecked() && !MainForm->Menu1Jahre->isChecked());
        QCOMPARE(MainForm->Label4->text(), caption);
        QCOMPARE(MainForm->Edit4->text(), cleared ? QString() : QStringLiteral("x"));
        QCOMPARE(MainForm->Edit6->text(), cleared ? QString() : QStringLiteral("x"));
        QCOMPARE(Focus(), cleared ? MainForm->Edit4 : MainForm->Edit2);
        // The unit already checked still repeats the steps.
        MainForm->Edit4->setText("x");
        MainForm->Menu1Monate->trigger();
        QVERIFY(MainForm->Menu1Monate->isChecked() && !MainForm->Menu1Jahre->isChecked());
        QCOMPARE(MainForm->Edit4->text(), cleared ? QString() : QStringLiteral("x"));
        MainForm->Menu1Jahre->trigger();
        QVERIFY(!MainForm->Menu1Monate->isChecked() && MainForm->Menu1Jahre->isChecked());
        QCOMPARE(MainForm->Label4->text(), mode == 2 ? caption : QStringLiteral("Laufzeit (Jahre)"));
    }

    // F8 belongs to the main window: a modal window over it keeps it from resetting.
    void resetBlockedByModalWindow() {
        MainForm->Edit1->setText("100000");
        MainForm->Edit2->setText("5");
        MainForm->Edit3->setText("1");
        // The calculation gives Edit5 a result that a reset would wipe, so the last comparison can
        // tell the difference.
        ClickCalc();
        bool seen = false;
        // Set up before the click, which returns once the modal window has closed. F8 goes to that
        // window while it is active, and Escape then closes it.
        GuiFixture::WhenModal([&seen](QWidget* w) {
            seen = QApplication::activeWindow() == w;
            QTest::keyClick(w, Qt::Key_F8);
            QTest::keyClick(w, Qt::Key_Escape);
        });
        QTest::mouseClick(MainForm->TableButton, Qt::LeftButton);
        // Without this check the test would also pass if no modal window had come up and no F8 had
        // been sent.
        QVERIFY(seen);
        QCOMPARE(MainForm->Edit1->text(), QStringLiteral("100000,00"));
        QCOMPARE(MainForm->Edit5->text(), QStringLiteral("500,00"));
    }

    void reset_data() {
        QTest::addColumn<int>("mode");
        // Here the selection is 0 already, and picking the selected mode again changes nothing.
        // The reset must therefore empty the fields itself and not rely on a change of mode.
        QTest::newRow("from mode 0") << 0;
        QTest::newRow("from mode 2") << 2;
    }
    void reset() {
        QFETCH(int, mode);
        MainForm->Menu1Monate->trigger();
        MainForm->Menu1mTzeichen->trigger();
        MainForm->RadioGroup1->setItemIndex(mode);
        for (int i = 1; i <= 10; ++i)
            Edit(i)->setText("x");
        DatForm->ComboBox1->setCurrentText("03");
        DatForm->ComboBox2->setCurrentText("2024");
        // setChecked sets the marks without the triggered signal that a user's choice sends.
        MainForm->Menu1mTbeginn->setChecked(true);
        MainForm->Menu1oTbeginn->setChecked(false);
        MainForm->Edit7->setFocus();
        // The key is pressed in a result field, to show that the reset does not depend on an input
        // having the focus.
        QTest::keyClick(MainForm->Edit7, Qt::Key_F8);
        QCOMPARE(MainForm->RadioGroup1->itemIndex(), 0);
        for (int i = 1; i <= 10; ++i)
            QCOMPARE(Edit(i)->text(), QString());
        QCOMPARE(MainForm->Label4->text(), QStringLiteral("Laufzeit (Monate)"));
        QVERIFY(!MainForm->Edit4->isEnabled() && MainForm->Edit3->isEnabled());
        QVERIFY(MainForm->Menu1oTbeginn->isChecked() && !MainForm->Menu1mTbeginn->isChecked());
        // The reset reaches into the other form too and empties both of its boxes.
        QCOMPARE(DatForm->ComboBox1->currentText(), QString());
        QCOMPARE(DatForm->ComboBox2->currentText(), QString());
        QCOMPARE(Focus(), MainForm->Edit1);
        // The settings made at the top outlive the reset, which is also why the caption above
        // still names months.
        QVERIFY(MainForm->Menu1Monate->isChecked() && MainForm->Menu1mTzeichen->isChecked());
    }
};

QTEST_MAIN(TestModes)
#include "tst_modes.moc"
