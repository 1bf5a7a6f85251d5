// The start-of-repayment dialog and its menu pair.
#include "scheduletest.h"

#include "platform/today.h"

#include <QComboBox>

namespace {

// The dialog control that holds the focus (a combo box's line edit counts as the box).
QString FocusName() {
    // focusWidget() names the child that holds the focus inside the dialog, even when the window
    // itself is not active. In a combo box that child is the inner line edit, so the ancestor test
    // is what maps it back to the box.
    QWidget* f = DatForm->focusWidget();
    for (QWidget* w :
         {static_cast<QWidget*>(DatForm->ComboBox1), static_cast<QWidget*>(DatForm->ComboBox2),
          static_cast<QWidget*>(DatForm->OKButton), static_cast<QWidget*>(DatForm->CancelButton)})
        if (f == w || (f && w->isAncestorOf(f)))
            return w->objectName();
    // Any other control gives its own object name, and no focus at all gives an empty string.
    return f ? f->objectName() : QString();
}

// Sends the text as single key presses, so it passes through the line edit as a user's typing
// would. The box is cleared first because the keys would otherwise add to the old text; an empty
// `text` therefore leaves the box empty.
void TypeInto(QComboBox* box, const QString& text) {
    box->lineEdit()->clear();
    QTest::keyClicks(box->lineEdit(), text);
}

// Opens the dialog by its menu item, runs `inside`, and closes it with the close box if
// it is still open. Returns whether it opened.
bool OpenDialog(const std::function<void()>& inside) {
    bool opened = false;
    // The watcher has to exist before the menu item is triggered: its callback sets `opened` while
    // trigger() runs, and the result is read right after.
    NextModal watch([&](QWidget* w) {
        opened = w == DatForm;
        if (opened)
            inside();
        // `inside` may already have closed the dialog. A modal window other than DatForm is closed
        // here too, without running `inside`, and the function then returns false.
        if (w->isVisible())
            w->close();
    });
    MainForm->Menu1mTbeginn->trigger();
    return opened;
}

// Looks at both menu items, so a pair with both or neither checked does not count as a claimed
// start.
bool StartClaimed() {
    return MainForm->Menu1mTbeginn->isChecked() && !MainForm->Menu1oTbeginn->isChecked();
}

} // namespace

// The tests copy what they see in the open dialog into locals and check it after OpenDialog
// returns. A failing QVERIFY or QCOMPARE only leaves the function it stands in, so inside the
// lambda it would not end the test.
class TestDatUnit : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { GuiFixture::InitProgram(); }
    void init() { fixture.Start(); }
    void cleanup() {
        // Runs after a failed test as well, so the fixed month of cancelTakesToday cannot leak
        // into the next test.
        valtrin::SetTodaySource({});
        fixture.Stop();
    }

    void okCheck_data();
    void okCheck();
    void cancelTakesToday();
    void closeBoxClaimsStart();
    void withoutStart();
    void keysAndPlace();

private:
    GuiFixture fixture;
};

// The rows pin the order of the check: year first, then month. With "13" and "1899" both boxes end
// up empty and the focus is on ComboBox1, because the month is handled last.
void TestDatUnit::okCheck_data() {
    QTest::addColumn<QString>("month");
    QTest::addColumn<QString>("year");
    QTest::addColumn<QString>("monthAfter");
    QTest::addColumn<QString>("yearAfter");
    QTest::addColumn<QString>("focus"); // empty: the dialog closed
    QTest::addColumn<QString>("error");

    // clang-format off
    QTest::newRow("year 1899") << "05" << "1899" << "05" << "" << "ComboBox2" << "";
    QTest::newRow("year 1900") << "05" << "1900" << "05" << "1900" << "" << "";
    QTest::newRow("year 2499") << "05" << "2499" << "05" << "2499" << "" << "";
    QTest::newRow("year 2500") << "05" << "2500" << "05" << "" << "ComboBox2" << "";
    QTest::newRow("year outside the list") << "05" << "2020" << "05" << "2020" << "" << "";
    // $7D4 is 7*256 + 13*16 + 4 = 2004, which lies within 1900 to 2499; the text is not rewritten
    // in decimal.
    QTest::newRow("year in hex passes as typed") << "05" << "$7D4" << "05" << "$7D4" << "" << "";
    QTest::newRow("month 0") << "0" << "2004" << "" << "2004" << "ComboBox1" << "";
    QTest::newRow("month 13") << "13" << "2004" << "" << "2004" << "ComboBox1" << "";
    QTest::newRow("month 1 kept as typed") << "1" << "2004" << "1" << "2004" << "" << "";
    // Empty boxes count as wrong values, not as failed conversions: the dialog stays open and no
    // error is reported.
    QTest::newRow("both empty") << "" << "" << "" << "" << "ComboBox1" << "";
    QTest::newRow("both wrong") << "13" << "1899" << "" << "" << "ComboBox1" << "";
    // The check stops at the text that is no number.
    QTest::newRow("year not a number") << "13" << "20x4" << "13" << "20x4" << "OKButton"
                                       << "'20x4' is not a valid integer value.";
    // The year 2500 has already been cleared and has taken the focus when the month fails to
    // convert, hence the empty year and ComboBox2 beside an error about the month.
    QTest::newRow("month not a number") << "1x" << "2500" << "1x" << "" << "ComboBox2"
                                        << "'1x' is not a valid integer value.";
    // clang-format on
}

void TestDatUnit::okCheck() {
    QFETCH(QString, month);
    QFETCH(QString, year);
    QFETCH(QString, monthAfter);
    QFETCH(QString, yearAfter);
    QFETCH(QString, focus);
    QFETCH(QString, error);

    bool open = false;
    QString focusAfter;
    QVERIFY(OpenDialog([&] {
        TypeInto(DatForm->ComboBox1, month);
        TypeInto(DatForm->ComboBox2, year);
        // Gives the focus a known place before the check. The row "year not a number" expects it
        // to be still there.
        DatForm->OKButton->setFocus();
        QTest::mouseClick(DatForm->OKButton, Qt::LeftButton);
        // Has to be read in here, since OpenDialog closes a dialog that is still open before it
        // returns.
        open = DatForm->isVisible();
        focusAfter = FocusName();
    }));
    QCOMPARE(DatForm->ComboBox1->currentText(), monthAfter);
    QCOMPARE(DatForm->ComboBox2->currentText(), yearAfter);
    QCOMPARE(open, !focus.isEmpty());
    if (open)
        QCOMPARE(focusAfter, focus);
    // No error must give an empty list; a list holding one empty string would not compare equal.
    QCOMPARE(fixture.errors, error.isEmpty() ? QStringList() : QStringList{error});
    // Closed by "&OK" or by the close box: either way a start is claimed.
    QVERIFY(StartClaimed());
}

void TestDatUnit::cancelTakesToday() {
    valtrin::SetTodaySource([] { return valtrin::MonthYear{3, 2024}; });
    bool open = true;
    QVERIFY(OpenDialog([&] {
        // Neither text would pass the check behind "&OK". Cancel has to close without an error and
        // overwrite both.
        TypeInto(DatForm->ComboBox1, "13");
        TypeInto(DatForm->ComboBox2, "x");
        QTest::mouseClick(DatForm->CancelButton, Qt::LeftButton);
        open = DatForm->isVisible();
    }));
    QVERIFY(!open);
    QCOMPARE(DatForm->ComboBox1->currentText(), QString("03"));
    QCOMPARE(DatForm->ComboBox2->currentText(), QString("2024"));
    QVERIFY(StartClaimed());
    QVERIFY(fixture.errors.isEmpty());
}

void TestDatUnit::closeBoxClaimsStart() {
    QVERIFY(OpenDialog([] { DatForm->close(); }));
    QVERIFY(StartClaimed());
    QCOMPARE(DatForm->ComboBox1->currentText(), QString());

    // The next "&Tabelle" turns the empty claimed start back into none.
    Calculate(0, "1200", "0", "600");
    QVERIFY(PressTable());
    QVERIFY(!MainForm->Menu1mTbeginn->isChecked());
    QVERIFY(MainForm->Menu1oTbeginn->isChecked());
    QCOMPARE(Cell(1, 0), QString("01 - 0"));
}

void TestDatUnit::withoutStart() {
    QVERIFY(OpenDialog([] {
        TypeInto(DatForm->ComboBox1, "07");
        TypeInto(DatForm->ComboBox2, "2011");
        DatForm->OKButton->click();
    }));
    QVERIFY(StartClaimed());
    // Choosing the other menu item must also empty both boxes, which the second opening shows.
    MainForm->Menu1oTbeginn->trigger();
    QVERIFY(!MainForm->Menu1mTbeginn->isChecked());
    QVERIFY(MainForm->Menu1oTbeginn->isChecked());
    QStringList shown;
    QVERIFY(
        OpenDialog([&] { shown << DatForm->ComboBox1->currentText() << DatForm->ComboBox2->currentText(); }));
    QCOMPARE(shown, (QStringList{"", ""}));
}

void TestDatUnit::keysAndPlace() {
    QStringList order;
    QPoint pos;
    bool openAfterEsc = false, openAfterEnter = false, closedByEnterOnOk = false;
    QVERIFY(OpenDialog([&] {
        pos = DatForm->pos();
        // Five names for four controls: the fifth shows that Tab wraps around. Each name is taken
        // before the key is sent, so the first is the focus on opening.
        for (int i = 0; i < 5; ++i) {
            order << FocusName();
            QTest::keyClick(DatForm->focusWidget(), Qt::Key_Tab);
        }
        TypeInto(DatForm->ComboBox1, "07");
        TypeInto(DatForm->ComboBox2, "2011");
        DatForm->ComboBox2->setFocus();
        QTest::keyClick(DatForm->ComboBox2->lineEdit(), Qt::Key_Escape);
        openAfterEsc = DatForm->isVisible();
        // No default button: Enter in a box presses nothing ...
        QTest::keyClick(DatForm->ComboBox2->lineEdit(), Qt::Key_Return);
        openAfterEnter = DatForm->isVisible();
        // ... and on a button presses that button.
        DatForm->OKButton->setFocus();
        QTest::keyClick(DatForm->OKButton, Qt::Key_Return);
        closedByEnterOnOk = !DatForm->isVisible();
    }));
    // The first showing starts on "&OK".
    QCOMPARE(order, (QStringList{"OKButton", "CancelButton", "ComboBox1", "ComboBox2", "OKButton"}));
    QVERIFY(openAfterEsc);
    QVERIFY(openAfterEnter);
    QVERIFY(closedByEnterOnOk);
    QCOMPARE(DatForm->ComboBox1->currentText(), QString("07"));

    const QRect main = MainForm->frameGeometry();
    const QSize frame = DatForm->frameGeometry().size();
    // Centred over the main window, measured with the window frames and rounded by integer
    // division.
    QCOMPARE(pos, QPoint(main.x() + (main.width() - frame.width()) / 2,
                         main.y() + (main.height() - frame.height()) / 2));
    QCOMPARE(DatForm->windowTitle(), QString("Tilgungsbeginn"));
    QCOMPARE(DatForm->maximumSize(), QSize(264, 74));
    QCOMPARE(DatForm->ComboBox1->accessibleName(), QString("Monat"));
    QCOMPARE(DatForm->ComboBox2->accessibleName(), QString("Jahr"));
}

QTEST_MAIN(TestDatUnit)
#include "tst_datunit.moc"
