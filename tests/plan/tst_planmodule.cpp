// The plan window as the program gets it: from its module, loaded only when the window is first
// opened, and a clear message when the module is missing or refused. This test program links
// none of the window's code, so what /proc/self/maps shows is what the program would have.
#include "app/planmenu.h"
#include "common/guitest.h"

#include <QAction>
#include <QFile>
#include <QMainWindow>
#include <QMessageBox>
#include <QTabWidget>
#include <QTemporaryDir>

namespace {

// The window's libraries mapped into this process.
QStringList Loaded() {
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return {QStringLiteral("<no /proc/self/maps>")};
    const QString text = QString::fromLatin1(maps.readAll());
    QStringList found;
    for (const char* lib : {"libQt6Charts.so", "libQt6PrintSupport.so", "valtrin-plancharts.so",
                            "valtrin-planfamily.so", "valtrin-planprint.so", "valtrin-planwindow.so"})
        if (text.contains(QLatin1String(lib)))
            found << QLatin1String(lib);
    return found;
}

void PickPlanItem() {
    MainForm->findChild<QAction*>(QStringLiteral("Menu1Finanzplan"))->trigger();
}

} // namespace

class TestPlanModule : public QObject {
    Q_OBJECT
    GuiFixture fx;

private slots:
    void initTestCase() { GuiFixture::InitProgram(); }
    void init() { fx.Start(); }
    void cleanup() {
        fx.Stop();
        valtrin::SetPlanWindowMaker({});
        valtrin::SetCompareWindowMaker({});
    }

    // Beside this test program there is no module: the item shows why and nothing else happens.
    void missingModule() {
        PickPlanItem();
        QCOMPARE(fx.errors,
                 QStringList{QStringLiteral("Der Finanzierungsplan ist nicht installiert: %1 fehlt.")
                                 .arg(valtrin::PlanModulePath())});
        QCOMPARE(valtrin::PlanWindow(), nullptr);
        QVERIFY(valtrin::PlanModulePath().endsWith(QStringLiteral("/lib/valtrin/valtrin-planwindow.so")));
        QCOMPARE(Loaded(), QStringList());
    }

    void refusedModule() {
        QTemporaryDir dir;
        const QString fake = dir.filePath(QStringLiteral("valtrin-planwindow.so"));
        QFile f(fake);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("no shared object");
        f.close();
        try {
            valtrin::LoadPlanModule(fake);
            QFAIL("a text file was taken for the module");
        } catch (const valtrin::Error& e) {
            QVERIFY2(QString::fromStdString(e.what()).startsWith(
                         QStringLiteral("Der Finanzierungsplan kann nicht geladen werden: ")),
                     e.what());
        }
        QCOMPARE(Loaded(), QStringList());
    }

    // The built module: nothing of it before, all of it after; the window it makes takes the
    // main window's fields. Its charts and paper come with their own module, and with it Qt Charts,
    // only once the chart is first shown; the print dialogs, with Qt Print Support, on the first
    // printing or preview.
    void loadsOnFirstOpening() {
        QCOMPARE(Loaded(), QStringList());
        valtrin::PlanWindowFactory* factory = valtrin::LoadPlanModule(QStringLiteral(VALTRIN_PLAN_MODULE));
        valtrin::SetPlanWindowMaker(
            [factory](const valtrin::PlanHost& host) { return factory->CreatePlanWindow(host); });
        QCOMPARE(Loaded(), QStringList({"valtrin-planwindow.so"}));
        MainForm->Edit1->setText(QStringLiteral("100000"));
        MainForm->Edit2->setText(QStringLiteral("5"));
        MainForm->Edit3->setText(QStringLiteral("1"));
        PickPlanItem();
        QMainWindow* w = valtrin::PlanWindow();
        QVERIFY(w && w->isVisible());
        QCOMPARE(w->objectName(), QStringLiteral("PlanForm"));
        QCOMPARE(w->windowTitle(), QStringLiteral("Valtrin - Finanzierungsplan[*]"));
        auto* payment = w->findChild<QLineEdit*>(QStringLiteral("planPaymentResult"));
        QVERIFY(payment);
        QCOMPARE(payment->text(), QStringLiteral("500,00"));
        // A second pick shows the same window.
        PickPlanItem();
        QCOMPARE(valtrin::PlanWindow(), w);
        QCOMPARE(Loaded(), QStringList({"valtrin-planwindow.so"}));

        auto* tabs = w->findChild<QTabWidget*>(QStringLiteral("planTabs"));
        QVERIFY(tabs);
        tabs->setCurrentIndex(tabs->count() - 1);
        QCOMPARE(Loaded(),
                 QStringList({"libQt6Charts.so", "valtrin-plancharts.so", "valtrin-planwindow.so"}));
        auto* chart = w->findChild<QWidget*>(QStringLiteral("planChartView"));
        QVERIFY(chart && chart->isVisible());
        QCOMPARE(chart->metaObject()->className(), "valtrin::plan::PlanChartView");

        // The print preview brings the print dialogs' module and Qt Print Support.
        QString preview;
        GuiFixture::WhenModal([&preview](QWidget* modal) {
            preview = modal->objectName();
            modal->close();
        });
        w->findChild<QAction*>(QStringLiteral("planPrintPreview"))->trigger();
        QCOMPARE(preview, QStringLiteral("planPrintPreview"));
        QCOMPARE(Loaded(), QStringList({"libQt6Charts.so", "libQt6PrintSupport.so", "valtrin-plancharts.so",
                                        "valtrin-planprint.so", "valtrin-planwindow.so"}));

        // The compare window brings the family module, which makes it.
        valtrin::SetCompareWindowMaker(
            [factory](const valtrin::CompareHost& host) { return factory->CreateCompareWindow(host); });
        MainForm->findChild<QAction*>(QStringLiteral("Menu1Vergleich"))->trigger();
        QMainWindow* compare = valtrin::CompareWindow();
        QVERIFY(compare && compare->isVisible());
        QCOMPARE(compare->metaObject()->className(), "TCompareForm");
        QCOMPARE(Loaded(),
                 QStringList({"libQt6Charts.so", "libQt6PrintSupport.so", "valtrin-plancharts.so",
                              "valtrin-planfamily.so", "valtrin-planprint.so", "valtrin-planwindow.so"}));
        QVERIFY(fx.errors.isEmpty());
    }

    // A window module without the chart module beside it: the chart's tab says why once (in the
    // module's own box), the window goes on with its tables.
    void missingChartModule() {
        QTemporaryDir dir;
        const QString copy = dir.filePath(QStringLiteral("valtrin-planwindow.so"));
        QVERIFY(QFile::copy(QStringLiteral(VALTRIN_PLAN_MODULE), copy));
        valtrin::PlanWindowFactory* factory = valtrin::LoadPlanModule(copy);
        valtrin::SetPlanWindowMaker(
            [factory](const valtrin::PlanHost& host) { return factory->CreatePlanWindow(host); });
        PickPlanItem();
        QMainWindow* w = valtrin::PlanWindow();
        QVERIFY(w && w->isVisible());
        auto* tabs = w->findChild<QTabWidget*>(QStringLiteral("planTabs"));
        QStringList boxes;
        const auto answer = [&boxes](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            boxes << (box ? box->text() : modal->metaObject()->className());
            modal->close();
        };
        GuiFixture::WhenModal(answer);
        tabs->setCurrentIndex(tabs->count() - 1);
        tabs->setCurrentIndex(0);
        tabs->setCurrentIndex(tabs->count() - 1);
        QCOMPARE(boxes, QStringList{QStringLiteral("Die Grafik ist nicht installiert: %1 fehlt.")
                                        .arg(dir.filePath(QStringLiteral("valtrin-plancharts.so")))});
        QVERIFY(fx.errors.isEmpty());
        QCOMPARE(w->findChild<QWidget*>(QStringLiteral("planChartView")), nullptr);
    }
};

QTEST_MAIN(TestPlanModule)
#include "tst_planmodule.moc"
