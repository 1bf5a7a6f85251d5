// A document window's one recompute loop: its texts read as an input, computed, and either the
// result shown or the problems marked at their controls while the last good result stays, greyed.
// What the document is comes from a small traits type, DocumentTraits below.
#pragma once

#include "cells/planwidgets.h"
#include "shell/documentshell.h"

#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace valtrin::plan {

// What was last opened or saved: compared by the values read when both read (so "1000" and
// "1.000,00" are the same), else text by text.
template <class Texts, class Value> class Baseline {
public:
    void Set(Texts texts, std::shared_ptr<const Value> value) {
        texts_ = std::move(texts);
        value_ = std::move(value);
    }
    template <class TextsNow> bool Differs(const Value* value, const TextsNow& textsNow) const {
        if (value && value_)
            return *value != *value_;
        return textsNow() != texts_;
    }
    const Texts& SavedTexts() const { return texts_; }

private:
    Texts texts_{};
    std::shared_ptr<const Value> value_;
};

// A document of the core: its texts read by `read` (a reading with an optional input and its
// problems), the input computed by `compute` (throwing Error), the error placed by the core's
// ProblemOf.
template <class TextsT, class InputT, class ResultT, class ErrorT, auto read, auto compute>
struct DocumentTraits {
    using Texts = TextsT;
    using Input = InputT;
    using Result = ResultT;
    using Error = ErrorT;
    using Reading = std::invoke_result_t<decltype(read), const Texts&, const Separators&>;
    using Problem = typename decltype(Reading::problems)::value_type;
    static Reading Read(const Texts& texts, const Separators& seps) { return read(texts, seps); }
    static Result Compute(const Input& input) { return compute(input); }
    static Problem ProblemOf(const Error& e, const Input& input) { return valtrin::ProblemOf(e, input); }
};

template <class Traits> class Document : public DocumentShell {
public:
    using DocumentShell::DocumentShell;

    bool Modified() const final {
        return baseline_.Differs(input_.get(), [this] { return Snapshot(); });
    }
    QString Problem() const final { return problems_.empty() ? QString() : Text(problems_.front().message); }

    void Recompute() final {
        if (filling_)
            return;
        auto reading = Traits::Read(Snapshot(), Seps());
        if (reading.input)
            Adjust(*reading.input);
        std::shared_ptr<const typename Traits::Result> result;
        if (reading.input) {
            try {
                result = std::make_shared<const typename Traits::Result>(Traits::Compute(*reading.input));
            } catch (const typename Traits::Error& e) {
                reading.problems.push_back(Traits::ProblemOf(e, *reading.input));
            }
        }
        Mark(reading.problems);
        problems_ = std::move(reading.problems);
        ShowProblem(Problem());
        if (result) {
            input_ = std::make_shared<const typename Traits::Input>(std::move(*reading.input));
            result_ = std::move(result);
            ShowResult();
            SetStale(false);
        } else {
            input_.reset();
            SetStale(result_ != nullptr);
        }
        UpdateCaption();
        Changed();
    }

protected:
    // Every input text and choice, to compare with what was last opened or saved and to go back to it.
    virtual typename Traits::Texts Snapshot() const = 0;
    virtual void Restore(const typename Traits::Texts& texts) = 0;
    // The control a problem is about; the marks of all of them, set anew.
    virtual QWidget* Place(const typename Traits::Problem& problem) const = 0;
    virtual void Mark(const std::vector<typename Traits::Problem>& problems) = 0;
    virtual void ShowProblem(const QString& message) = 0;
    // What the window sets on an input read from its texts, before it is computed.
    virtual void Adjust(typename Traits::Input& input) const { (void)input; }
    virtual void ShowResult() = 0;
    // The last good figures stay readable but greyed until the inputs compute again.
    virtual void SetStale(bool stale) = 0;
    // After every reading of the inputs, good or bad.
    virtual void Changed() = 0;

    bool Good() const final { return input_ != nullptr; }
    QWidget* ProblemPlace() const final { return problems_.empty() ? nullptr : Place(problems_.front()); }
    void SetBaseline() final {
        baseline_.Set(Snapshot(), input_);
        UpdateCaption();
    }
    void RestoreBaseline() final { Restore(baseline_.SavedTexts()); }

    // The last good reading (null while an input is bad) and its result (kept while bad).
    std::shared_ptr<const typename Traits::Input> input_;
    std::shared_ptr<const typename Traits::Result> result_;
    std::vector<typename Traits::Problem> problems_;
    Baseline<typename Traits::Texts, typename Traits::Input> baseline_;
};

} // namespace valtrin::plan
