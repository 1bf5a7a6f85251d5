// The calculation command through the real main window.
#include "common/guitest.h"

#include "dialogs/convunit.h"
#include "schedule/datunit.h"
#include "schedule/tableunit.h"

#include <QAccessible>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

// Drives the main window as a user would: texts go into the fields, the command is started by
// button or key, and the field texts, the focus and the recorded messages are compared. Error
// messages are collected in fx.errors in place of a box, except where a test asks for the real
// one. A test that expects a message has to announce it through the property errorsExpected,
// otherwise cleanup() fails it. Amounts are written with a decimal comma and without a leading
// zero, so 0,43 reads ",43".
class TestCalculation : public QObject {
    Q_OBJECT
    GuiFixture fx;

    // Disabled fields are left alone, so the mode has to be picked before the call, as it decides
    // which fields are open. In the base mode e4 can be left out because Edit4 is closed.
    void Fill(const QString& e1, const QString& e2, const QString& e3, const QString& e4 = QString()) {
        MainForm->Edit1->setText(e1);
        MainForm->Edit2->setText(e2);
        if (MainForm->Edit3->isEnabled())
            MainForm->Edit3->setText(e3);
        if (MainForm->Edit4->isEnabled())
            MainForm->Edit4->setText(e4);
    }
    // The window's own focus child, which stays known while the window is not active.
    QWidget* Focus() const { return MainForm->focusWidget(); }

private slots:
    void initTestCase() { GuiFixture::InitProgram(); }
    void init() { fx.Start(); }
    void cleanup() {
        // A test that has already failed is let through, so its first failure is not followed by a
        // second report about the same messages.
        QVERIFY2(fx.errors.isEmpty() || QTest::currentTestFailed() || property("errorsExpected").toBool(),
                 qPrintable(fx.errors.join('|')));
        // The property belongs to the test object, which lives through the whole run. Without the
        // reset one expected error would excuse errors in the tests after it.
        setProperty("errorsExpected", false);
        fx.Stop();
    }

    void startState() {
        QCOMPARE(MainForm->RadioGroup1->itemIndex(), 0);
        QCOMPARE(Focus(), MainForm->Edit1);
        QVERIFY(!MainForm->Edit4->isEnabled());
        QVERIFY(!MainForm->Label4->isEnabled());
        QCOMPARE(MainForm->Label4->text(), QStringLiteral("Laufzeit (Jahre)"));
        QVERIFY(!MainForm->Edit10->isEnabled());
        QVERIFY(MainForm->Menu1oTbeginn->isChecked());
        QVERIFY(!MainForm->Menu1mTbeginn->isChecked());
        QVERIFY(MainForm->Menu1Jahre->isChecked() && !MainForm->Menu1Monate->isChecked());
        QVERIFY(MainForm->Menu1oTzeichen->isChecked() && !MainForm->Menu1mTzeichen->isChecked());
        QVERIFY(MainForm->Menu1clMenu->isChecked() && !MainForm->Menu1clMoneyGreen->isChecked() &&
                !MainForm->Menu1clBlue->isChecked());
        QVERIFY(MainForm->Menu1DefaultPos->isChecked() && !MainForm->Menu1SaveWindowPos->isChecked());
        QCOMPARE(MainForm->Client->size(), QSize(441, 246));
        // Equal minimum and maximum sizes mean the user cannot resize the window.
        QCOMPARE(MainForm->minimumSize(), MainForm->maximumSize());
        // Returning to the window changes nothing.
        PickMode(3);
        MainForm->Edit1->setText("1");
        // Takes the activation away and gives it back. The schedule window refills on every
        // activation, but here the mode and the typed text have to survive, in their typed form
        // "1" and not as an amount.
        QApplication::setActiveWindow(nullptr);
        QApplication::setActiveWindow(MainForm);
        // Lets pending events run first, so that a late reaction to the activation would still be
        // seen by the checks below.
        QTest::qWait(10);
        QCOMPARE(MainForm->RadioGroup1->itemIndex(), 3);
        QCOMPARE(MainForm->Edit1->text(), QStringLiteral("1"));
    }

    void baseMode_data() {
        QTest::addColumn<bool>("byKey");
        QTest::addColumn<bool>("grouped");
        QTest::newRow("button") << false << false;
        QTest::newRow("Alt+B, grouped") << true << true;
    }
    void baseMode() {
        QFETCH(bool, byKey);
        QFETCH(bool, grouped);
        if (grouped)
            MainForm->Menu1mTzeichen->trigger();
        // A marker the calculation must overwrite. In the keyboard row it also tells when the
        // command has run.
        MainForm->Edit5->setText("old");
        Fill("100000", "5", "1");
        if (byKey) {
            QTest::keyClick(MainForm, Qt::Key_B, Qt::AltModifier);
            // Polls until the marker is gone, so the row does not depend on the shortcut being
            // handled within keyClick.
            QTRY_VERIFY(MainForm->Edit5->text() != QStringLiteral("old"));
        } else {
            ClickCalc();
        }
        const QString big = grouped ? "100.000,00" : "100000,00";
        // Only the amount is rewritten in the money format; interest and repayment stay as typed.
        QCOMPARE(MainForm->Edit1->text(), big);
        QCOMPARE(MainForm->Edit2->text(), QStringLiteral("5"));
        QCOMPARE(MainForm->Edit3->text(), QStringLiteral("1"));
        QCOMPARE(MainForm->Edit4->text(), QString());
        // 5 % interest and 1 % repayment on 100000 are 6000 a year, or 500,00 a month. The total
        // is principal plus interest: 100000,00 + 115458,84 = 215458,84.
        QCOMPARE(ResultTexts(),
                 (QStringList{"500,00", "35 Jahre, 11 Monate", grouped ? "115.458,84" : "115458,84", big,
                              grouped ? "215.458,84" : "215458,84", ""}));
    }

    void baseModeExamples_data() {
        QTest::addColumn<QString>("principal");
        QTest::addColumn<QString>("interest");
        QTest::addColumn<QString>("repayment");
        QTest::addColumn<bool>("months");
        QTest::addColumn<QStringList>("results");
        // The loan of baseMode with the term in months: 35 years and 11 months are 35 * 12 + 11 =
        // 431.
        QTest::newRow("months") << "100000"
                                << "5"
                                << "1" << true << QStringList{"500,00",    "431 Monate", "115458,84",
                                                              "100000,00", "215458,84",  ""};
        // 5,1 % of 100 over 12 months is 0,425. That value has no exact binary form, so the
        // expected cent depends on how the arithmetic rounds; a change of number type or of the
        // order of operations can show up here.
        QTest::newRow("0,43 not 0,42")
            << "100"
            << "5"
            << "0,1" << false << QStringList{",43", "69 Jahre, 8 Monate", "259,21", "100,00", "359,21", ""};
        // 1200 / 12 is 100,00, and twelve payments clear the loan exactly. No thirteenth month may
        // appear, and the text drops the month part.
        QTest::newRow("exact zero") << "1200"
                                    << "0"
                                    << "100" << false
                                    << QStringList{"100,00", "1 Jahr", ",00", "1200,00", "1200,00", ""};
        // 1000 / 12 is rounded to 83,33. Twelve payments make 999,96, so a thirteenth month clears
        // the last 0,04, and the total is 1000,00 and not 13 * 83,33.
        QTest::newRow("overshoot") << "1000"
                                   << "0"
                                   << "100" << false << QStringList{"83,33",   "1 Jahr, 1 Monat", ",00",
                                                                    "1000,00", "1000,00",         ""};
        // 1,5 / 12 is 0,125, an exact tie that goes to the even cent, 0,12. The term follows from
        // the rounded rate: 100 / 0,12 needs 834 payments, which is 69 years and 6 months.
        QTest::newRow("tie 1,5") << "100"
                                 << "0"
                                 << "1,5" << false
                                 << QStringList{",12", "69 Jahre, 6 Monate", ",00", "100,00", "100,00", ""};
        // The tie 0,375 goes up to the even cent, 0,38. 100 / 0,38 needs 264 payments, exactly 22
        // years.
        QTest::newRow("tie 4,5") << "100"
                                 << "0"
                                 << "4,5" << false
                                 << QStringList{",38", "22 Jahre", ",00", "100,00", "100,00", ""};
        QTest::newRow("dotted amount")
            << "100.000,00"
            << "5"
            << "1" << false
            << QStringList{"500,00", "35 Jahre, 11 Monate", "115458,84", "100000,00", "215458,84", ""};
    }
    void baseModeExamples() {
        QFETCH(QString, principal);
        QFETCH(QString, interest);
        QFETCH(QString, repayment);
        QFETCH(bool, months);
        QFETCH(QStringList, results);
        // Switched before the calculation, so the term is written in the chosen unit from the
        // start.
        if (months)
            MainForm->Menu1Monate->trigger();
        Fill(principal, interest, repayment);
        ClickCalc();
        QCOMPARE(ResultTexts(), results);
    }

    void failures_data() {
        QTest::addColumn<QString>("e1");
        QTest::addColumn<QString>("e2");
        QTest::addColumn<QString>("e3");
        QTest::addColumn<QString>("focus");
        QTest::addColumn<QString>("edit1After");
        QTest::addColumn<QString>("emptied");
        QTest::newRow("all empty") << ""
                                   << ""
                                   << ""
                                   << "Edit1"
                                   << ""
                                   << "";
        // The first empty field gets the focus. Edit1 keeps "100" as typed, so the search for
        // empty fields comes before any amount is rewritten.
        QTest::newRow("interest and rate empty") << "100"
                                                 << ""
                                                 << ""
                                                 << "Edit2"
                                                 << "100"
                                                 << "";
        QTest::newRow("rate empty") << "100"
                                    << "5"
                                    << ""
                                    << "Edit3"
                                    << "100"
                                    << "";
        // A blank is not empty, so it passes that search and then fails as a number. This row is
        // judged by its message and not by the focus.
        QTest::newRow("blanks are filled, no number") << " "
                                                      << "5"
                                                      << "1"
                                                      << ""
                                                      << " "
                                                      << "";
        QTest::newRow("principal 99,99") << "99,99"
                                         << "5"
                                         << "1"
                                         << "Edit1"
                                         << ""
                                         << "Edit1";
        // Fields are checked in order: the principal is accepted at its lower limit of 100 and
        // already rewritten as "100,00" when the interest is refused. Only the refused field is
        // emptied.
        QTest::newRow("principal 100 accepted, interest negative") << "100"
                                                                   << "-0,01"
                                                                   << "1"
                                                                   << "Edit2"
                                                                   << "100,00"
                                                                   << "Edit2";
        // An interest of 0 is allowed. The rate lies just below 0,1, so a comparison with any
        // tolerance would let it pass.
        QTest::newRow("interest 0 accepted, rate below 0,1") << "100"
                                                             << "0"
                                                             << "0,09999999999999999"
                                                             << "Edit3"
                                                             << "100,00"
                                                             << "Edit3";
    }
    void failures() {
        QFETCH(QString, e1);
        QFETCH(QString, e2);
        QFETCH(QString, e3);
        QFETCH(QString, focus);
        QFETCH(QString, edit1After);
        QFETCH(QString, emptied);
        // A valid calculation first, so there are results that the failing one must leave as they
        // are.
        Fill("100000", "5", "1");
        ClickCalc();
        const QStringList before = ResultTexts();
        MainForm->Edit2->setFocus();
        MainForm->Edit2->setFocus(); // somewhere other than the expected field
        // The focus starts on the button, so finding it in the expected field proves that the
        // failure moved it there.
        MainForm->CalcButton->setFocus();
        Fill(e1, e2, e3);
        ClickCalc();
        if (e1 == " ") {
            setProperty("errorsExpected", true);
            QCOMPARE(fx.errors, QStringList{"' ' is not a valid floating point value."});
        } else {
            QCOMPARE(Focus()->objectName(), focus);
        }
        QCOMPARE(MainForm->Edit1->text(), edit1After);
        if (!emptied.isEmpty())
            QCOMPARE(MainForm->findChild<QLineEdit*>(emptied)->text(), QString());
        QCOMPARE(ResultTexts(), before);
    }

    void conversionError() {
        setProperty("errorsExpected", true);
        Fill("1000", "100", "1");
        ClickCalc();
        const QStringList before = ResultTexts();
        // A full stop is a thousands separator only in the amount.
        Fill("12.500", "12.5", "1");
        ClickCalc();
        QCOMPARE(fx.errors, QStringList{"'12.5' is not a valid floating point value."});
        QCOMPARE(MainForm->Edit1->text(), QStringLiteral("12500,00"));
        QCOMPARE(ResultTexts(), before);
    }

    void rangeErrors() {
        setProperty("errorsExpected", true);
        // The repayment sum of 1E17 is 1E19 cents, beyond the 64-bit range.
        Fill("1E17", "0", "1");
        MainForm->Edit7->setText("old");
        MainForm->Edit8->setText("old");
        MainForm->Edit9->setText("old");
        ClickCalc();
        // The results are written one after another. The rate of 1E15 / 12 still fits, and Edit7
        // is written too; the error then stops the run, so Edit8 and Edit9 keep their old text.
        QCOMPARE(fx.errors, QStringList{"Invalid floating point operation."});
        QCOMPARE(MainForm->Edit5->text(), QStringLiteral("83333333333333,33"));
        QVERIFY(MainForm->Edit7->text() != QStringLiteral("old"));
        QCOMPARE(MainForm->Edit8->text(), QStringLiteral("old"));
        QCOMPARE(MainForm->Edit9->text(), QStringLiteral("old"));
        // The list only grows, so it is emptied to let the next comparison see its own message
        // alone.
        fx.errors.clear();
        // 1E400 lies beyond the largest double, about 1,8E308, and has to end in the overflow
        // message.
        Fill("1E400", "0", "1");
        ClickCalc();
        QCOMPARE(fx.errors, QStringList{"Floating point overflow."});
    }

    // The real boxes show their text as it stands: a field text with markup is no markup.
    void realBoxes_data() {
        QTest::addColumn<QString>("typed"); // into Edit2, then "&Berechnen"; empty: the copy confirmation
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("icon");
        QTest::addColumn<QString>("shown");
        const int error = QMessageBox::Critical;
        QTest::newRow("error, plain text")
            << "x"
            << ""
            << "Valtrin" << error << "'x' is not a valid floating point value.";
        // A message box that guessed the format would take this for rich text and show a bold 5
        // without the tags.
        QTest::newRow("error, bold tag")
            << "<b>5</b>"
            << ""
            << "Valtrin" << error << "'<b>5</b>' is not a valid floating point value.";
        QTest::newRow("error, line break tag")
            << "5<br>6"
            << ""
            << "Valtrin" << error << "'5<br>6' is not a valid floating point value.";
        QTest::newRow("error, entity")
            << "&lt;5&gt;"
            << ""
            << "Valtrin" << error << "'&lt;5&gt;' is not a valid floating point value.";
        QTest::newRow("information, tags")
            << ""
            << "<b>5</b><br>6"
            << "Information" << int(QMessageBox::Information) << "<b>5</b><br>6";
    }
    void realBoxes() {
        QFETCH(QString, typed);
        QFETCH(QString, message);
        QFETCH(QString, caption);
        QFETCH(int, icon);
        QFETCH(QString, shown);
        QString gotCaption, gotText;
        int buttons = 0;
        // No icon value is -1, so a box that never opened cannot pass the comparison.
        int gotIcon = -1;
        // Set up before the message is raised, because a modal box blocks its caller until
        // something closes it.
        GuiFixture::WhenModal([&](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            // Any other modal window is closed so that the run does not hang. The recorded values
            // then stay unset and the comparisons fail.
            if (!box) {
                w->close();
                return;
            }
            gotCaption = box->windowTitle();
            gotIcon = box->icon();
            buttons = box->buttons().size();
            // What the user (and a screen reader) gets from the box's text label.
            if (auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label")))
                if (QAccessibleInterface* a = QAccessible::queryAccessibleInterface(label))
                    gotText = a->text(QAccessible::Name);
            box->button(QMessageBox::Ok)->click();
        });
        // An empty presenter puts the real box in place of the recorder, so these messages do not
        // reach fx.errors.
        valtrin::SetErrorPresenter({});
        if (typed.isEmpty()) {
            valtrin::ShowInfo(message);
        } else {
            Fill("100000", typed, "1");
            ClickCalc();
        }
        QCOMPARE(gotCaption, caption);
        QCOMPARE(gotText, shown);
        QCOMPARE(gotIcon, icon);
        QCOMPARE(buttons, 1);
    }

    // A message ending in a letter or digit gets a full stop, as "Code 7" becomes "Code 7."; the
    // other endings listed stay as they are, and an empty message stays empty.
    void fullStopRule_data() {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown");
        QTest::newRow("letter") << "Floating point overflow"
                                << "Floating point overflow.";
        QTest::newRow("full stop") << "Done."
                                   << "Done.";
        QTest::newRow("bracket") << "(x)"
                                 << "(x)";
        QTest::newRow("bang") << "x!"
                              << "x!";
        QTest::newRow("apostrophe") << "''"
                                    << "''";
        QTest::newRow("digit") << "Code 7"
                               << "Code 7.";
        QTest::newRow("empty") << ""
                               << "";
    }
    void fullStopRule() {
        QFETCH(QString, message);
        QFETCH(QString, shown);
        QCOMPARE(valtrin::ErrorBoxText(message), shown);
    }

    // Every field the program writes shows its first character: "1.000.000.000.000.000,00" must
    // not read "000.000.000.000.000,00" in a 121-pixel field.
    void writtenFieldsShowTheirStart_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QStringList>("fields");
        const QStringList results{"Edit5", "Edit6", "Edit7", "Edit8", "Edit9"};
        QTest::newRow("mode 0, grouped") << "mode 0" << QStringList{"Edit1"} + results;
        QTest::newRow("mode 1") << "mode 1" << QStringList{"Edit1", "Edit3", "Edit4"} + results;
        QTest::newRow("mode 2") << "mode 2" << QStringList{"Edit1", "Edit3", "Edit4"} + results;
        QTest::newRow("mode 3") << "mode 3" << QStringList{"Edit1", "Edit10"} + results;
        QTest::newRow("separator option")
            << "separators" << QStringList{"Edit1", "Edit5", "Edit7", "Edit8", "Edit9", "Edit10"};
        QTest::newRow("Euro-Konversion") << "conversion" << QStringList{"Edit1"};
        QTest::newRow("Tilgungsbeginn, Abbrechen") << "start" << QStringList{"ComboBox1", "ComboBox2"};
    }
    // Judges by the cursor: a line edit scrolls to keep its cursor visible, so position 0 means
    // that the first character shows. setText() alone leaves the cursor at the end.
    void writtenFieldsShowTheirStart() {
        QFETCH(QString, how);
        QFETCH(QStringList, fields);
        // The mode comes first, since Fill() skips the fields that the mode has closed.
        auto calculate = [&](int mode, const QString& rate, const QString& fourth) {
            PickMode(mode);
            Fill("1E15", "5", rate, fourth);
            ClickCalc();
        };
        QWidget* window = MainForm;
        if (how == "mode 0") {
            MainForm->Menu1mTzeichen->trigger();
            calculate(0, "1", "");
            QCOMPARE(MainForm->Edit1->text(), QStringLiteral("1.000.000.000.000.000,00"));
        } else if (how == "mode 1") {
            calculate(1, "", "25,123456789");
        } else if (how == "mode 2") {
            calculate(2, "", "1E13");
        } else if (how == "mode 3" || how == "separators") {
            calculate(3, "1", "10");
        } else if (how == "conversion") {
            // The menu command opens a modal window and returns only when that closes, so the
            // typing and the click have to be arranged before the trigger.
            GuiFixture::WhenModal([](QWidget*) {
                QTest::keyClicks(ConvForm->Edit1, QStringLiteral("1E15"));
                ConvForm->Button1->click();
            });
            MainForm->Menu1EuConvert->trigger();
        } else if (how == "start") {
            // The fields of this row are combo boxes in DatForm, so the search below has to look
            // there.
            window = DatForm;
            GuiFixture::WhenModal([](QWidget*) { DatForm->CancelButton->click(); });
            MainForm->Menu1mTbeginn->trigger();
        }
        auto edit = [window](const QString& name) {
            QWidget* w = window->findChild<QWidget*>(name);
            auto* box = qobject_cast<QComboBox*>(w);
            // For a combo box the text and cursor belong to its inner line edit. The result is
            // null for an unknown name, which the check below reports.
            return box ? box->lineEdit() : qobject_cast<QLineEdit*>(w);
        };
        if (how == "separators") {
            // The calculation has already left the cursors at the start. Moving them to the end
            // makes sure that position 0 afterwards comes from the separator option rewriting the
            // fields.
            for (const QString& name : fields)
                edit(name)->end(false);
            MainForm->Menu1mTzeichen->trigger();
        }
        QVERIFY(fx.errors.isEmpty());
        for (const QString& name : fields) {
            QLineEdit* e = edit(name);
            // An empty field has its cursor at 0 anyway and would prove nothing.
            QVERIFY2(e && !e->text().isEmpty(), qPrintable(name));
            QVERIFY2(e->cursorPosition() == 0, qPrintable(name + ": " + e->text()));
        }
    }

    // Extreme interest: rounding keeps the first repayment from being positive.
    void neverEndingLoanEnds() {
        // A month's interest is about 8,3E14 and the repayment share about 0,08, less than the
        // step of 0,125 between neighbouring doubles of that size. The loan would never shrink, so
        // the input is refused like a bad rate: Edit3 is emptied and focused.
        Fill("1000", "1E15", "0,1");
        MainForm->Edit5->setText("old");
        ClickCalc();
        QCOMPARE(MainForm->Edit3->text(), QString());
        QCOMPARE(Focus(), MainForm->Edit3);
        // The marker is still there, so the refusal came before the first result was written.
        QCOMPARE(MainForm->Edit5->text(), QStringLiteral("old"));
    }
};

QTEST_MAIN(TestCalculation)
#include "tst_calculation.moc"
