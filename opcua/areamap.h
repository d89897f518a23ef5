#pragma once

#include "pargenschema.h"

#include "topc_ua_server.h"
#include "variablerows.h"

#include <QList>
#include <QString>

// The two PROFINET data areas as the device fills them: where every enabled variable's value lies,
// which bytes (or, for a single Boolean, which bit) two of them both use, which reach past the end of
// their area, and which bytes nobody uses. Read variables fill the area the controller receives (its
// input data, sized by PROFINET_NB_OUT), write variables are taken from the area it sends (its output
// data, sized by PROFINET_NB_IN).
namespace AreaMap {

enum class Area
{
    Read,
    Write
};

struct Sizes
{
    int read = parGenNumberFallback(ParGenField::PROFINET_NB_OUT, ParGenReader::Description);
    int write = parGenNumberFallback(ParGenField::PROFINET_NB_IN, ParGenReader::Description);
    // The 8 bytes of PROFINET diagnosis data, inside the read area, when they are on.
    int diagnosisAddress = -1;
};

// The sizes ParGen.xml gives (its defaults when the file or a value is missing). False with the
// reason when the file cannot be read.
bool readSizes(const QString &parGenPath, Sizes &sizes, QString *error = nullptr);

constexpr int DiagnosisBytes = 8;

// What takes room in an area: a variable, or the diagnosis data.
struct Use
{
    int server = -1; // index from 0; -1 for the diagnosis data
    int row = 0;     // the variable's row in its grid, from 1
    QString displayName;
    bool placed = true;   // false when the position is not a number
    QString positionText; // as typed
    qint64 position = 0;  // first byte
    qint64 length = 0;    // bytes; a single Boolean: 1, with bit set
    int bit = -1;         // a single Boolean's start bit, else -1

    bool isDiagnosis() const { return server < 0; }
    // The bits it covers, [firstBit, endBit).
    qint64 firstBit() const { return bit >= 0 ? position * 8 + bit : position * 8; }
    qint64 endBit() const { return bit >= 0 ? firstBit() + 1 : (position + length) * 8; }
    qint64 lastByte() const { return position + (bit >= 0 ? (bit / 8) : length - 1); }
};

struct Finding
{
    enum class Kind
    {
        Overlap,
        PastTheEnd,
        NotPlaced
    };
    Kind kind = Kind::Overlap;
    int use = -1;   // index into the area's uses
    int other = -1; // Overlap: the use it clashes with, placed before it
    qint64 firstByte = 0;
    qint64 lastByte = 0;
    int bit = -1; // Overlap of two single Booleans on the same bit
};

struct Gap
{
    qint64 first = 0;
    qint64 last = 0;
};

struct AreaResult
{
    Area area = Area::Read;
    int size = 0;
    QList<Use> uses;         // enabled variables in server and list order, the diagnosis data first
    QList<Finding> findings; // those without a place, then in byte order
    QList<Gap> gaps;         // free bytes in [0, size)
};

struct Result
{
    AreaResult read;
    AreaResult write;

    bool hasFindings() const { return !read.findings.isEmpty() || !write.findings.isEmpty(); }
    const AreaResult &area(Area a) const { return a == Area::Read ? read : write; }
};

// The grid rows of one server's variables, when its lists were taken from grids with empty rows in
// between (the editor's grids); otherwise a variable's row is its place in its list.
struct GridRows
{
    int server = -1;
    QList<int> read; // row, from 1, of each read variable
    QList<int> write;
};

// Bytes a read variable takes: the variable bank's Tot (an array Length elements, a string Length
// bytes, else the data type's size); a write variable: the layout length Auto Pos uses.
qint64 variableLength(Area area, const TOPC_UA_Variable &variable);

Result compute(const OpcUaServerList &servers, const Sizes &sizes, const GridRows &gridRows = GridRows());

// The name of a use for messages: "server 2, read row 5 \"Flow\"" or "the PROFINET diagnosis data".
QString describe(const Use &use, Area area);
// One line per finding.
QString describe(const AreaResult &area, const Finding &finding);

} // namespace AreaMap
