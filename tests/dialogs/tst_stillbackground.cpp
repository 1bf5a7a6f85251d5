// A field kept over still parents looks on the screen as one its parents repaint under it: after
// its texts change, once it has moved, once a parent's palette or enabled state changed, once the
// field's own look changed, and once the window is another size.
#include "ui/stillbackground.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QStyleFactory>
#include <QTest>
#include <QVBoxLayout>

#include <functional>

using namespace valtrin;

namespace {

// The same form with or without KeepParentsStill on its field and label; all else is equal, so the
// two windows can be compared pixel by pixel.
struct Window {
    explicit Window(bool still) {
        auto* outer = new QVBoxLayout(&window);
        outer->addWidget(group);
        auto* inner = new QVBoxLayout(group);
        inner->addWidget(field);
        inner->addWidget(label);
        field->setReadOnly(true);
        // Focus would draw a cursor and a frame, and only one of the two windows can be active at
        // a time.
        field->setFocusPolicy(Qt::NoFocus);
        if (still) {
            KeepParentsStill(field);
            KeepParentsStill(label);
        }
        window.resize(260, 140);
        window.show();
    }
    QWidget window;
    QGroupBox* group = new QGroupBox(QStringLiteral("Ergebnisse"));
    QLineEdit* field = new QLineEdit;
    QLabel* label = new QLabel;
};

// Handles pending paint events, then takes the pixels from the screen. Rendering the widget afresh
// would repaint it all and hide stale pixels.
QImage OnScreen(QWidget& w) {
    QApplication::processEvents();
    return w.screen()->grabWindow(w.winId()).toImage();
}

} // namespace

class TestStillBackground : public QObject {
    Q_OBJECT
private slots:
    // A fixed style, so the test does not depend on the look of the desktop it runs on.
    void initTestCase() { QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion"))); }

    void asRepaintedParents() {
        Window still(true), plain(false);
        QVERIFY(QTest::qWaitForWindowExposed(&still.window));
        QVERIFY(QTest::qWaitForWindowExposed(&plain.window));
        // Nothing is undone between steps, so "field disabled" works on a field that is already
        // moved, recoloured and editable.
        const std::vector<std::pair<const char*, std::function<void(Window&)>>> steps = {
            {"first text", [](Window& w) { w.field->setText(QStringLiteral("1.350,00")); }},
            {"second text", [](Window& w) { w.label->setText(QStringLiteral("Summe Zinsen")); }},
            {"third text", [](Window& w) { w.field->setText(QStringLiteral("-77.777,77")); }},
            {"moved", [](Window& w) { w.group->layout()->setContentsMargins(17, 23, 9, 9); }},
            {"palette",
             [](Window& w) {
                 QPalette p = w.window.palette();
                 // Set on the window, from which the widgets inside inherit it.
                 p.setColor(QPalette::Window, QColor(0xd0, 0xe0, 0xf0));
                 w.window.setPalette(p);
             }},
            {"field marked",
             [](Window& w) {
                 QPalette p = w.field->palette();
                 p.setColor(QPalette::Base, QColor(0xff, 0xd0, 0xd0));
                 w.field->setPalette(p);
             }},
            {"editable", [](Window& w) { w.field->setReadOnly(false); }},
            {"field disabled", [](Window& w) { w.field->setEnabled(false); }},
            {"disabled", [](Window& w) { w.group->setEnabled(false); }},
            {"resized", [](Window& w) { w.window.resize(300, 170); }},
        };
        for (const auto& [name, step] : steps) {
            // Twice each, so the kept picture is drawn from and not only taken.
            for (int round = 0; round < 2; ++round) {
                for (Window* w : {&still, &plain}) {
                    step(*w);
                    // Keeps the texts changing where repeating a step changes nothing: after
                    // "first text" the label reads "2" in round one and "22" in round two.
                    w->field->setText(w->field->text() + QLatin1Char('1'));
                    w->label->setText(w->label->text() + QLatin1Char('2'));
                }
                QCOMPARE(OnScreen(still.window), OnScreen(plain.window));
            }
            QVERIFY2(!QTest::currentTestFailed(), name);
        }
        // With this attribute Qt does not paint the parents under the field, so the field must
        // still be in that mode after all the steps and not have fallen back to ordinary painting.
        QVERIFY(still.field->testAttribute(Qt::WA_OpaquePaintEvent));
    }
};

QTEST_MAIN(TestStillBackground)
#include "tst_stillbackground.moc"
