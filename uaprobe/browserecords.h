#pragma once

#include <deque>
#include <string>
#include <vector>

#include "scantypes.h"
#include "uaprobe.h"

namespace uaprobe {

// The variables of a scan as browse records, in browse order, with the Windows-1252 texts the records
// point to; the texts stay where they are until the list is cleared or assigned again. This is the one
// conversion from a scanned variable to a browse record: the C functions and the scan dialog's list
// (and through it `cfg4416 scan`) use it.
class BrowseRecords
{
public:
    BrowseRecords() = default;
    BrowseRecords(const BrowseRecords &) = delete;
    BrowseRecords &operator=(const BrowseRecords &) = delete;

    void clear();
    // Replaces the records by a scan's variables. A string identifier the code page cannot hold exactly
    // would name another node, and a byte-string identifier with a zero byte cannot be passed as text:
    // such variables are left out, and the result says how many were. Characters of a display name
    // outside the code page become '?', and a display name ends at a zero character.
    int assign(const std::vector<ScannedVariable> &variables);
    // Appends a copy of a record whose texts are copied too (null texts become empty ones).
    void append(const opcua_structure &record);

    const std::vector<opcua_structure> &records() const { return m_records; }
    const opcua_structure &at(int index) const { return m_records.at(static_cast<size_t>(index)); }
    int size() const { return static_cast<int>(m_records.size()); }
    bool isEmpty() const { return m_records.empty(); }

private:
    char *keep(std::string text);

    std::vector<opcua_structure> m_records;
    std::deque<std::string> m_texts; // a deque never moves what it holds
};

} // namespace uaprobe
