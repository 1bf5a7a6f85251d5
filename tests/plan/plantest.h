// Shared set-up for the plan window tests: the program's windows in a scratch directory, the
// plan window made in this process (the library is linked in, no module is loaded), and the
// main window's calculation as a user runs it.
#pragma once

#include "app/planmenu.h"
#include "common/guitest.h"
#include "compare/comparewindow.h"
#include "dialogs/modal.h"
#include "planwindow/planwindow.h"
#include "schedule/scheduletest.h"
#include "windows/planwindows.h"

#include <QAction>
#include <QFileDialog>
#include <QMenu>

#include <functional>

class PlanFixture : public GuiFixture {
public:
    void StartPlan(const QByteArray& iniText = QByteArray()) {
        Start(iniText);
        // The plan windows' boxes are read off the screen, as the user sees them.
        valtrin::SetErrorPresenter({});
        valtrin::SetPlanWindowMaker(
            [this](const valtrin::PlanHost& host) { return windows_.CreatePlanWindow(host); });
        valtrin::SetCompareWindowMaker(
            [this](const valtrin::CompareHost& host) { return windows_.CreateCompareWindow(host); });
        valtrin::SetFinancingWindowMaker(
            [this](const valtrin::PlanHost& host) { return windows_.CreateFinancingWindow(host); });
    }
    void StopPlan() {
        Stop();
        valtrin::SetPlanWindowMaker({});
        valtrin::SetCompareWindowMaker({});
        valtrin::SetFinancingWindowMaker({});
    }

    // "Extras > Finanzierungsplan...", as the user picks it.
    static TPlanForm* Open() {
        auto* item = MainForm->findChild<QAction*>(QStringLiteral("Menu1Finanzplan"));
        if (!item)
            return nullptr;
        item->trigger();
        auto* w = qobject_cast<TPlanForm*>(valtrin::PlanWindow());
        if (w) {
            QApplication::setActiveWindow(w);
            if (!QTest::qWaitForWindowActive(w))
                qWarning("plan window not active");
        }
        return w;
    }

private:
    valtrin::plan::PlanWindows windows_;
};

// Runs `action` on the next file dialog; another modal window is closed instead.
inline void WhenFileDialog(std::function<void(QFileDialog*)> action) {
    GuiFixture::WhenModal([action](QWidget* w) {
        if (auto* dialog = qobject_cast<QFileDialog*>(w))
            action(dialog);
        else
            w->close();
    });
}

// "Extras > Angebote vergleichen..." of the main window.
inline TCompareForm* OpenCompare() {
    auto* item = MainForm->findChild<QAction*>(QStringLiteral("Menu1Vergleich"));
    if (!item)
        return nullptr;
    item->trigger();
    auto* w = qobject_cast<TCompareForm*>(valtrin::CompareWindow());
    if (w) {
        QApplication::setActiveWindow(w);
        if (!QTest::qWaitForWindowActive(w))
            qWarning("compare window not active");
    }
    return w;
}

// The path of a file in the test's scratch directory.
// The CSV export that valtrin-plan writes with --years or --months (`kind` "years" or "months"),
// with --bom as well for "years-bom" and "months-bom".
inline valtrin::plan::ExportKind CsvKind(const QString& kind) {
    using K = valtrin::plan::ExportKind;
    const bool bom = kind.endsWith(QLatin1String("-bom"));
    return kind.startsWith(QLatin1String("years")) ? (bom ? K::YearsBom : K::Years)
                                                   : (bom ? K::MonthsBom : K::Months);
}

inline QString Scratch(const GuiFixture& fx, const QString& name) {
    return fx.dir->filePath(name);
}
