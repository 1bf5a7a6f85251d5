// A document window's one recompute loop: its texts read as an input, computed, and either the
// result shown or the problems marked at their controls while the last good result stays, greyed.
// What the document is comes from a small traits type, DocumentTraits below.
#pragma once

#include "cells/planfields.h"
#include "cells/planwidgets.h"
#include "shell/documentpaper.h"
#include "shell/documentshell.h"

#include <QLabel>
#include <QList>

#include <functional>
#include <memory>
#include <string>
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
// problems) and written back by `textsOf`, the input computed by `compute` (throwing Error), the
// error placed by the core's ProblemOf; the input kept in a file by `readFile` and `writeFile`
// (throwing std::runtime_error with the reason).
template <class ErrorT, auto read, auto compute, auto textsOf, auto readFile, auto writeFile>
struct DocumentTraits {
    using Input = std::invoke_result_t<decltype(readFile), const std::string&>;
    using Texts = std::invoke_result_t<decltype(textsOf), const Input&, const Separators&>;
    using Result = std::invoke_result_t<decltype(compute), const Input&>;
    using Error = ErrorT;
    using Reading = std::invoke_result_t<decltype(read), const Texts&, const Separators&>;
    using Problem = typename decltype(Reading::problems)::value_type;
    static Reading Read(const Texts& texts, const Separators& seps) { return read(texts, seps); }
    static Texts TextsOf(const Input& input, const Separators& seps) { return textsOf(input, seps); }
    static Result Compute(const Input& input) { return compute(input); }
    static Problem ProblemOf(const Error& e, const Input& input) { return valtrin::ProblemOf(e, input); }
    static Input ReadFile(const std::string& path) { return readFile(path); }
    static void WriteFile(const std::string& path, const Input& input) { writeFile(path, input); }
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
        if (const QString message = Problem(); messageLabel_ && messageLabel_->text() != message)
            messageLabel_->setText(message);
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
        emit documentChanged();
    }

protected:
    // Every input text and choice, to compare with what was last opened or saved and to go back to it.
    virtual typename Traits::Texts Snapshot() const = 0;
    virtual void Restore(const typename Traits::Texts& texts) = 0;
    // The control a problem is about. A problem in a cell of the window's table is marked in the
    // cell by MarkCells, which marks them all anew; the table itself is only flagged then.
    virtual QWidget* Place(const typename Traits::Problem& problem) const = 0;
    virtual bool InCell(const typename Traits::Problem& problem) const = 0;
    virtual void MarkCells(const std::vector<typename Traits::Problem>& problems) = 0;
    // What the window sets on an input read from its texts, before it is computed.
    virtual void Adjust(typename Traits::Input& input) const { (void)input; }
    virtual void ShowResult() = 0;
    // The last good figures stay readable but greyed until the inputs compute again.
    virtual void SetStale(bool stale) = 0;
    // A file is opened: what the window ends before it shows it.
    virtual void Opening() {}

    std::function<void()> ReadDocument(const std::string& path) final {
        typename Traits::Input in = Traits::ReadFile(path);
        return [this, in = std::move(in)] {
            Opening();
            Restore(Traits::TextsOf(in, Seps()));
        };
    }
    void WriteDocument(const std::string& path) final { Traits::WriteFile(path, *input_); }
    bool Export(const QString& path, ExportKind kind) final { return ExportDocument(path, kind, Paper()); }
    void Print() final { PrintDocument(this, Paper()); }
    void Preview() final { PreviewDocument(this, Paper()); }

    bool Good() const final { return input_ != nullptr; }
    QWidget* ProblemPlace() const final { return problems_.empty() ? nullptr : Place(problems_.front()); }
    void SetBaseline() final {
        baseline_.Set(Snapshot(), input_);
        UpdateCaption();
    }
    void RestoreBaseline() final { Restore(baseline_.SavedTexts()); }

    // The label of the one message about the inputs; set by the window.
    QLabel* messageLabel_ = nullptr;

    // The last good reading (null while an input is bad) and its result (kept while bad).
    std::shared_ptr<const typename Traits::Input> input_;
    std::shared_ptr<const typename Traits::Result> result_;
    std::vector<typename Traits::Problem> problems_;
    Baseline<typename Traits::Texts, typename Traits::Input> baseline_;

private:
    DocumentPaper<typename Traits::Input, typename Traits::Result> Paper() const {
        return {input_, result_, Seps()};
    }
    void Mark(const std::vector<typename Traits::Problem>& problems) {
        for (QWidget* w : marked_)
            UnmarkField(w);
        marked_.clear();
        for (const typename Traits::Problem& p : problems) {
            QWidget* w = Place(p);
            if (marked_.contains(w))
                continue;
            if (InCell(p))
                w->setProperty("planInvalid", true);
            else
                MarkField(w, Text(p.message));
            marked_ << w;
        }
        MarkCells(problems);
    }

    QList<QWidget*> marked_;
};

} // namespace valtrin::plan
