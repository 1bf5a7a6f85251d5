// The financing window's fields, from two tables: the inputs (widget, caption, group, the text of
// the financing it reads) and the figures (widget, group, the core's row it shows). The layout of
// the purchase, the household and the results, their tab order and their texts follow the
// tables' order; each field is named once, there.
#pragma once

#include "core/financinginput.h"
#include "core/financingtables.h"
#include "core/numtext.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QList>

#include <array>

namespace valtrin::plan {

enum class FinancingGroup { Purchase, Budget, Results, Loans };

class FinancingFieldSet {
public:
    // Sized for the window's font.
    FinancingFieldSet(const Separators& seps, const QFontMetrics& fm);

    QLineEdit* Edit(FinancingInputField field) const { return edits_[static_cast<int>(field)]; }
    // A figure's field; null for a figure the window does not show in a field.
    QLineEdit* Figure(FinancingFigure figure) const { return figures_[static_cast<int>(figure)]; }
    // The control of an input: its edit, or the state's list.
    QWidget* Place(FinancingInputField field) const;
    // The caption of an input, for a group laid out elsewhere (the loans' first payment).
    QLabel* Caption(FinancingInputField field) const;
    // The inputs of a group in reading order.
    QList<FinancingInputField> Inputs(FinancingGroup group) const;
    // The inputs of a group in reading order, then its figures.
    QList<QWidget*> TabOrder(FinancingGroup group) const;
    const std::array<QLineEdit*, kFinancingTextFields>& Edits() const { return edits_; }

    QComboBox* state = nullptr;
    QGroupBox* purchase = nullptr;
    QGroupBox* budget = nullptr; // checkable: the household is optional
    QGroupBox* results = nullptr;
    QLabel* verdict = nullptr;
    QLabel* message = nullptr;
    QLabel* notes = nullptr;

    void Read(FinancingTexts& texts) const;
    void Write(const FinancingTexts& texts);
    // The figures of the financing; every field that has no row greyed.
    void Show(const FinancingInput& input, const Financing& f, const Separators& seps);
    void ShowNotaryDetail(const Financing& f, const std::vector<FinancingRow>& costs, const Separators& seps);
    void Grey();

private:
    void CreatePurchase(const QFontMetrics& fm);
    void CreateBudget();
    void CreateResults();

    std::array<QLineEdit*, kFinancingTextFields> edits_{};
    NotaryFees notaryOptions_; // a file's options of the fee table, kept
    std::array<QLineEdit*, static_cast<int>(FinancingFigure::MaxPrice) + 1> figures_{};
};

// A field, a label or a style set only where it differs: each set repaints, a style sheet also
// polishes the widget anew, and most figures stay as they are on a keystroke.
void ShowText(QLineEdit* e, const QString& text, bool enabled = true);
void ShowText(QLabel* label, const QString& text);
void SetStyle(QWidget* w, const QString& sheet);

} // namespace valtrin::plan
