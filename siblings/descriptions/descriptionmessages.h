#pragma once

#include "messagetext.h"
#include "quotedtext.h"

#include <QString>

// The texts the description writers show, in the block of messages shared by the file writers.
namespace DescriptionText {
constexpr int FileExistsOverwriteFile = 1103; // "File already exists! Do you want to overwrite the file?"
constexpr int SetParametersFirst = 1104;      // the GSD needs ParGen.xml
constexpr int FileExistsOverwrite = 1105;     // "File already exists. Do you want to overwrite?"
constexpr int MissingElement = 1106;
constexpr int InTheFile = 1107;
constexpr int MissingAttribute = 1108;
constexpr int InRow = 1109;
constexpr int Of = 1110;
constexpr int NotAnIntegerUpTo = 1111;
constexpr int InAttribute = 1112;
constexpr int DescribedTwice = 1113;
constexpr int RoomForAtMost = 1114;
constexpr int RowsOf = 1115;
constexpr int TooManyModules = 1116;
constexpr int NotAMibName = 1117;
constexpr int MibNameTwice = 1118;
constexpr int NotAnEdeField = 1119;
// The EDE button has no caption on this device's main window; the family's panel shows these.
constexpr int EdeCaption = 1120;
constexpr int EdeHint = 1121;
} // namespace DescriptionText

// Where a rule of a rule file stands: the file, its list element and the row (from 1, as the
// editor's grid numbers it).
struct RowPlace
{
    QString file;
    QString list;
    int row = 0;
};

// Appends " in row N of LIST in the file FILE".
MessageText &appendPlace(MessageText &message, const RowPlace &place);
