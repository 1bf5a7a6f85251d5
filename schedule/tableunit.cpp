/*
 * Shows the schedule in a dialog with a grid whose first column stays in place. Opening or
 * activating the window asks source_ for the inputs, and a table built from them goes through
 * ScheduleModel::SetTable(), which tells the views what changed. The grid is two table views on
 * one model: the second lies over the first column and shares the selection model and the vertical
 * scroll position. The copy button puts the model's table on the clipboard as text and reports it
 * through ShowInfo().
 */
#include "schedule/tableunit.h"

#include "ui/appearance.h"
#include "ui/handler.h"
#include "ui/placement.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QScrollBar>

#include <algorithm>
#include <utility>

using namespace valtrin;

namespace valtrin {

namespace {

InfoPresenter& Presenter() {
    static InfoPresenter presenter;
    return presenter;
}

} // namespace

void SetInfoPresenter(InfoPresenter presenter) {
    Presenter() = std::move(presenter);
}

void ShowInfo(const QString& text) {
    // A presenter that is set takes the text in place of the message box; setting an empty one
    // brings the box back.
    if (Presenter())
        return Presenter()(text);
    ShowMessageBox(QMessageBox::Information, QStringLiteral("Information"), text, "InfoBox");
}

} // namespace valtrin

// ---------------------------------------------------------------------------------------------
// Model

int ScheduleModel::rowCount(const QModelIndex& parent) const {
    // Row 0 of the table holds the captions, so the model has one row less: 13 grid rows give 12.
    // A valid parent is a cell, and cells of a flat table have no children.
    return parent.isValid() ? 0 : table_.GridRowCount() - 1;
}

int ScheduleModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ScheduleTable::kColumns;
}

QVariant ScheduleModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid())
        return {};
    // Skips the caption row: model row 0 is grid row 1.
    return QString::fromStdString(table_.Cell(index.row() + 1, index.column()));
}

QVariant ScheduleModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal)
        return {};
    return QString::fromStdString(table_.Cell(0, section));
}

Qt::ItemFlags ScheduleModel::flags(const QModelIndex& index) const {
    // The label column is fixed: the cursor and the selection pass it by.
    if (!index.isValid() || index.column() == 0)
        return Qt::ItemNeverHasChildren;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

// Reports rows added or removed at the end and new text for the rows that stay, not a model reset,
// which would drop the selection and the current cell. From 10 rows to 12, rows 10 and 11 are
// inserted and rows 0 to 9 reported as changed; from 12 to 10, rows 10 and 11 are removed.
void ScheduleModel::SetTable(ScheduleTable table) {
    if (table == table_)
        return;
    const int oldRows = rowCount();
    // Read before the table is moved from below.
    const int newRows = table.GridRowCount() - 1;
    if (newRows > oldRows) {
        beginInsertRows(QModelIndex(), oldRows, newRows - 1);
        // The swap has to stand between begin and end: the views expect the old row count before
        // it and the new one after it.
        table_ = std::move(table);
        endInsertRows();
    } else if (newRows < oldRows) {
        beginRemoveRows(QModelIndex(), newRows, oldRows - 1);
        table_ = std::move(table);
        endRemoveRows();
    } else {
        table_ = std::move(table);
    }
    // Only rows present before and after need the signal, since the views read inserted ones
    // afresh. With none kept, the last index would be invalid, hence the test.
    const int kept = std::min(oldRows, newRows);
    if (kept > 0)
        emit dataChanged(index(0, 0), index(kept - 1, ScheduleTable::kColumns - 1), {Qt::DisplayRole});
    emit headerDataChanged(Qt::Horizontal, 0, ScheduleTable::kColumns - 1);
}

// ---------------------------------------------------------------------------------------------
// Grid

namespace {

constexpr int kColumnWidth = 74;
constexpr int kRowHeight = 18;

// Used for the grid and for the column laid over it: equal row heights, header heights and scroll
// modes keep their rows side by side.
void SetUpGridView(QTableView* view) {
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setWordWrap(false);
    view->setTextElideMode(Qt::ElideNone);
    // The bar's value counts rows here, so it can be handed from one view to the other as it is.
    view->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    // The bar's value counts pixels here, which the correction in scrollTo() relies on.
    view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    QHeaderView* rows = view->verticalHeader();
    rows->hide();
    rows->setMinimumSectionSize(kRowHeight);
    rows->setDefaultSectionSize(kRowHeight);
    rows->setSectionResizeMode(QHeaderView::Fixed);
    QHeaderView* top = view->horizontalHeader();
    top->setMinimumSectionSize(kColumnWidth);
    top->setDefaultSectionSize(kColumnWidth);
    top->setSectionResizeMode(QHeaderView::Fixed);
    top->setStretchLastSection(false);
    top->setSectionsClickable(false);
    top->setHighlightSections(false);
    top->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    top->setFixedHeight(kRowHeight);
}

} // namespace

ScheduleGrid::ScheduleGrid(QWidget* parent) : QTableView(parent) {
    SetUpGridView(this);
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    // Tab leaves the grid for the buttons.
    setTabKeyNavigation(false);

    fixed_ = new QTableView(this);
    fixed_->setObjectName(QStringLiteral("StringGrid1FixedColumn"));
    SetUpGridView(fixed_);
    fixed_->setFocusPolicy(Qt::NoFocus);
    fixed_->setSelectionMode(QAbstractItemView::NoSelection);
    fixed_->setFrameShape(QFrame::NoFrame);
    // The hidden bars still work: their values move the column along with the grid.
    fixed_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    fixed_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Fixed cells look like the header, and their text is not greyed although they are
    // not enabled for the cursor.
    QPalette p = fixed_->palette();
    p.setColor(QPalette::Base, p.color(QPalette::Button));
    p.setColor(QPalette::Disabled, QPalette::Base, p.color(QPalette::Button));
    p.setColor(QPalette::Disabled, QPalette::Text, p.color(QPalette::Active, QPalette::ButtonText));
    fixed_->setPalette(p);
    // The column must lie above the viewport, where the grid has its own first column.
    viewport()->stackUnder(fixed_);

    // Each bar drives the other, the way back being for a mouse wheel turned over the fixed
    // column. This does not go round in circles, because a scroll bar emits valueChanged only when
    // its value really changes.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, fixed_->verticalScrollBar(),
            &QScrollBar::setValue);
    connect(fixed_->verticalScrollBar(), &QScrollBar::valueChanged, verticalScrollBar(),
            &QScrollBar::setValue);
}

void ScheduleGrid::setModel(QAbstractItemModel* model) {
    QTableView::setModel(model);
    fixed_->setModel(model);
    // Has to follow both setModel() calls: each gives its view a selection model of its own, which
    // would replace a shared one set earlier.
    if (selectionModel())
        fixed_->setSelectionModel(selectionModel());
    if (model)
        for (int c = 1; c < model->columnCount(); ++c)
            fixed_->setColumnHidden(c, true);
    PlaceFixedColumn();
}

void ScheduleGrid::scrollTo(const QModelIndex& index, ScrollHint hint) {
    QTableView::scrollTo(index, hint);
    // The cell must not end up under the fixed column.
    const int covered = columnWidth(0) - visualRect(index).left();
    // With the fixed column 74 pixels wide, a cell whose left edge is at 50 is covered by 24.
    // Lowering the bar by 24 moves that edge to 74, just beside the column.
    if (index.isValid() && index.column() > 0 && covered > 0)
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() - covered);
}

// In a right-to-left layout the first column is not at the left edge, so the strip there has to be
// painted as usual.
void ScheduleGrid::paintEvent(QPaintEvent* event) {
    // The cells under the fixed column are never seen; skipping them saves a column of text.
    if (!fixed_ || !fixed_->isVisible() || isRightToLeft())
        return QTableView::paintEvent(event);
    QPaintEvent visible(event->region() - QRect(0, 0, columnWidth(0), viewport()->height()));
    QTableView::paintEvent(&visible);
}

void ScheduleGrid::resizeEvent(QResizeEvent* event) {
    QTableView::resizeEvent(event);
    PlaceFixedColumn();
}

void ScheduleGrid::updateGeometries() {
    QTableView::updateGeometries();
    PlaceFixedColumn();
}

void ScheduleGrid::PlaceFixedColumn() {
    // Setters that run in the constructor before fixed_ is made may already lead here through
    // updateGeometries().
    if (!fixed_)
        return;
    // Starts at the top of the header, so the column's own header covers the first caption. The
    // height leaves out the horizontal scroll bar, so both views show the same number of rows.
    fixed_->setGeometry(frameWidth(), frameWidth(), columnWidth(0),
                        viewport()->height() + horizontalHeader()->height());
}

// ---------------------------------------------------------------------------------------------
// Window

TTableForm::TTableForm(QWidget* parent) : QDialog(parent) {
    NameControl(this, "TableForm");
    setWindowTitle(QStringLiteral("Valtrin - Tilgungsverlauf"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setFont(DialogFont());
    setFixedSize(627, 307);
    // Made with the window and not with the controls, so it can be filled whether or not the grid
    // is built.
    model_ = new ScheduleModel(this);
}

void TTableForm::BuildControls() {
    StringGrid1 = new ScheduleGrid(this);
    NameControl(StringGrid1, "StringGrid1");
    StringGrid1->setGeometry(3, 8, 620, 250);
    StringGrid1->setAccessibleName(QStringLiteral("Tilgungsverlauf"));
    StringGrid1->setModel(model_);

    auto button = [this](const char* name, const QString& caption, ButtonPicture picture, int x, int w) {
        auto* b = new QPushButton(ButtonIcon(picture), caption, this);
        NameControl(b, name);
        b->setGeometry(x, 272, w, 25);
        b->setAccessibleName(QString(caption).remove(QLatin1Char('&')));
        return b;
    };
    CloseButton = button("CloseButton", QStringLiteral("OK"), ButtonPicture::GreenTick, 265, 97);
    CloseButton->setDefault(true);
    CopyButton = button("CopyButton", QStringLiteral("&Kopieren"), ButtonPicture::Copy, 512, 99);
    connect(CloseButton, &QPushButton::clicked, this, [this] { RunHandler([this] { CloseButtonClick(); }); });
    connect(CopyButton, &QPushButton::clicked, this, [this] { RunHandler([this] { CopyButtonClick(); }); });

    setTabOrder(StringGrid1, CloseButton);
    setTabOrder(CloseButton, CopyButton);
}

bool TTableForm::event(QEvent* e) {
    if (LazyEvent(e))
        return true;
    if (e->type() == QEvent::WindowActivate && !fillFailed_) {
        // Set before the fill and cleared only when it succeeds. Closing an error box activates
        // this window again; without the flag the fill would fail anew and the error would keep
        // coming back. The next opening clears it for another try.
        fillFailed_ = true;
        RunHandler([this] {
            FormCreate();
            fillFailed_ = false;
        });
    }
    return QDialog::event(e);
}

void TTableForm::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // A restore after minimizing keeps the window's place and its table.
    if (e->spontaneous())
        return;
    fillFailed_ = false;
    shownInputs_.reset();
    CentreOnDesktop(this);
    // The table of this opening is there before the window is first drawn; the window system
    // may draw it before it activates it. The fill on activation then reads the inputs again;
    // while they are the same, the table built from them here is the one it would build. Should
    // this one fail, that fill fails the same way and shows the error.
    try {
        ScheduleInputs inputs = source_();
        model_->SetTable(BuildSchedule(inputs));
        // Recorded last, so shownInputs_ is set only when the model really holds the table built
        // from these inputs.
        shownInputs_ = std::move(inputs);
    } catch (const std::exception&) {
    }
}

void TTableForm::keyPressEvent(QKeyEvent* e) {
    // Esc presses "OK", the window's cancel button.
    if (e->matches(QKeySequence::Cancel)) {
        CloseButton->click();
        return;
    }
    QDialog::keyPressEvent(e);
}

// Runs on activation, not just once: it puts the focus on the grid and rebuilds the table, unless
// showEvent() has just built it from equal inputs.
void TTableForm::FormCreate() {
    StringGrid1->setFocus();
    ScheduleInputs inputs = source_();
    // Taking the record out limits the shortcut to one activation; a later one builds the table
    // again, even from the same inputs.
    std::optional<ScheduleInputs> shown = std::exchange(shownInputs_, std::nullopt);
    if (shown && *shown == inputs)
        return;
    // Built aside and swapped in, so a failing fill leaves the previous table.
    model_->SetTable(BuildSchedule(inputs));
}

void TTableForm::CopyButtonClick() {
    // The text comes from the model's table, so the grid's selection has no say in what is copied.
    QGuiApplication::clipboard()->setText(QString::fromStdString(model_->Table().ClipboardText()));
    ShowInfo(QStringLiteral("Der Tabelleninhalt wurde in die Zwischenablage kopiert"));
}

void TTableForm::CloseButtonClick() {
    close();
}
