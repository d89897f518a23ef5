// libFuzzer target: whatever a sibling converter's rule file holds must end in a loaded file or a
// refusal, never in a crash or a hang; a loaded file must pass through the check, and what the writer
// makes of it must read back as the same cells. The first byte picks the member, the rest is the file.
#include "fuzzinput.h"
#include "rulefile.h"
#include "siblingcheck.h"
#include "xmlchars.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const QList<SiblingMember> &members = siblingMembers();
    const SiblingMember &member = members[data[0] % members.size()];
    const QByteArray xml = FuzzInput::bytes(data + 1, size - 1);
    const RuleFile::ReadResult read = RuleFile::parse(member, xml);
    if (read.status != RuleFile::Status::Loaded)
        return 0;
    const QList<CellRows> cells = cellsOf(read.groups);
    (void)Controllo_dati(member, cells);
    for (const CellRows &rows : cells) {
        for (const QStringList &row : rows) {
            for (const QString &cell : row) {
                if (firstNonXmlChar(cell) >= 0)
                    return 0; // the writer refuses these
            }
        }
    }
    const RuleFile::ReadResult again = RuleFile::parse(member, RuleFile::toXml(member, cells));
    if (again.status != RuleFile::Status::Loaded || cellsOf(again.groups) != cells)
        std::abort();
    return 0;
}
