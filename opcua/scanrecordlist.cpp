/*
 * Turns scanned variables into fixed-layout browse records whose text fields are 8-bit C strings.
 * Every text a record points to is owned by m_texts, and keep() hands out a pointer into it.
 * assign() rebuilds the whole list from a scan: it fills the identifier fields by node-id kind,
 * converts texts to the code page and drops variables whose identifier cannot survive that
 * conversion. append() adds one record from outside and gives it private copies of its texts.
 * clear() drops records and texts together, because the records' pointers are valid only as long
 * as the texts exist.
 */
#include "scanrecordlist.h"

#include "ansicodec.h"

#include <cstring>

namespace {

// The text in the 8-bit code page; false when a character had to be replaced.
bool toAnsiExactly(const std::string &utf8, QByteArray &out)
{
    const QString text = QString::fromStdString(utf8);
    out = toAnsi(text);
    // The converted bytes are turned back into text and compared with the input. A character the
    // code page lacks comes back different, so the result is false while out still holds the
    // replaced bytes.
    return fromAnsi(out) == text;
}

// A C string of a browse record; a null pointer reads as empty.
std::string stringOrEmpty(const char *p)
{
    // An absent text becomes an empty string, so every stored pointer refers to a real terminated
    // string.
    return p ? std::string(p) : std::string();
}

} // namespace

void ScanRecordList::clear()
{
    // Records and texts are dropped together. A record left behind would keep pointers into texts
    // that no longer exist.
    m_records.clear();
    m_texts.clear();
}

char *ScanRecordList::keep(std::string text)
{
    // push_back on a deque does not move the strings already stored, so pointers returned by
    // earlier calls stay valid until clear().
    m_texts.push_back(std::move(text));
    return m_texts.back().data();
}

int ScanRecordList::assign(const std::vector<uaprobe::ScannedVariable> &variables)
{
    // Old records and texts go first, so a call that leaves every variable out ends with an empty
    // list.
    clear();
    int leftOut = 0;
    m_records.reserve(qsizetype(variables.size()));
    for (const uaprobe::ScannedVariable &v : variables) {
        opcua_structure r;
        // Zeroing first gives each field that the switch does not set a defined value of zero,
        // such as the numeric value of a GUID node.
        std::memset(&r, 0, sizeof r);
        r.nameSpaceIndex = v.nodeId.namespaceIndex;
        r.identifierType = quint16(v.nodeId.type);
        QByteArray identifier;
        switch (v.nodeId.type) {
        case uaprobe::NodeId::Type::Numeric:
            r.numeric = v.nodeId.numeric;
            break;
        case uaprobe::NodeId::Type::Guid:
            r.guide1 = v.nodeId.guid.data1;
            r.guide2 = v.nodeId.guid.data2;
            r.guide3 = v.nodeId.guid.data3;
            std::memcpy(r.guide4, v.nodeId.guid.data4.data(), sizeof r.guide4);
            break;
        case uaprobe::NodeId::Type::String:
            // A zero byte would end the C string early, so an identifier containing one is
            // dropped, the same as one the code page cannot hold exactly.
            if (!toAnsiExactly(v.nodeId.text, identifier) || identifier.contains('\0')) {
                ++leftOut;
                continue;
            }
            break;
        case uaprobe::NodeId::Type::ByteString:
            // The bytes themselves, read as text.
            identifier = QByteArray::fromStdString(v.nodeId.text);
            if (identifier.contains('\0')) {
                ++leftOut;
                continue;
            }
            break;
        }
        QByteArray name;
        // The round-trip result is ignored here, so a display name keeps whatever the code page
        // made of it.
        toAnsiExactly(v.displayName, name);
        // The name is cut at its first zero byte so that the stored length matches the C string.
        // For example, "ab\0c" becomes "ab" with length 2.
        if (const qsizetype zero = name.indexOf('\0'); zero >= 0)
            name.truncate(zero);

        // Both identifier pointers start at one shared empty text, so the pointer for the
        // identifier kind a node does not use is never null.
        char *empty = keep(std::string());
        r.stringname = empty;
        r.byteString = empty;
        if (v.nodeId.type == uaprobe::NodeId::Type::String) {
            // The length counts bytes without the terminating zero.
            r.stringLength = quint32(identifier.size());
            r.stringname = keep(identifier.toStdString());
        } else if (v.nodeId.type == uaprobe::NodeId::Type::ByteString) {
            r.byteStringLength = quint32(identifier.size());
            r.byteString = keep(identifier.toStdString());
        }
        r.displayNameLength = quint32(name.size());
        r.displayName = keep(name.toStdString());
        r.dataType = v.dataType;
        r.accessLevel = v.accessLevel;
        m_records.append(r);
    }
    return leftOut;
}

void ScanRecordList::append(const opcua_structure &record)
{
    opcua_structure r = record;
    // The copied pointers are replaced by pointers to owned copies, so the caller's buffers may go
    // away after the call.
    r.stringname = keep(stringOrEmpty(record.stringname));
    r.byteString = keep(stringOrEmpty(record.byteString));
    r.displayName = keep(stringOrEmpty(record.displayName));
    m_records.append(r);
}
