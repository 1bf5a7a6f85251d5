// A label held by a HintGate is laid out as the bare label would be, through texts that keep its
// size, texts that wrap onto more lines, an empty text and the label hidden; and only a change of
// size asks the window for a new layout.
#include "ui/hintgate.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <functional>

using namespace valtrin;

namespace {

// The same form is built twice, with the label bare or inside a HintGate, so that any difference
// in geometry comes from the gate. The layout gives `label` and `below` their parent, and `window`
// deletes them.
struct Window : QObject {
    explicit Window(bool gated) {
        auto* grid = new QGridLayout(&window);
        grid->addWidget(new QLabel(QStringLiteral("Reserve (€)")), 0, 0);
        grid->addWidget(new QLineEdit(QStringLiteral("122,59")), 0, 1);
        label->setWordWrap(true);
        // Keeps one line of height for the label when its text is empty.
        label->setMinimumHeight(label->fontMetrics().lineSpacing());
        // The cast gives both branches of the conditional one type, since HintGate* and QLabel*
        // have no common type by themselves.
        grid->addWidget(gated ? static_cast<QWidget*>(new HintGate(label)) : label, 1, 0, 1, 2);
        grid->addWidget(below, 2, 0, 1, 2);
        // The empty row 3 takes the spare height, so a taller label pushes `below` down instead of
        // using up slack.
        grid->setRowStretch(3, 1);
        window.resize(300, 200);
        window.installEventFilter(this);
        window.show();
    }
    bool eventFilter(QObject*, QEvent* e) override {
        // Adds 1 for a layout request and 0 for other events; returning false lets the window
        // still handle it.
        layouts += e->type() == QEvent::LayoutRequest;
        return false;
    }
    void Set(const QString& text) {
        label->setText(text);
        HintGate::TextChanged(label);
    }
    // Window coordinates, because pos() is relative to the direct parent, which need not be the
    // same for a gated and a bare label.
    QRect Place(QWidget* w) const { return QRect(w->mapTo(&window, QPoint()), w->size()); }

    QWidget window;
    QLabel* label = new QLabel(QStringLiteral("Ergebnis: tragbar, 122,59 € unter der Grenze"));
    QLineEdit* below = new QLineEdit;
    int layouts = 0;
};

} // namespace

class TestHintGate : public QObject {
    Q_OBJECT
private slots:
    void laidOutAsTheLabel() {
        Window plain(false), gated(true);
        QVERIFY(QTest::qWaitForWindowExposed(&gated.window));
        const QString wrapping =
            QStringLiteral("Ergebnis: nicht tragbar, 1.234,56 € über der Grenze für die "
                           "Raten; ein höherer Eigenanteil oder eine längere Laufzeit hilft");
        struct Step {
            const char* what;
            std::function<void(Window&)> apply;
        };
        // The steps build on one another: "text while hidden" needs the label hidden by the step
        // before, and "shown" must then make room for the wrapped text.
        const Step steps[] = {
            {"other digits",
             [](Window& w) { w.Set(QStringLiteral("Ergebnis: tragbar, 100,00 € unter der Grenze")); }},
            {"wrapping", [&](Window& w) { w.Set(wrapping); }},
            {"shorter", [](Window& w) { w.Set(QStringLiteral("Ergebnis: tragbar")); }},
            {"empty", [](Window& w) { w.Set(QString()); }},
            {"hidden", [](Window& w) { w.label->hide(); }},
            {"text while hidden", [&](Window& w) { w.Set(wrapping); }},
            {"shown", [](Window& w) { w.label->show(); }},
            {"window wider", [](Window& w) { w.window.resize(600, 200); }},
        };
        for (const Step& step : steps) {
            step.apply(plain);
            step.apply(gated);
            QApplication::processEvents();
            QApplication::processEvents();
            QCOMPARE(gated.label->isVisible(), plain.label->isVisible());
            // A hidden label has no place to compare, but `below` still shows whether its row
            // closed up alike.
            if (plain.label->isVisible())
                QVERIFY2(gated.Place(gated.label) == plain.Place(plain.label), step.what);
            QVERIFY2(gated.Place(gated.below) == plain.Place(plain.below), step.what);
        }
    }

    void askedOnlyWhenTheSizeChanges() {
        Window w(true);
        QVERIFY(QTest::qWaitForWindowExposed(&w.window));
        QApplication::processEvents();
        // Showing the window can already have counted requests, so counting starts after those are
        // handled.
        w.layouts = 0;
        // 122,59 becomes 100,00: other digits in a text of the same length.
        w.Set(QStringLiteral("Ergebnis: tragbar, 100,00 € unter der Grenze"));
        QApplication::processEvents();
        QCOMPARE(w.layouts, 0);
        const QRect before = w.Place(w.below);
        w.Set(QStringLiteral("Ergebnis: nicht tragbar, 1.234,56 € über der Grenze für die Raten; ein höherer "
                             "Eigenanteil oder eine längere Laufzeit hilft"));
        QApplication::processEvents();
        QVERIFY(w.layouts > 0);
        QVERIFY(w.Place(w.below).top() > before.top());
    }
};

QTEST_MAIN(TestHintGate)
#include "tst_hintgate.moc"
