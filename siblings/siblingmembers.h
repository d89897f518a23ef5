#pragma once

#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QStringView>

// The rule-table editors of the family's sibling converters, as data. One engine shows, checks, reads
// and writes every member; a member is its window's class name and texts, its file and element names,
// and per grid its columns and its rules. Nothing here knows a widget.

// How a cell is edited.
enum class EditorKind
{
    Text,     // free text
    CheckBox, // "Y" or "N"
    List,     // one of the column's fixed items
    ByteList, // "None", then "0" to the array size - 1
};

// How the key cell of a row is found empty.
enum class KeyTest
{
    Trimmed, // empty after removing blanks
    Raw,     // empty as it stands (a blank is a value)
    None,    // the grid has no key: every row is checked and saved
};

struct SiblingColumn
{
    QString attribute; // the attribute of a rule element that carries this cell
    EditorKind editor = EditorKind::Text;
    int header = -1;   // text index of the header cell
    int hint = -1;     // text index of the header's tool-tip, -1 for none
    QString missing;   // the cell's text when the attribute is missing on reading
    QString erased;    // the cell's text in an emptied row
    QStringList items; // the entries of a List column
    int width = 70;    // column width in pixels
};

// What a rule tests. Named kinds are the rules that are not a plain range or choice.
enum class RuleKind
{
    NotEmpty,         // the cell is not empty (by the group's key test)
    Range,            // an integer from min to max
    Values,           // an integer that is one of choices (as numbers)
    Choice,           // exactly one of choices
    SpanWithin,       // cell from 0 and cell + lengthColumn within max
    TotalWithin,      // the sum of the cell over the listed rows of the group up to max
    MaxRows,          // at most max listed rows in the group
    KnxIndividual,    // area.line.device, 0-15.0-15.0-255
    KnxGroup,         // main/middle/sub 0-31/0-7/0-255, or main/sub 0-31/0-2047
    KnxApci,          // 0 to 1023, "Read" or "Write"
    DecimalNumber,    // a number with an optional fraction and exponent
    IpAddress,        // four parts from 0 to 255
    LettersDigits,    // letters and digits only, at least one
    LowerCamelName,   // a lower-case letter, then letters and digits
    UniqueInMember,   // no other listed row of any grid holds the same text
    TemplateKeywords, // every %WORD% is a known keyword
    TemplateHasValue, // holds %VALUE%
    NoWildcards,      // no "+" or "#"
    FieldIndex,       // 1 to the field count of the sentence in lengthColumn
    UniquePair,       // no earlier listed row holds the same cell and lengthColumn cell
};

// When a rule applies.
enum class WhenKind
{
    Always,
    Equals,         // column's cell (trimmed) is one of values
    NotEquals,      // column's cell (trimmed) is none of values
    ByteWithinSize, // this is byte k (byteNumber) and k <= the integer in column
};

struct RuleWhen
{
    WhenKind kind = WhenKind::Always;
    int column = -1; // data column, from 0
    QStringList values;
    int byteNumber = 0;
};

struct SiblingRule
{
    RuleKind kind = RuleKind::Range;
    int column = -1;       // data column tested, from 0
    int lengthColumn = -1; // the second column of SpanWithin, FieldIndex and UniquePair
    qint64 min = 0;
    qint64 max = 0;
    QStringList choices;
    QList<RuleWhen> when;          // all must hold
    bool allowNone = false;        // an empty cell or "None" passes
    bool evenWhenDisabled = false; // also tested on rows whose enable column is not "Y"
    int text = -1;                 // the rule's message
    // The message may go on with a number and one more text ("... between 0 and " 1499 " or None").
    bool appendMax = false;
    int tailText = -1;
};

struct SiblingGroup
{
    QString element;    // the group element under the root; empty when rules sit under the root
    QString rowElement; // "row", or "Row"
    int rows = 0;       // data rows of the grid
    QList<SiblingColumn> columns;
    int keyColumn = -1; // data column from 0, -1 when KeyTest::None
    KeyTest keyTest = KeyTest::Trimmed;
    int enableColumn = -1; // rows whose enable cell is not "Y" skip the rules not marked evenWhenDisabled
    QList<SiblingRule> rules;
    int numberHeader = -1; // header of column 0 (the row number)
    QString gridName;      // objectName of the grid
    QString pageName;      // objectName of its page (two-grid members)
    int pageCaption = -1;
    int location = -1; // text after the row number naming the grid (two-grid members)

    // The data column carrying attribute, from 0; -1 when none does.
    int columnOf(QStringView attribute) const;
};

// A helper window a member opens for one column (templates, engineering units).
struct SiblingHelper
{
    QString windowClass; // empty when the member has none
    QString attribute;   // the column it edits, in every grid that has one
    QString buttonName;
    int button = -1; // caption of the editor's button that opens it
    int buttonHint = -1;
};

struct SiblingMember
{
    QString windowClass;
    int caption = -1;
    int subtitle = -1;
    QString fileName;
    QString root;
    QString version;
    QList<SiblingGroup> groups;
    QSize clientSize;
    int arraySize = 1500; // MAX_Byte: the converter's data array, in bytes
    int firstButton = -1; // OK, Cancel, Delete Row, Insert Row, Copy Row, Paste Row
    int firstButtonHint = -1;
    int errorRow = -1; // "Error row ", before the row number of every check message
    int deleteQuestion = -1;
    SiblingHelper helper;
    // The button that opens it: the main window's hidden one, or for a member without one there, the
    // button the family panel adds; with its caption and hint.
    QString mainButton;
    int mainCaption = -1;
    int mainHint = -1;

    int textBlock() const { return caption - caption % 100; }
};

// Every member, in the order the program creates them.
const QList<SiblingMember> &siblingMembers();
// The member with that window class, or nullptr.
const SiblingMember *siblingMember(QStringView windowClass);
// Whether a cell of the column counts as blank when deciding if a row is wholly blank: empty after
// trimming, its column's value of an emptied row or of a missing attribute, "None" in byte lists, or
// any state of a check box.
bool isBlankCell(const SiblingColumn &column, const QString &text);
