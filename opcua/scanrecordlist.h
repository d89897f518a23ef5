#pragma once

#include "scantypes.h"
#include "uaprobe.h"

#include <QList>
#include <deque>
#include <string>
#include <vector>

// The variables of the last scan as browse records, in browse order, with the 8-bit texts the
// records point to. The texts stay where they are until the list is cleared or assigned again.
class ScanRecordList
{
public:
    ScanRecordList() = default;
    ScanRecordList(const ScanRecordList &) = delete;
    ScanRecordList &operator=(const ScanRecordList &) = delete;

    void clear();
    // Replaces the records by a scan's variables. A string identifier that the code page cannot
    // hold exactly would name another node, and a byte-string identifier with a zero byte cannot
    // be passed as text: such variables are left out, and the result says how many were. Characters
    // of a display name outside the code page become "?".
    int assign(const std::vector<uaprobe::ScannedVariable> &variables);
    // Appends a copy of a record whose texts are copied too.
    void append(const opcua_structure &record);

    const QList<opcua_structure> &records() const { return m_records; }
    const opcua_structure &at(int index) const { return m_records.at(index); }
    int size() const { return int(m_records.size()); }
    bool isEmpty() const { return m_records.isEmpty(); }

private:
    char *keep(std::string text);

    QList<opcua_structure> m_records;
    std::deque<std::string> m_texts; // a deque never moves what it holds
};
