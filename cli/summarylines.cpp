/*
 * Lays out label and value lines and tables by gathering all shown text in one buffer and noting
 * where each piece begins and ends and how wide it is. Once all pieces are in, the column widths
 * are known and the pieces are copied to the output with blanks between them. Each layout clears
 * the buffers first, so one object can serve many layouts, one after the other.
 */
#include "cli/summarylines.h"

#include "cli/planreport.h"
#include "core/shown.h"

#include <algorithm>

namespace valtrin {

namespace {

const Separators kGerman{",", "."};

} // namespace

void SummaryLines::Clear() {
    text_.clear();
    pieces_.clear();
}

void SummaryLines::AddCells(const std::vector<Cell>& cells, bool measured) {
    const std::size_t from = text_.size();
    // A figure's text (digits, the German separators, "€", "%") is shown as it is, and it begins
    // and ends with a whole character; only texts, which may be the file's, are shown with escapes,
    // those side by side together as they read.
    texts_.clear();
    for (const Cell& c : cells) {
        if (c.unit == CellUnit::Text) {
            texts_ += c.text;
            continue;
        }
        // Texts waiting from earlier cells go out before the figure, which keeps the cells in
        // their order.
        AppendShown(text_, texts_);
        texts_.clear();
        AppendCell(text_, c, kGerman);
    }
    AppendShown(text_, texts_);
    // A piece is added even for no cells, empty and of width 0, so that pieces and cells stay in
    // step.
    pieces_.push_back({from, text_.size(), measured ? Width(std::string_view(text_).substr(from)) : 0});
}

void SummaryLines::Add(std::string_view label, const std::vector<Cell>& cells) {
    const std::size_t from = text_.size();
    AppendShown(text_, label);
    pieces_.push_back({from, text_.size(), Width(std::string_view(text_).substr(from))});
    // A line's value needs no width: it ends the line.
    AddCells(cells, false);
}

void SummaryLines::Flush(std::string& out) const {
    std::size_t width = 0, size = 0;
    // Labels and values alternate, so the even pieces are the labels.
    for (std::size_t k = 0; k < pieces_.size(); k += 2)
        width = std::max(width, pieces_[k].width);
    // A value lies directly behind its label, so one difference covers both; the 4 is the colon,
    // two blanks and the line break.
    for (std::size_t k = 0; k + 1 < pieces_.size(); k += 2)
        size += pieces_[k + 1].to - pieces_[k].from + width - pieces_[k].width + 4;
    out.reserve(out.size() + size);
    const std::string_view text = text_;
    for (std::size_t k = 0; k + 1 < pieces_.size(); k += 2) {
        const Piece& label = pieces_[k];
        const Piece& value = pieces_[k + 1];
        out += text.substr(label.from, label.to - label.from);
        out += ':';
        out.append(width - label.width + 2, ' ');
        out += text.substr(value.from, value.to - value.from);
        out += '\n';
    }
}

// Heads and cells become pieces row by row, and the second pass takes them in the same order.
// Cells beyond the heads are dropped, and a short row stays short.
void SummaryLines::AppendTable(std::string& out, const StressTable& t) {
    Clear();
    const std::size_t columns = t.heads.size();
    std::vector<bool> right(columns, false);
    std::vector<std::size_t> width(columns, 0), count(1 + t.rows.size(), 0);
    for (std::size_t c = 0; c < columns; ++c) {
        text_ += t.heads[c];
        pieces_.push_back({text_.size() - t.heads[c].size(), text_.size(), Width(t.heads[c])});
        width[c] = pieces_.back().width;
    }
    count[0] = columns;
    for (std::size_t r = 0; r < t.rows.size(); ++r) {
        const auto& row = t.rows[r];
        for (std::size_t c = 0; c < row.size() && c < columns; ++c) {
            AddCells(row[c], true);
            width[c] = std::max(width[c], pieces_.back().width);
            // One cell that begins with a figure turns its whole column to the right, the head
            // included.
            if (!row[c].empty() && row[c].front().unit != CellUnit::Text)
                right[c] = true;
        }
        count[r + 1] = std::min(row.size(), columns);
    }
    const std::string_view text = text_;
    std::size_t piece = 0;
    for (const std::size_t cells : count) {
        const std::size_t start = out.size();
        for (std::size_t c = 0; c < cells; ++c, ++piece) {
            const Piece& p = pieces_[piece];
            const std::size_t pad = width[c] - p.width;
            if (c > 0)
                out += "  ";
            if (right[c])
                out.append(pad, ' ');
            out += text.substr(p.from, p.to - p.from);
            if (!right[c])
                out.append(pad, ' ');
        }
        // The search may run back into earlier output: for a row of blanks only it finds something
        // before start, and the cut then stops at start, so earlier lines are kept.
        const std::size_t end = out.find_last_not_of(' ');
        out.resize(end == std::string::npos || end < start ? start : end + 1);
        out += '\n';
    }
}

} // namespace valtrin
