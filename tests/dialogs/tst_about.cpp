// The about box: every way out closes it, and it opens where it should.
#include "dialogs/about.h"
#include "modal.h"

// Opens the about box from the main window's menu and checks how it closes and where it appears.
// Each check runs inside the box's own modal loop, through the callback that DriveModal calls once
// the box is up; the asserts after DriveModal then judge the outcome. QtTest calls init and
// cleanup around each data row, so every way of closing starts from a newly started fixture.
class TestAboutForm : public QObject {
    Q_OBJECT
    GuiFixture fx;

private slots:
    void initTestCase() { GuiFixture::InitProgram(); }
    void init() { fx.Start(); }
    void cleanup() { fx.Stop(); }

    void closes_data();
    void closes();
    void placement();
};

void TestAboutForm::closes_data() {
    QTest::addColumn<int>("how");
    QTest::newRow("Enter") << 0;
    QTest::newRow("Esc") << 1;
    QTest::newRow("OK clicked") << 2;
    QTest::newRow("close box") << 3;
}

void TestAboutForm::closes() {
    QFETCH(int, how);
    const ModalRun run = DriveModal([] { MainForm->Menu1About->trigger(); },
                                    [how](QWidget* w) {
                                        // A failed check in here returns from the lambda only. The
                                        // box is then still open, so DriveModal rejects it and
                                        // sets leftOpen, which the test checks below.
                                        QCOMPARE(w, AboutForm);
                                        switch (how) {
                                        case 0:
                                            Press(w, Qt::Key_Return);
                                            break;
                                        case 1:
                                            Press(w, Qt::Key_Escape);
                                            break;
                                        case 2:
                                            QTest::mouseClick(AboutForm->OKButton, Qt::LeftButton);
                                            break;
                                        default:
                                            w->close();
                                            break;
                                        }
                                    });
    // Without this a box that never came up would pass, since the checks in the lambda would not
    // have run.
    QVERIFY(run.shown);
    QVERIFY(!run.leftOpen);
    QVERIFY(!AboutForm->isVisible());
    QVERIFY(fx.errors.isEmpty());
}

void TestAboutForm::placement() {
    // Off the desktop's centre, so that centring over it and over the desktop differ.
    MainForm->move(MainForm->pos() - QPoint(70, 50));
    QPoint first;
    ModalRun run =
        DriveModal([] { MainForm->Menu1About->trigger(); },
                   [&](QWidget* w) {
                       const QPoint centre = w->frameGeometry().center();
                       // manhattanLength adds the horizontal and vertical distance, so 4 pixels in
                       // all are left for rounding of the two centres.
                       QVERIFY((centre - MainForm->frameGeometry().center()).manhattanLength() <= 4);
                       QCOMPARE(w->size(), QSize(298, 168));
                       first = w->pos();
                       Press(w, Qt::Key_Escape);
                   });
    QVERIFY(run.shown && !run.leftOpen);
    // Centred the first time only: a moved main window does not pull it along.
    MainForm->move(MainForm->pos() + QPoint(60, 60));
    run = DriveModal([] { MainForm->Menu1About->trigger(); },
                     [&](QWidget* w) {
                         // The main window has moved by 60 and 60 since, so a box centred anew
                         // would miss this position.
                         QCOMPARE(w->pos(), first);
                         Press(w, Qt::Key_Return);
                     });
    QVERIFY(run.shown && !run.leftOpen);
}

QTEST_MAIN(TestAboutForm)
#include "tst_about.moc"
