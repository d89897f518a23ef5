/*
 * Checks a sibling member's grid rows against each group's rules and returns the first failure as
 * a message naming the row; a null message means all passed. Controllo_dati walks the groups in
 * order, and in each the listed rows, trying every rule on each row. passes judges one rule, given
 * a running total per rule and the enabled rows before it. UniqueInMember is judged in
 * Controllo_dati instead, because its set of texts spans every grid. The other functions count
 * listed rows, the row limit and the cells of rows read from a file.
 */
#include "siblingcheck.h"

#include "decimalnumbers.h"
#include "integerreader.h"
#include "ipaddress.h"
#include "nmeasentences.h"
#include "textutil.h"

#include <QRegularExpression>
#include <QSet>

namespace {

// The enable cell is compared after spaces are removed and it is upper-cased, so " y " enables a
// row.
const QString kYes = QStringLiteral("Y");
const QString kNone = QStringLiteral("None");

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}
bool isLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool number(const QString &text, qint64 &value)
{
    return tryReadInteger64(text, value);
}

bool inRange(const QString &text, qint64 min, qint64 max)
{
    qint64 value = 0;
    return number(text, value) && value >= min && value <= max;
}

// Parts of a dotted or slashed address, each decimal digits only, each within its maximum.
bool addressParts(const QString &text, QChar separator, std::initializer_list<int> maxima)
{
    // The whole text is trimmed and split, and each part must be 1 to 5 digits, which keeps toInt
    // from overflowing. For maxima {15, 15, 255}, "1.1.255" passes while "1.16.0" and "1..2" fail.
    const QStringList parts = text.trimmed().split(separator);
    if (parts.size() != int(maxima.size()))
        return false;
    int i = 0;
    for (int max : maxima) {
        const QString &part = parts[i++];
        if (part.isEmpty() || part.size() > 5 || !std::all_of(part.begin(), part.end(), isDigit) ||
            part.toInt() > max)
            return false;
    }
    return true;
}

bool isKeyEmpty(const SiblingGroup &group, const QString &text)
{
    // With KeyTest::Raw only an empty string counts as an empty key; other key tests leave it to
    // isBlank.
    return group.keyTest == KeyTest::Raw ? text.isEmpty() : isBlank(text);
}

// All conditions must hold, and a rule with none always applies. ByteWithinSize applies the rule
// only when byteNumber is at most the cell's integer; for example byteNumber 3 with a size cell of
// "2" skips it, and an unreadable cell reads as -1.
bool conditionsHold(const SiblingRule &rule, const QStringList &cells)
{
    for (const RuleWhen &when : rule.when) {
        const QString cell = cells.value(when.column);
        switch (when.kind) {
        case WhenKind::Always:
            break;
        case WhenKind::Equals:
            if (!when.values.contains(cell))
                return false;
            break;
        case WhenKind::NotEquals:
            if (when.values.contains(cell))
                return false;
            break;
        case WhenKind::ByteWithinSize:
            if (when.byteNumber > readInteger64(cell, -1))
                return false;
            break;
        }
    }
    return true;
}

const QStringList kTemplateKeywords{QStringLiteral("VALUE"), QStringLiteral("TOPIC"),
                                    QStringLiteral("MNEMONIC"), QStringLiteral("TIME")};

// Every %word% must be one of the four keywords, matched case-sensitively, so "%value%" fails;
// text without any keyword passes.
bool templateKeywordsKnown(const QString &text)
{
    static const QRegularExpression keyword(QStringLiteral("%([A-Za-z_]+)%"));
    for (auto it = keyword.globalMatch(text); it.hasNext();) {
        if (!kTemplateKeywords.contains(it.next().captured(1)))
            return false;
    }
    return true;
}

// Whether the rule passes on row `row` (the position-th listed row of group g); `total` keeps the
// running sum of a TotalWithin rule, `dynamicMax` receives a bound worked out from the row.
bool passes(const SiblingRule &rule, const SiblingGroup &group, const QStringList &cells, qsizetype position,
            const QList<QStringList> &earlier, qint64 &total, qint64 &dynamicMax)
{
    const QString cell = cells.value(rule.column);
    qint64 value = 0;
    switch (rule.kind) {
    case RuleKind::NotEmpty:
        return rule.column == group.keyColumn ? !isKeyEmpty(group, cell) : !isBlank(cell);
    case RuleKind::Range:
        if (rule.allowNone && (isBlank(cell) || cell == kNone))
            return true;
        return inRange(cell, rule.min, rule.max);
    case RuleKind::Values:
        return number(cell, value) && rule.choices.contains(QString::number(value));
    case RuleKind::Choice:
        return rule.choices.contains(cell);
    case RuleKind::SpanWithin: {
        qint64 length = 0;
        if (!number(cell, value) || !number(cells.value(rule.lengthColumn), length))
            return true; // the rules of each cell report a cell that is not a number
        return value + length <= rule.max;
    }
    // total lives per rule across the grid's rows and grows only on rows where the rule is tried;
    // non-numeric or non-positive cells add nothing. With max 100 and cells 60 then 50, the second
    // row fails.
    case RuleKind::TotalWithin:
        if (number(cell, value) && value > 0)
            total += value;
        return total <= rule.max;
    case RuleKind::MaxRows:
        // position counts listed rows from 0, so with max 10 the eleventh listed row is the first
        // to fail.
        return position < rule.max;
    case RuleKind::KnxIndividual:
        return addressParts(cell, u'.', {15, 15, 255});
    case RuleKind::KnxGroup:
        // A group address takes three parts up to 31/7/255 or two parts up to 31/2047.
        return addressParts(cell, u'/', {31, 7, 255}) || addressParts(cell, u'/', {31, 2047});
    case RuleKind::KnxApci:
        return cell == u"Read" || cell == u"Write" || inRange(cell, 0, 1023);
    case RuleKind::DecimalNumber: {
        double d = 0;
        return Str_To_Float_Sep(cell, Get_Decimal_Separator(), d);
    }
    case RuleKind::IpAddress: {
        std::array<QString, 4> parts;
        return Split_IP_Address(cell, parts);
    }
    case RuleKind::LettersDigits:
        return !cell.isEmpty() &&
               std::all_of(cell.begin(), cell.end(), [](QChar c) { return isLetter(c) || isDigit(c); });
    case RuleKind::LowerCamelName:
        return !cell.isEmpty() && cell.front() >= u'a' && cell.front() <= u'z' &&
               std::all_of(cell.begin(), cell.end(), [](QChar c) { return isLetter(c) || isDigit(c); });
    case RuleKind::TemplateKeywords:
        return templateKeywordsKnown(cell);
    case RuleKind::TemplateHasValue:
        return cell.contains(QLatin1String("%VALUE%"));
    case RuleKind::NoWildcards:
        return !cell.contains(u'+') && !cell.contains(u'#');
    case RuleKind::FieldIndex:
        // The bound comes from the sentence named in lengthColumn, and Controllo_dati appends it
        // to the message. GGA has 14 fields, so "15" fails; a sentence not in the table gives 0,
        // so every index fails.
        dynamicMax = nmeaSentenceFields(cells.value(rule.lengthColumn));
        return inRange(cell, 1, dynamicMax);
    case RuleKind::UniquePair:
        // Only earlier enabled rows are compared, so a disabled row never clashes with a later
        // one.
        for (const QStringList &other : earlier) {
            if (other.value(rule.column) == cell &&
                other.value(rule.lengthColumn) == cells.value(rule.lengthColumn))
                return false;
        }
        return true;
    case RuleKind::UniqueInMember:
        return true; // needs every grid: see Controllo_dati
    }
    return true;
}

} // namespace

bool isBlankRow(const SiblingGroup &group, const QStringList &cells)
{
    for (int c = 0; c < group.columns.size(); ++c) {
        if (!isBlankCell(group.columns[c], cells.value(c)))
            return false;
    }
    return true;
}

QList<int> listedRows(const SiblingGroup &group, const CellRows &rows)
{
    QList<int> listed;
    listed.reserve(rows.size());
    for (int r = 0; r < rows.size(); ++r) {
        // KeyTest::None keeps every row, blank ones included, so row positions and MaxRows counts
        // include them.
        if (group.keyTest == KeyTest::None || !isBlankRow(group, rows[r]))
            listed.append(r);
    }
    return listed;
}

CellRows listedCells(const SiblingGroup &group, const CellRows &rows)
{
    CellRows cells;
    const QList<int> listed = listedRows(group, rows);
    cells.reserve(listed.size());
    for (int r : listed)
        cells.append(rows[r]);
    return cells;
}

bool isRowEnabled(const SiblingGroup &group, const QStringList &cells)
{
    if (group.enableColumn < 0)
        return true;
    QString text = cells.value(group.enableColumn);
    text.remove(u' ');
    return text.toUpper() == kYes;
}

// Rules are tried in group order on each listed row, and the first failure stops everything. The
// message gives the row's index in the full grid plus 1, not its listed position, then the group's
// location text, the rule text, the bound if asked for and the tail.
MessageText Controllo_dati(const SiblingMember &member, const QList<CellRows> &rows)
{
    QSet<QString> descriptions; // texts of UniqueInMember cells seen so far, over every grid
    for (int g = 0; g < member.groups.size(); ++g) {
        const SiblingGroup &group = member.groups[g];
        const CellRows gridRows = rows.value(g);
        const QList<int> listed = listedRows(group, gridRows);
        QList<qint64> totals(group.rules.size(), 0);
        QList<QStringList> enabledEarlier;
        for (int position = 0; position < listed.size(); ++position) {
            const int row = listed[position];
            const QStringList &cells = gridRows[row];
            const bool enabled = isRowEnabled(group, cells);
            for (int i = 0; i < group.rules.size(); ++i) {
                const SiblingRule &rule = group.rules[i];
                if ((!enabled && !rule.evenWhenDisabled) || !conditionsHold(rule, cells))
                    continue;
                // Starts as the rule's own bound; only FieldIndex replaces it with the bound of
                // the row's sentence.
                qint64 max = rule.max;
                bool ok = true;
                if (rule.kind == RuleKind::UniqueInMember) {
                    const QString text = cells.value(rule.column);
                    // A blank cell always passes. Texts from every UniqueInMember column of every
                    // grid share one set, so the same text in two different columns also fails.
                    ok = isBlank(text) || !descriptions.contains(text);
                } else {
                    ok = passes(rule, group, cells, position, enabledEarlier, totals[i], max);
                }
                if (ok)
                    continue;
                MessageText message = MessageText::of(member.errorRow).value(row + 1);
                if (group.location >= 0)
                    message.text(group.location);
                message.text(rule.text);
                if (rule.appendMax)
                    message.value(max);
                if (rule.tailText >= 0)
                    message.text(rule.tailText);
                return message;
            }
            // The row's texts are added only after all its rules passed, so a row never clashes
            // with itself. Disabled rows are added too, so a later enabled row repeating them
            // fails.
            for (const SiblingRule &rule : group.rules) {
                if (rule.kind == RuleKind::UniqueInMember && !isBlank(cells.value(rule.column)))
                    descriptions.insert(cells.value(rule.column));
            }
            if (enabled)
                enabledEarlier.append(cells);
        }
    }
    return MessageText();
}

// Compares the raw row count with the grid's row limit. The message names row group.rows + 1 with
// the text of the group's first MaxRows rule; a group with no MaxRows rule is never reported here.
MessageText rowLimitFailure(const SiblingMember &member, const QList<CellRows> &rows)
{
    for (int g = 0; g < member.groups.size(); ++g) {
        const SiblingGroup &group = member.groups[g];
        if (rows.value(g).size() <= group.rows)
            continue;
        for (const SiblingRule &rule : group.rules) {
            if (rule.kind != RuleKind::MaxRows)
                continue;
            MessageText message = MessageText::of(member.errorRow).value(group.rows + 1);
            if (group.location >= 0)
                message.text(group.location);
            return message.text(rule.text);
        }
    }
    return MessageText();
}

// Keeps only the cells, with missing attributes already holding their column's missing value, so a
// missing attribute can no longer be told apart from an empty one.
QList<CellRows> cellsOf(const RuleGroups &groups)
{
    QList<CellRows> cells;
    cells.reserve(groups.size());
    for (const QList<RuleRow> &group : groups) {
        CellRows rows;
        rows.reserve(group.size());
        for (const RuleRow &row : group)
            rows.append(row.cells());
        cells.append(rows);
    }
    return cells;
}
