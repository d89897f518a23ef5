/*
 * Turns scanned variables into opcua_structure records whose char pointers point at strings kept
 * in m_texts, so the records' text lives only as long as this object and until the next clear() or
 * assign(). String ids and display names are converted from UTF-8 to Windows-1252 first. assign()
 * rebuilds the whole set and returns how many variables could not be kept; append() adds one
 * record, copying its texts into m_texts.
 */
#include "browserecords.h"

#include <climits>
#include <cstring>

#include "windows1252.h"

namespace uaprobe {

void BrowseRecords::clear()
{
    m_records.clear();
    m_texts.clear();
}

// Stores the text and returns a pointer to its characters for a record to hold.
char *BrowseRecords::keep(std::string text)
{
    m_texts.push_back(std::move(text));
    return m_texts.back().data();
}

// Returns the number of variables left out.
int BrowseRecords::assign(const std::vector<ScannedVariable> &variables)
{
    clear();
    int leftOut = 0;
    m_records.reserve(variables.size());
    for (const ScannedVariable &v : variables) {
        opcua_structure r;
        // Zeroed so identifier fields of other id types are 0 and the pointers null until set
        // below.
        std::memset(&r, 0, sizeof r);
        r.nameSpaceIndex = v.nodeId.namespaceIndex;
        r.identifierType = static_cast<uint16_t>(v.nodeId.type);
        std::string id;
        switch (v.nodeId.type) {
        case NodeId::Type::Numeric:
            r.numeric = v.nodeId.numeric;
            break;
        case NodeId::Type::Guid:
            r.guide1 = v.nodeId.guid.data1;
            r.guide2 = v.nodeId.guid.data2;
            r.guide3 = v.nodeId.guid.data3;
            std::memcpy(r.guide4, v.nodeId.guid.data4.data(), sizeof r.guide4);
            break;
        case NodeId::Type::String:
            // A string id that does not convert to Windows-1252 or contains a NUL byte gets no
            // record and is counted as left out.
            if (!utf8ToWindows1252(v.nodeId.text, id) || id.find('\0') != std::string::npos) {
                ++leftOut;
                continue;
            }
            break;
        case NodeId::Type::ByteString:
            // The bytes themselves, read as text.
            if (v.nodeId.text.find('\0') != std::string::npos) {
                ++leftOut;
                continue;
            }
            id = v.nodeId.text;
            break;
        }
        std::string name;
        utf8ToWindows1252(v.displayName, name);
        // Cuts the name at its first NUL; with none, find returns npos and the min keeps the whole
        // name. A failed conversion is not checked here.
        name.resize(std::min(name.size(), name.find('\0')));

        // Both id pointers start at one shared empty string, so neither is null for numeric or
        // Guid ids.
        char *empty = keep(std::string());
        r.stringname = empty;
        r.byteString = empty;
        if (v.nodeId.type == NodeId::Type::String) {
            r.stringLength = static_cast<uint32_t>(id.size());
            r.stringname = keep(std::move(id));
        } else if (v.nodeId.type == NodeId::Type::ByteString) {
            r.byteStringLength = static_cast<uint32_t>(id.size());
            r.byteString = keep(std::move(id));
        }
        r.displayNameLength = static_cast<uint32_t>(name.size());
        r.displayName = keep(std::move(name));
        r.dataType = v.dataType;
        r.accessLevel = v.accessLevel;
        m_records.push_back(r);
        // No more than INT_MAX records are made; variables after that are neither kept nor counted
        // as left out.
        if (m_records.size() >= static_cast<size_t>(INT_MAX))
            break;
    }
    return leftOut;
}

// Copies the record but gives it its own copies of the three texts, a null pointer becoming an
// empty string; the length fields are kept as given.
void BrowseRecords::append(const opcua_structure &record)
{
    const auto text = [](const char *p) { return p ? std::string(p) : std::string(); };
    opcua_structure r = record;
    r.stringname = keep(text(record.stringname));
    r.byteString = keep(text(record.byteString));
    r.displayName = keep(text(record.displayName));
    m_records.push_back(r);
}

} // namespace uaprobe
