// The financing summary's lines and its table written straight into the output text: no string for
// each line, label or cell (a summary has some fifty of them, and many summaries are printed at once).
#pragma once

#include "core/financingtables.h"
#include "core/plantables.h"

#include <string>
#include <string_view>
#include <vector>

namespace valtrin {

// One for a summary: the room it takes is taken again by each part.
class SummaryLines {
public:
    // "label: value" lines with the values in one column; label and value shown for a terminal,
    // the cells with the German separators.
    template <class Row> void AppendLines(std::string& out, const std::vector<Row>& rows) {
        Clear();
        for (const Row& r : rows)
            Add(r.label, r.cells);
        Flush(out);
    }
    // The heads and rows in columns two blanks apart, the figures' columns aligned to the right,
    // no blanks at a line's end.
    void AppendTable(std::string& out, const StressTable& table);

private:
    struct Piece {
        std::size_t from, to, width;
    };
    void Clear();
    // The cells' text as a terminal shows it, as the next piece; its width only when measured.
    void AddCells(const std::vector<Cell>& cells, bool measured);
    void Add(std::string_view label, const std::vector<Cell>& cells);
    void Flush(std::string& out) const;

    std::string text_;  // the pieces one after the other
    std::string texts_; // text cells side by side, before they are shown
    std::vector<Piece> pieces_;
};

} // namespace valtrin
