/*
 * Copies, pastes and clears grid cells as tab-separated text, with check-box cells carried as Y
 * and N. paste checks every cell before writing any, gathers refusals into one message and asks
 * before overwriting text. Only then does it save an undo step and write all values inside one
 * Batch, so the model announces the change once. clear follows the same order.
 */
#include "gridclipboard.h"

#include "csvtable.h"
#include "gridmodel.h"
#include "messageservice.h"
#include "messagetext.h"
#include "quotedtext.h"
#include "texttable.h"
#include "textutil.h"

namespace GridClipboard {

namespace {

// Text-table entries: the row clipboard's overwrite question, and the paste's refusals.
enum : int
{
    kTextRowUsed = 1100,
    kTextNotFitting = 1392,
    kTextNotFittingCell = 1393,
    kTextPastTheGrid = 1394,
};

// A message names at most this many cells that do not fit.
constexpr int kMostNamed = 10;

const QString kYes = QStringLiteral("Y");
const QString kNo = QStringLiteral("N");

bool isCheckBox(const GridModel &model, int row, int column)
{
    return model.isCheckBoxColumn(column) || model.hasCellCheckBox(row, column);
}

QString cellText(const GridModel &model, int row, int column)
{
    // Only a cell's own check box is written as Y or N; a check-box column without one gives its
    // text.
    if (model.hasCellCheckBox(row, column))
        return model.isCellChecked(row, column) ? kYes : kNo;
    return model.text(row, column);
}

void setCell(GridModel &model, int row, int column, const QString &value)
{
    // Any value but Y unchecks the box.
    if (model.hasCellCheckBox(row, column))
        model.setCellChecked(row, column, value == kYes);
    else
        model.setText(row, column, value);
}

// A guard that announces a command's changes once.
class Batch
{
public:
    explicit Batch(GridModel &model) : m_model(model) { m_model.beginUpdate(); }
    ~Batch() { m_model.endUpdate(); }

private:
    GridModel &m_model;
};

} // namespace

QString copyText(const GridModel &model, const QList<int> &rows, const QList<int> &columns)
{
    QStringList lines;
    lines.reserve(rows.size());
    for (int row : rows) {
        QStringList cells;
        cells.reserve(columns.size());
        for (int column : columns)
            cells.append(cellText(model, row, column));
        lines.append(Csv::joinRecord(cells, u'\t'));
    }
    // Every line ends with a newline, the last one too; no rows give an empty text.
    return lines.join(u'\n') + (lines.isEmpty() ? QString() : QStringLiteral("\n"));
}

QList<QStringList> parseText(const QString &text)
{
    Csv::Dialect dialect;
    dialect.separator = u'\t';
    dialect.lenientQuotes = true;
    dialect.keepEmptyLines = true;
    QList<Csv::Record> records;
    // The lenient dialect refuses only what is beyond its limits.
    Csv::parse(text, dialect, records, nullptr);
    QList<QStringList> rows;
    rows.reserve(records.size());
    for (Csv::Record &record : records)
        rows.append(std::move(record.fields));
    return rows;
}

std::optional<QString> cellValue(const GridModel &model, int row, int column, const QString &text)
{
    // Any yes or no that readYesNo accepts becomes the plain Y or N; any other text is refused.
    if (isCheckBox(model, row, column)) {
        if (const std::optional<bool> on = readYesNo(text))
            return *on ? kYes : kNo;
        return std::nullopt;
    }
    if (model.columnKind(column) == GridModel::ColumnKind::List) {
        // An empty cell is what an erased row holds.
        if (text.isEmpty())
            return QString();
        for (const QString &item : model.listItems(column)) {
            // The text is trimmed and compared with ASCII folding, and the cell gets the item's
            // own spelling: " high" stores "High" when that item exists.
            if (equalsFoldingAsciiLetters(trimControl(text), item))
                return item;
        }
        return std::nullopt;
    }
    return text;
}

PasteOutcome paste(GridModel &model, int row, const QList<int> &columns, const QList<QStringList> &cells)
{
    // Lines may differ in length; width is the longest, and a shorter line fills only its first
    // columns.
    qsizetype width = 0;
    for (const QStringList &line : cells)
        width = std::max(width, line.size());
    if (cells.isEmpty() || width == 0)
        return PasteOutcome::Empty;
    // Pasted column c goes to model column columns[c]. At row 5, 3 lines against 7 data rows give
    // 8 > 7, which refuses the whole paste.
    if (row < 0 || row + cells.size() > model.dataRowCount() || width > columns.size()) {
        showError(textAt(kTextPastTheGrid));
        return PasteOutcome::NotFitting;
    }

    QList<QStringList> values(cells.size());
    MessageText misfits = MessageText::of(kTextNotFitting);
    int named = 0;
    int refused = 0;
    bool overwrites = false;
    for (int r = 0; r < cells.size(); ++r) {
        for (int c = 0; c < cells[r].size(); ++c) {
            const int column = columns[c];
            const std::optional<QString> value = cellValue(model, row + r, column, cells[r][c]);
            if (!value) {
                // Every refusal counts, but only the first kMostNamed are written out, each on its
                // own line with a row number counted from 1.
                if (++refused <= kMostNamed) {
                    misfits.value(QStringLiteral("\n"))
                        .append(MessageText::formatted(kTextNotFittingCell, {row + r + 1}))
                        .value(model.headerData(column, Qt::Horizontal).toString() + QStringLiteral(": ") +
                               quoted(cells[r][c]));
                    ++named;
                }
                continue;
            }
            values[r].append(*value);
            // Check boxes are replaced without asking; any other target holding non-blank text
            // triggers the question.
            overwrites =
                overwrites || (!isCheckBox(model, row + r, column) && !isBlank(model.text(row + r, column)));
        }
    }
    if (refused > 0) {
        if (refused > named)
            misfits.value(QStringLiteral("\n..."));
        showError(misfits.render());
        return PasteOutcome::NotFitting;
    }
    if (overwrites && askYesNo(textAt(kTextRowUsed)) != MessageAnswer::Yes)
        return PasteOutcome::Declined;

    // The undo step is saved only after every check passed and the user agreed, so a refused or
    // declined paste leaves none.
    model.saveUndoStep();
    Batch batch(model);
    for (int r = 0; r < values.size(); ++r) {
        for (int c = 0; c < values[r].size(); ++c)
            setCell(model, row + r, columns[c], values[r][c]);
    }
    return PasteOutcome::Pasted;
}

void clear(GridModel &model, const QList<Cell> &cells)
{
    if (cells.isEmpty())
        return;
    model.saveUndoStep();
    Batch batch(model);
    for (const Cell &cell : cells) {
        // Columns below 1, column 0 included, are never cleared.
        if (cell.column < 1)
            continue;
        // Check boxes clear to N, other cells to an empty text.
        setCell(model, cell.row, cell.column, isCheckBox(model, cell.row, cell.column) ? kNo : QString());
    }
}

} // namespace GridClipboard
