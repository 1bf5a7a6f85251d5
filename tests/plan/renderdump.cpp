// Writes what the plan window renders for each plan file: the cells and heads of its year and
// month tables, its key figures, the PDF, and one comparison of the plans as a PDF; for each
// financing file its year and follow-up risk tables and its PDF; so two builds can be compared
// byte for byte. renderdump OUTDIR FILE.json...
#include "cells/financingmodels.h"
#include "cells/planmodels.h"
#include "cells/planreport.h"
#include "compare/comparewindow.h"
#include "core/compare.h"
#include "paper/financingdocument.h"
#include "paper/plandocument.h"
#include "platform/financingfile.h"
#include "platform/planfile.h"

#include <QApplication>
#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <memory>

using namespace valtrin;

namespace {

const QDate kDate(2026, 12, 24);

void Write(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
}

QString Cells(const QAbstractTableModel& m) {
    QString out;
    for (int c = 0; c < m.columnCount(); ++c)
        out += m.headerData(c, Qt::Horizontal).toString().replace('\n', ' ') + '\t';
    out += '\n';
    for (int r = 0; r < m.rowCount(); ++r) {
        for (int c = 0; c < m.columnCount(); ++c)
            out += m.data(m.index(r, c)).toString() + '\t';
        out += '\n';
    }
    return out;
}

// A financing file: true when `path` is one (written or not).
bool DumpFinancing(const QString& dir, const QString& name, const char* path, const Separators& seps) {
    std::shared_ptr<const FinancingInput> in;
    std::shared_ptr<const Financing> f;
    try {
        QFile file(QString::fromLocal8Bit(path));
        if (!file.open(QIODevice::ReadOnly))
            return false;
        const QByteArray text = file.readAll();
        if (FileFormatOf(text.toStdString()) != kFinancingFormat)
            return false;
        ComputedFinancingFile computed = ParseAndComputeFinancingText(text.toStdString());
        in = std::make_shared<const FinancingInput>(std::move(computed.input));
        f = std::make_shared<const Financing>(std::move(computed.financing));
    } catch (const std::exception&) {
        return true;
    }
    plan::YearTableModel years;
    years.SetTable(std::shared_ptr<const CombinedMonths>(f, &f->combined), seps);
    plan::StressModel stress;
    stress.SetFinancing(in, f, seps);
    Write(dir + '/' + name + ".fin.cells", (Cells(years) + Cells(stress)).toUtf8());
    Write(dir + '/' + name + ".fin.pdf", plan::FinancingPdf({in, f, seps, kDate}));
    return true;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QString dir = QString::fromLocal8Bit(argv[1]);
    const Separators seps;
    std::vector<PlanInput> offers;
    for (int i = 2; i < argc; ++i) {
        const QString name = QFileInfo(QString::fromLocal8Bit(argv[i])).completeBaseName();
        if (DumpFinancing(dir, name, argv[i], seps))
            continue;
        PlanInput in;
        std::shared_ptr<PlanResult> plan;
        try {
            in = ReadPlanFile(argv[i]);
            plan = std::make_shared<PlanResult>(ComputePlan(in));
        } catch (const std::exception&) {
            continue;
        }
        plan::YearTableModel years;
        plan::MonthTableModel months;
        years.SetPlan(plan, seps);
        months.SetPlan(plan, seps);
        QString text = Cells(years) + Cells(months);
        for (const auto& [label, value] : plan::KeyFigureRows(in, *plan, seps))
            text += label + '\t' + value + '\n';
        Write(dir + '/' + name + ".cells", text.toUtf8());
        Write(dir + '/' + name + ".pdf", plan::PlanPdf({&in, plan.get(), seps, kDate}));
        if (offers.size() < 4)
            offers.push_back(in);
    }
    if (offers.size() >= 2)
        Write(dir + "/compare.pdf", plan::ComparisonPdf(CompareOffers(offers, 10), kDate));
    return 0;
}
