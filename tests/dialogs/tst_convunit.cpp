// Euro conversion: the dialog's keys and buttons, and what lands in the main window.
#include "dialogs/convunit.h"
#include "modal.h"

// Opens the euro dialog from the main window, types an amount, ends the dialog in one of several
// ways and checks the main window afterwards. Each data row pairs an entry and an Ending with the
// amount and error expected; convert() plays the Ending inside the modal loop, then compares
// fields, errors and focus. A marker amount put into the main window beforehand shows whether
// anything was written. A separate test opens the dialog twice to see what it keeps between
// showings.
enum class Ending {
    Ok,
    CancelButton,
    Esc,
    CloseBox,
    EnterThenEsc,
    EnterOnOk,
    KeypadEnterOnOk,
    EnterOnCancel
};
// Lets a test data column hold an Ending, as addColumn and QFETCH pass their values through Qt's
// meta type system.
Q_DECLARE_METATYPE(Ending)

static const QString kBefore = QStringLiteral("777");

class TestConvForm : public QObject {
    Q_OBJECT
    GuiFixture fx;

private slots:
    void initTestCase() { GuiFixture::InitProgram(); }
    void init() { fx.Start(); }
    void cleanup() { fx.Stop(); }

    void convert_data();
    void convert();
    void reopenEmptiesEntryAndKeepsPlace();
};

// One row is one run of convert(). A row whose amount is kBefore expects the main window to stay
// untouched, whether through an error, an empty entry or a cancelled dialog; convert() also
// derives the expected focus from this, so no conversion here may really yield 777.
void TestConvForm::convert_data() {
    QTest::addColumn<QString>("entry");
    QTest::addColumn<Ending>("ending");
    QTest::addColumn<bool>("grouped");
    QTest::addColumn<QString>("interest");
    QTest::addColumn<QString>("amount"); // main Edit1 afterwards
    QTest::addColumn<QString>("error");

    // Stands for both "no interest" and "no error". QString compares a null and an empty string as
    // equal, so it also matches the text of an empty field.
    const QString none;
    QTest::newRow("1000") << "1000" << Ending::Ok << false << none << "511,29" << none;
    // 100 / 1,95583 is 51,129..., which rounds up to 51,13.
    QTest::newRow("100") << "100" << Ending::Ok << false << none << "51,13" << none;
    QTest::newRow("the rate gives one euro") << "1,95583" << Ending::Ok << false << none << "1" << none;
    // 0,977 / 1,95583 is 0,4995..., rounded to 0,50 and shown without the last zero.
    QTest::newRow("no trailing zero") << "0,977" << Ending::Ok << false << none << "0,5" << none;
    QTest::newRow("not grouped under the grouped pattern")
        << "1000000" << Ending::Ok << true << none << "511291,88" << none;
    // Large enough to tell the two apart: dividing by 1,95583 gives 51129188,12, while multiplying
    // by a factor cut to nine places, 0,511291881, gives 51129188,10.
    QTest::newRow("multiplied, not divided")
        << "100000000" << Ending::Ok << false << none << "51129188,1" << none;
    QTest::newRow("negative") << "-100" << Ending::Ok << false << none << "-51,13" << none;
    QTest::newRow("zero") << "0" << Ending::Ok << false << none << "0" << none;
    QTest::newRow("full stop is no separator here") << "1.000" << Ending::Ok << false << none << kBefore
                                                    << "'1.000' is not a valid floating point value.";
    QTest::newRow("currency word") << "100 DM" << Ending::Ok << false << none << kBefore
                                   << "'100 DM' is not a valid floating point value.";
    // About 1,02E17 euros are 1,02E19 cents, more than the 9,22E18 a signed 64-bit integer holds.
    // The entry itself still reads as a double.
    QTest::newRow("cents beyond 64 bits")
        << "2E17" << Ending::Ok << false << none << kBefore << "Invalid floating point operation.";
    // A double ends near 1,8E308, so this entry fails while it is being read, with another message
    // than the row above.
    QTest::newRow("beyond double") << "1E400" << Ending::Ok << false << none << kBefore
                                   << "Floating point overflow.";
    QTest::newRow("empty entry confirmed") << "" << Ending::Ok << false << none << kBefore << none;
    QTest::newRow("Abbrechen") << "1000" << Ending::CancelButton << false << none << kBefore << none;
    QTest::newRow("Esc") << "1000" << Ending::Esc << false << none << kBefore << none;
    QTest::newRow("close box") << "1000" << Ending::CloseBox << false << none << kBefore << none;
    QTest::newRow("Enter in the entry confirms nothing")
        << "1000" << Ending::EnterThenEsc << false << none << kBefore << none;
    // Enter presses the button that has the focus.
    QTest::newRow("Enter on OK") << "1000" << Ending::EnterOnOk << false << none << "511,29" << none;
    QTest::newRow("keypad Enter on OK")
        << "1000" << Ending::KeypadEnterOnOk << false << none << "511,29" << none;
    QTest::newRow("Enter on Abbrechen")
        << "1000" << Ending::EnterOnCancel << false << none << kBefore << none;
    QTest::newRow("interest given: focus stays")
        << "1000" << Ending::Ok << false << QStringLiteral("5") << "511,29" << none;
}

void TestConvForm::convert() {
    QFETCH(QString, entry);
    QFETCH(Ending, ending);
    QFETCH(bool, grouped);
    QFETCH(QString, interest);
    QFETCH(QString, amount);
    QFETCH(QString, error);

    if (grouped)
        MainForm->Menu1mTzeichen->trigger();
    MainForm->Edit1->setText(kBefore);
    MainForm->Edit2->setText(interest);
    MainForm->Edit3->setText(QStringLiteral("2"));
    // Gives the focus a known start, so the end of the test can tell whether the conversion moved
    // it.
    MainForm->Edit3->setFocus();

    // Set only by the endings that press Enter, right after that key, so a dialog closed by the
    // later Esc does not count.
    bool enterClosed = false;
    const ModalRun run =
        DriveModal([] { MainForm->Menu1EuConvert->trigger(); },
                   [&](QWidget* w) {
                       QCOMPARE(w, ConvForm);
                       // The Tab counts below rest on this: from Edit1 one Tab reaches Button1 and
                       // two reach Button2.
                       QCOMPARE(w->focusWidget(), ConvForm->Edit1);
                       QTest::keyClicks(ConvForm->Edit1, entry);
                       switch (ending) {
                       case Ending::Ok:
                           QTest::mouseClick(ConvForm->Button1, Qt::LeftButton);
                           break;
                       case Ending::CancelButton:
                           QTest::mouseClick(ConvForm->Button2, Qt::LeftButton);
                           break;
                       case Ending::Esc:
                           Press(w, Qt::Key_Escape);
                           break;
                       case Ending::CloseBox:
                           w->close();
                           break;
                       case Ending::EnterThenEsc:
                           Press(w, Qt::Key_Return);
                           // Has to be read before Esc closes the dialog. For this ending it must
                           // come out false, as byEnter below leaves EnterThenEsc out.
                           enterClosed = !w->isVisible();
                           Press(w, Qt::Key_Escape);
                           break;
                       case Ending::EnterOnOk:
                       case Ending::KeypadEnterOnOk:
                           Press(w, Qt::Key_Tab);
                           QCOMPARE(w->focusWidget(), ConvForm->Button1);
                           // Qt has two codes for the key: Key_Return on the main keyboard and
                           // Key_Enter on the keypad. Both must press the focused button.
                           Press(w, ending == Ending::EnterOnOk ? Qt::Key_Return : Qt::Key_Enter);
                           enterClosed = !w->isVisible();
                           break;
                       case Ending::EnterOnCancel:
                           Press(w, Qt::Key_Tab);
                           Press(w, Qt::Key_Tab);
                           QCOMPARE(w->focusWidget(), ConvForm->Button2);
                           Press(w, Qt::Key_Return);
                           enterClosed = !w->isVisible();
                           break;
                       }
                   });
    QVERIFY(run.shown);
    QVERIFY(!run.leftOpen);
    const bool byEnter =
        ending == Ending::EnterOnOk || ending == Ending::KeypadEnterOnOk || ending == Ending::EnterOnCancel;
    // Holds in both directions: Enter on a button must close the dialog, and the other endings
    // must leave the flag false.
    QCOMPARE(enterClosed, byEnter);

    QCOMPARE(MainForm->Edit1->text(), amount);
    // Compares the whole list, so a second message or an unexpected one fails as well as a missing
    // one.
    QCOMPARE(fx.errors, error.isEmpty() ? QStringList() : QStringList{error});
    QCOMPARE(MainForm->Edit2->text(), interest);
    QCOMPARE(MainForm->Edit3->text(), QStringLiteral("2"));
    QVERIFY(MainForm->CalculationMode() == valtrin::Mode::TotalTerm);

    // Closing the dialog need not make the main window active at once, so the test activates it
    // and waits before it looks at the focus.
    QApplication::setActiveWindow(MainForm);
    QVERIFY(QTest::qWaitForWindowActive(MainForm));
    const bool converted = amount != kBefore;
    // After a conversion the focus goes to Edit2 if that is still empty. With interest given, or
    // with nothing converted, it stays in Edit3, where the test put it.
    QLineEdit* focus = converted && interest.isEmpty() ? MainForm->Edit2 : MainForm->Edit3;
    QCOMPARE(MainForm->focusWidget(), focus);
}

void TestConvForm::reopenEmptiesEntryAndKeepsPlace() {
    // Off the desktop's centre, so that centring over it and over the desktop differ.
    MainForm->move(MainForm->pos() + QPoint(80, -40));
    QPoint moved;
    ModalRun run = DriveModal([] { MainForm->Menu1EuConvert->trigger(); },
                              [&](QWidget* w) {
                                  const QPoint centre = w->frameGeometry().center();
                                  const QPoint mainCentre = MainForm->frameGeometry().center();
                                  QVERIFY2((centre - mainCentre).manhattanLength() <= 4,
                                           "first showing is centred over the main window");
                                  QTest::keyClicks(ConvForm->Edit1, QStringLiteral("123"));
                                  // An offset from the centred place, so a dialog centred again on
                                  // the second showing would not match.
                                  moved = w->pos() + QPoint(37, -21);
                                  w->move(moved);
                                  // Leaves by the cancel button with 123 still in the entry, so
                                  // the second showing has something to have cleared.
                                  QTest::mouseClick(ConvForm->Button2, Qt::LeftButton);
                              });
    QVERIFY(run.shown && !run.leftOpen);

    run = DriveModal([] { MainForm->Menu1EuConvert->trigger(); },
                     [&](QWidget* w) {
                         QCOMPARE(ConvForm->Edit1->text(), QString());
                         QCOMPARE(w->focusWidget(), ConvForm->Edit1);
                         QCOMPARE(w->pos(), moved);
                         Press(w, Qt::Key_Escape);
                     });
    QVERIFY(run.shown && !run.leftOpen);
    // Both showings were cancelled, so the typed 123 must not have reached the main window.
    QCOMPARE(MainForm->Edit1->text(), QString());
}

QTEST_MAIN(TestConvForm)
#include "tst_convunit.moc"
