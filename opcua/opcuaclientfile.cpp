/*
 * Reads and writes the OPC UA client configuration as XML: a root element holding one server list,
 * each server carrying its settings as attributes and a Variables element with a read list and a
 * write list of variable elements. The Reader walks the document with QXmlStreamReader, gathers
 * each element's attributes into schema slots with AttributeSlots, fills TOPC_UA_Server and
 * TOPC_UA_Variable from them and keeps only the first fault as a reason. The Writer emits the same
 * structure with attributes in schema order. The public functions check size bounds before
 * parsing, leave the caller's list empty on any failure, and give the editor the same
 * per-attribute conversions the file uses.
 */
#include "opcuaclientfile.h"

#include "filesave.h"
#include "integerreader.h"
#include "opcuaclientschema.h"
#include "quotedtext.h"
#include "xmlbounds.h"

#include <QFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>
#include <optional>

namespace {

using namespace OpcUaClientSchema;

// The values of one element's attributes by slot, found in one pass; a file written by this program
// has them in the written order, which is tried first.
template<size_t Count>
struct AttributeSlots
{
    // The schema table the slots are matched against; slot k holds the attribute named
    // specs[k].name.
    const std::array<AttributeSpec, Count> &specs;
    // Views of the attribute values; only meaningful where found[k] is set.
    QStringView value[Count];
    bool found[Count] = {};

    explicit AttributeSlots(const std::array<AttributeSpec, Count> &specs)
        : specs(specs)
    {
    }

    // Attributes that match no spec are ignored; when a name repeats, the first occurrence wins
    // because found[slot] blocks later ones.
    void collect(const QXmlStreamAttributes &attributes)
    {
        for (qsizetype a = 0; a < attributes.size(); ++a) {
            const QStringView name = attributes[a].name();
            int slot = -1;
            // Fast path: the attribute at position a is checked against spec a first, so a file in
            // written order needs no search; otherwise all specs are scanned.
            if (a < qsizetype(Count) && name == specs[size_t(a)].name) {
                slot = int(a);
            } else {
                for (size_t k = 0; k < Count; ++k) {
                    if (name == specs[k].name) {
                        slot = k;
                        break;
                    }
                }
            }
            if (slot >= 0 && !found[slot]) {
                value[slot] = attributes[a].value();
                found[slot] = true;
            }
        }
    }
    // The first required attribute that is missing, or -1.
    int firstMissing() const
    {
        // A spec without an editorDefault is required; the first such missing slot, in schema
        // order, is the one reported.
        for (size_t k = 0; k < Count; ++k) {
            if (!specs[k].editorDefault && !found[k])
                return int(k);
        }
        return -1;
    }
    // The attribute's text, or its default when it is missing.
    QString text(int slot) const
    {
        // Called for a missing slot only after firstMissing has returned -1, so a missing slot
        // here always has an editorDefault to fall back on.
        return found[slot] ? value[slot].toString() : QString::fromLatin1(specs[size_t(slot)].editorDefault);
    }
    // Only the exact text "1" counts as on; "true", "Y" or " 1" are off.
    bool flag(int slot) const { return text(slot) == u"1"; }
    // Turns the file's "1"/other flags into the "Y"/"N" the variable's OnChange, OnCMD and OnTimer
    // fields hold.
    QString yesNo(int slot) const { return flag(slot) ? QStringLiteral("Y") : QStringLiteral("N"); }
};

// Result of fillVariable; each fault leaves `slot` naming the attribute so the caller can word its
// message.
enum class VariableFill
{
    Done,
    MissingRequired,
    BadNameSpaceIndex
};

// Fills a variable from its attributes, as the file is read; on a fault `slot` names the attribute.
VariableFill fillVariable(const AttributeSlots<VariableAttributeCount> &a, TOPC_UA_Variable &v, int &slot)
{
    // Both checks run before any field is assigned, so on either fault the variable is left
    // exactly as the caller passed it.
    if (const int missing = a.firstMissing(); missing >= 0) {
        slot = missing;
        return VariableFill::MissingRequired;
    }
    int nameSpaceIndex = 0;
    // The raw value is parsed, not text(), so a namespace index that is present but not an integer
    // fails here; a parsed value is then narrowed to quint16 below.
    if (!tryReadInteger(a.value[VNameSpaceIndex], nameSpaceIndex)) {
        slot = VNameSpaceIndex;
        return VariableFill::BadNameSpaceIndex;
    }
    // The node type decides how the identifier is parsed, so it goes first.
    v.Enable = a.flag(VEnable);
    v.DispalyName = a.text(VDisplayName);
    v.setNodeType(a.text(VNodeType));
    v.setNodeID(a.text(VNodeID));
    v.setVarType(a.text(VVarType));
    v.nameSpaceIndex = quint16(nameSpaceIndex);
    v.VarArray = a.text(VVarArray);
    v.Start = a.text(VStart);
    v.Len = a.text(VLength);
    v.OnChange = a.yesNo(VOnChange);
    v.OnCMD = a.yesNo(VOnCMD);
    v.OnTimer = a.yesNo(VOnTimer);
    v.Time = a.text(VTime);
    v.Position = a.text(VPosition);
    v.StartBit = a.text(VStartBit);
    v.Swap = a.flag(VSwap);
    v.Swap_Word = a.flag(VSwap_Word);
    v.Swap_All = a.flag(VSwap_All);
    v.Mnemonic = a.text(VMnemonic);
    return VariableFill::Done;
}

// The variable attributes the reader takes as flags ("1" on, anything else off).
constexpr VariableAttribute kVariableFlags[] = {VEnable, VOnChange,  VOnCMD,   VOnTimer,
                                                VSwap,   VSwap_Word, VSwap_All};

// The file's flag form: "1" for on, "0" for off.
QString flag(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}
// Maps the variable's "Y"/"N" fields back to file flags; any text other than "Y" writes "0", so a
// file "1" read as "Y" is written as "1" again.
QString yesFlag(const QString &yesNo)
{
    return flag(yesNo == u"Y");
}

// A variable's attribute as the file stores it. Write variables are single values taken whole.
QString variableValue(const TOPC_UA_Variable &v, VariableAttribute a, bool writeList)
{
    // Static so every write-list variable shares one string instead of building a new one per
    // attribute.
    static const QString var = QStringLiteral("Var");
    static const QString zero = QStringLiteral("0");
    switch (a) {
    case VEnable:
        return flag(v.Enable);
    case VDisplayName:
        return v.DispalyName;
    case VNodeType:
        return v.NodeType();
    case VNodeID:
        return v.NodeID();
    case VVarType:
        return v.VarType();
    case VNameSpaceIndex:
        return QString::number(v.nameSpaceIndex);
    case VVarArray:
        // In a write list VarArray, Start and Length are always stored as "Var", "0" and "0",
        // whatever the variable holds.
        return writeList ? var : v.VarArray;
    case VStart:
        return writeList ? zero : v.Start;
    case VLength:
        return writeList ? zero : v.Len;
    case VOnChange:
        return yesFlag(v.OnChange);
    case VOnCMD:
        return yesFlag(v.OnCMD);
    case VOnTimer:
        return yesFlag(v.OnTimer);
    case VTime:
        return v.Time;
    case VPosition:
        return v.Position;
    case VStartBit:
        return v.StartBit;
    case VSwap:
        return flag(v.Swap);
    case VSwap_Word:
        return flag(v.Swap_Word);
    case VSwap_All:
        return flag(v.Swap_All);
    case VMnemonic:
        return v.Mnemonic;
    // The count is not a real attribute; it and any out-of-range value yield an empty string.
    case VariableAttributeCount:
        break;
    }
    return QString();
}

class Reader
{
public:
    explicit Reader(const QByteArray &xml)
        : m_xml(xml)
    {
    }

    // Returns true only when neither the XML parser nor fail() raised an error; the reason then
    // holds either the custom message as built by fail() or the parser's position and message cut
    // to one line of at most 200 characters.
    bool read(OpcUaServerList &servers, QString *reason)
    {
        readDocument(servers);
        if (!m_xml.hasError())
            return true;
        if (reason) {
            if (m_xml.error() == QXmlStreamReader::CustomError)
                *reason = m_xml.errorString();
            else
                *reason = QStringLiteral("not well-formed XML at line %1, column %2: %3")
                              .arg(m_xml.lineNumber())
                              .arg(m_xml.columnNumber())
                              .arg(oneLine(m_xml.errorString(), 200));
        }
        return false;
    }

private:
    // Keeps the first fault: once an error is raised, later calls change nothing, so the earliest
    // cause is what the user sees.
    void fail(const QString &what)
    {
        if (!m_xml.hasError())
            m_xml.raiseError(QStringLiteral("line %1: %2").arg(m_xml.lineNumber()).arg(what));
    }

    // Requires the root element to be Root and to contain a ServerList; only the first ServerList
    // is read, and any other child, including a second ServerList, is skipped.
    void readDocument(OpcUaServerList &servers)
    {
        if (!m_xml.readNextStartElement()) {
            fail(QStringLiteral("the element \"%1\" is missing").arg(Root));
            return;
        }
        if (m_xml.name() != Root) {
            fail(QStringLiteral("the root element is %1, not \"%2\"").arg(quoted(m_xml.name()), Root));
            return;
        }
        bool haveList = false;
        while (m_xml.readNextStartElement()) {
            if (!haveList && m_xml.name() == ServerList) {
                haveList = true;
                readServerList(servers);
            } else {
                m_xml.skipCurrentElement();
            }
        }
        // An error raised while reading the list stops here so a missing-list message cannot be
        // attempted over it.
        if (m_xml.hasError())
            return;
        if (!haveList) {
            fail(QStringLiteral("\"%1\" lacks the element \"%2\"").arg(Root, ServerList));
            return;
        }
        // The rest of the document must be well-formed too.
        while (!m_xml.atEnd())
            m_xml.readNext();
    }

    // A server is appended before its attributes are read, so the list's size is its 1-based
    // number in messages; a server left half-filled by a fault is discarded by the caller, which
    // uses a scratch list.
    void readServerList(OpcUaServerList &servers)
    {
        // Every child element is a server, whatever its name.
        while (m_xml.readNextStartElement()) {
            TOPC_UA_Server &server = servers.emplace_back();
            const qsizetype number = servers.size();
            if (!readServerAttributes(server, number))
                return;
            // As with the server list, only the first Variables element counts; other children of
            // a server are skipped.
            bool haveVariables = false;
            while (m_xml.readNextStartElement()) {
                if (!haveVariables && m_xml.name() == Variables) {
                    haveVariables = true;
                    readVariables(server, number);
                } else {
                    m_xml.skipCurrentElement();
                }
            }
            if (m_xml.hasError())
                return;
            if (!haveVariables) {
                fail(QStringLiteral("server %1 lacks the element \"%2\"").arg(number).arg(Variables));
                return;
            }
        }
    }

    // Required server attributes are checked before any field is set; optional ones take their
    // schema default through text().
    bool readServerAttributes(TOPC_UA_Server &server, qsizetype number)
    {
        AttributeSlots<ServerAttributeCount> a(ServerAttributes);
        a.collect(m_xml.attributes());
        if (const int missing = a.firstMissing(); missing >= 0) {
            fail(QStringLiteral("server %1 lacks the attribute \"%2\"").arg(number).arg(ServerAttributes[size_t(missing)].name));
            return false;
        }
        server.Enable = a.flag(SEnable);
        server.ServerAddress = a.text(SServerAddress);
        server.Authorization = a.text(SAuthorization);
        server.UserName = a.text(SUserName);
        server.Password = a.text(SPassword);
        server.Certificate = a.text(SCertificate);
        server.PrivateKey = a.text(SPrivateKey);
        server.SecurityType = a.text(SSecurityType);
        server.SecurityPolicy = a.text(SSecurityPolicy);
        server.Mnemonic = a.text(SMnemonic);
        return true;
    }

    // The first ReadList and the first WriteList are read, in whichever order they appear; the
    // read list's absence is reported before the write list's.
    void readVariables(TOPC_UA_Server &server, qsizetype number)
    {
        bool haveRead = false;
        bool haveWrite = false;
        while (m_xml.readNextStartElement()) {
            if (!haveRead && m_xml.name() == ReadList) {
                haveRead = true;
                readVariableList(server.Var_List_R, number, "read");
            } else if (!haveWrite && m_xml.name() == WriteList) {
                haveWrite = true;
                readVariableList(server.Var_List_W, number, "write");
            } else {
                m_xml.skipCurrentElement();
            }
        }
        if (m_xml.hasError())
            return;
        if (!haveRead)
            fail(QStringLiteral("server %1 lacks the element \"%2\"").arg(number).arg(ReadList));
        else if (!haveWrite)
            fail(QStringLiteral("server %1 lacks the element \"%2\"").arg(number).arg(WriteList));
    }

    // `kind` is "read" or "write" and only appears in fault messages; variable numbers are 1-based
    // list places taken from the list's size after the append.
    void readVariableList(QList<TOPC_UA_Variable> &list, qsizetype server, const char *kind)
    {
        // Every child element is a variable, whatever its name.
        while (m_xml.readNextStartElement()) {
            TOPC_UA_Variable &v = list.emplace_back();
            if (!readVariable(v, server, list.size(), kind))
                return;
            // A variable's data is all in its attributes, so any child elements are skipped to
            // reach its end tag before the next sibling.
            m_xml.skipCurrentElement();
        }
    }

    // Turns fillVariable's result into a message naming the list, the variable, the server and the
    // faulty attribute.
    bool readVariable(TOPC_UA_Variable &v, qsizetype server, qsizetype number, const char *kind)
    {
        AttributeSlots<VariableAttributeCount> a(VariableAttributes);
        a.collect(m_xml.attributes());
        int slot = -1;
        switch (fillVariable(a, v, slot)) {
        case VariableFill::Done:
            return true;
        case VariableFill::MissingRequired:
            fail(QStringLiteral("%1 variable %2 of server %3 lacks the attribute \"%4\"")
                     .arg(QLatin1String(kind))
                     .arg(number)
                     .arg(server)
                     .arg(VariableAttributes[size_t(slot)].name));
            return false;
        case VariableFill::BadNameSpaceIndex:
            fail(QStringLiteral("%1 variable %2 of server %3: %4 %5 is not a number")
                     .arg(QLatin1String(kind))
                     .arg(number)
                     .arg(server)
                     .arg(name(VNameSpaceIndex), quoted(a.value[VNameSpaceIndex])));
            return false;
        }
        // Reached only for an enum value outside the three handled cases.
        return false;
    }

    QXmlStreamReader m_xml;
};

class Writer
{
public:
    explicit Writer(QByteArray &out)
        : m_xml(&out)
    {
    }

    // Writes Root, ServerList, then per server a Server element with its attributes and a
    // Variables element holding the read and write lists; an early return leaves the output
    // unclosed, which callers must treat as unusable since false is returned.
    bool write(const OpcUaServerList &servers, QString *reason)
    {
        m_xml.writeStartElement(Root);
        m_xml.writeStartElement(ServerList);
        for (qsizetype s = 0; s < servers.size(); ++s) {
            const TOPC_UA_Server &server = servers[s];
            m_xml.writeStartElement(Server);
            writeServerAttributes(server);
            // The writer's error state is checked after each server's attributes and after each
            // variable, so the reason can name where the unwritable character lies; server numbers
            // are 1-based.
            if (m_xml.hasError())
                return unwritable(reason, QStringLiteral("server %1").arg(s + 1));
            m_xml.writeStartElement(Variables);
            if (!writeList(ReadList, server.Var_List_R, false, s + 1, "read", reason)
                || !writeList(WriteList, server.Var_List_W, true, s + 1, "write", reason))
                return false;
            // Closes Variables, then Server.
            m_xml.writeEndElement();
            m_xml.writeEndElement();
        }
        m_xml.writeEndElement();
        m_xml.writeEndElement();
        return true;
    }

private:
    // Fills the reason, when one is wanted, and returns false so callers can return its result
    // directly.
    bool unwritable(QString *reason, const QString &where)
    {
        if (reason)
            *reason = QStringLiteral("%1 holds a character that an XML file cannot carry").arg(where);
        return false;
    }

    void attribute(const QLatin1String &name, const QString &value) { m_xml.writeAttribute(name, value); }

    void writeServerAttributes(const TOPC_UA_Server &s)
    {
        for (size_t k = 0; k < ServerAttributeCount; ++k)
            attribute(ServerAttributes[k].name, serverValue(s, ServerAttribute(k)));
    }

    static QString serverValue(const TOPC_UA_Server &s, ServerAttribute a)
    {
        switch (a) {
        case SEnable: return flag(s.Enable);
        case SServerAddress: return s.ServerAddress;
        case SAuthorization: return s.Authorization;
        case SUserName: return s.UserName;
        case SPassword: return s.Password;
        case SCertificate: return s.Certificate;
        case SPrivateKey: return s.PrivateKey;
        case SSecurityType: return s.SecurityType;
        case SSecurityPolicy: return s.SecurityPolicy;
        case SMnemonic: return s.Mnemonic;
        case ServerAttributeCount: break;
        }
        return QString();
    }

    // The bool parameter shadows the function's own name; it selects the write-list form of
    // VarArray, Start and Length in variableValue.
    bool writeList(const QLatin1String &element, const QList<TOPC_UA_Variable> &list, bool writeList,
                   qsizetype server, const char *kind, QString *reason)
    {
        m_xml.writeStartElement(element);
        for (qsizetype i = 0; i < list.size(); ++i) {
            const TOPC_UA_Variable &v = list[i];
            m_xml.writeStartElement(Variable);
            for (size_t k = 0; k < VariableAttributeCount; ++k)
                attribute(VariableAttributes[k].name, variableValue(v, VariableAttribute(k), writeList));
            m_xml.writeEndElement();
            if (m_xml.hasError())
                return unwritable(reason, QStringLiteral("%1 variable %2 of server %3")
                                              .arg(QLatin1String(kind))
                                              .arg(i + 1)
                                              .arg(server));
        }
        m_xml.writeEndElement();
        return true;
    }

    QXmlStreamWriter m_xml;
};

} // namespace

// The caller's list is cleared first and only replaced after a full parse, so on any failure it
// stays empty.
bool OpcUaClientFile::read(const QByteArray &xml, OpcUaServerList &servers, QString *reason)
{
    servers.clear();
    // Size and structure bounds are checked on the raw bytes before any parsing; a non-empty
    // problem text is the failure reason.
    const QString problem = xmlBoundsProblem(xml, XmlLimits::clientFile());
    if (!problem.isEmpty()) {
        if (reason)
            *reason = problem;
        return false;
    }
    OpcUaServerList loaded;
    if (!Reader(xml).read(loaded, reason))
        return false;
    servers = std::move(loaded);
    return true;
}

// A missing file is Status::Missing, not a failure; a file over the client file's byte limit fails
// before it is parsed.
OpcUaClientFile::Status OpcUaClientFile::load(const QString &path, OpcUaServerList &servers, QString *reason)
{
    servers.clear();
    if (!QFile::exists(path))
        return Status::Missing;
    QByteArray bytes;
    if (!readBoundedFile(path, bytes, XmlLimits::clientFile().maxBytes, reason))
        return Status::Failed;
    return read(bytes, servers, reason) ? Status::Loaded : Status::Failed;
}

bool OpcUaClientFile::write(const OpcUaServerList &servers, QByteArray &xml, QString *reason)
{
    xml.clear();
    qsizetype variables = 0;
    for (const TOPC_UA_Server &s : servers)
        variables += s.Var_List_R.size() + s.Var_List_W.size();
    // A capacity guess to limit reallocation: for 2 servers with 10 variables in all it reserves
    // 256 + 2·512 + 10·360 = 4880 bytes.
    xml.reserve(256 + servers.size() * 512 + variables * 360);
    return Writer(xml).write(servers, reason);
}

// The reason from write() is prefixed with the path; errors from saving are passed on as
// saveBytesAtomically reports them.
bool OpcUaClientFile::save(const QString &path, const OpcUaServerList &servers, QString *error)
{
    QByteArray bytes;
    QString reason;
    if (!write(servers, bytes, &reason)) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(path, reason);
        return false;
    }
    return saveBytesAtomically(bytes, path, error);
}

// One entry per variable attribute in schema order: its name, whether it is required (no
// editorDefault), and whether the reader takes it as a flag.
QList<OpcUaClientFile::Attribute> OpcUaClientFile::variableAttributes()
{
    QList<Attribute> attributes;
    for (size_t slot = 0; slot < VariableAttributeCount; ++slot) {
        attributes.append({VariableAttributes[slot].name, VariableAttributes[slot].editorDefault == nullptr,
                           std::find(std::begin(kVariableFlags), std::end(kVariableFlags),
                                     VariableAttribute(slot)) != std::end(kVariableFlags)});
    }
    return attributes;
}

// The same strings, in the same slot order, that the writer would put in the file for this
// variable.
QStringList OpcUaClientFile::variableAttributeValues(const TOPC_UA_Variable &variable, bool writeList)
{
    QStringList values;
    values.reserve(VariableAttributeCount);
    for (size_t slot = 0; slot < VariableAttributeCount; ++slot)
        values.append(variableValue(variable, VariableAttribute(slot), writeList));
    return values;
}

// values is indexed by slot: an empty optional is a missing attribute, entries beyond the schema
// are ignored and a shorter list leaves the remaining slots missing.
bool OpcUaClientFile::variableFromAttributes(const QList<std::optional<QString>> &values,
                                             TOPC_UA_Variable &variable, int *faultyAttribute)
{
    // Reset first so a failed conversion leaves a default variable, since fillVariable assigns
    // nothing on a fault.
    variable = TOPC_UA_Variable();
    AttributeSlots<VariableAttributeCount> a(VariableAttributes);
    for (size_t slot = 0; slot < VariableAttributeCount && slot < size_t(values.size()); ++slot) {
        if (values[qsizetype(slot)]) {
            a.value[slot] = *values[qsizetype(slot)];
            a.found[slot] = true;
        }
    }
    int slot = -1;
    if (fillVariable(a, variable, slot) == VariableFill::Done)
        return true;
    // On failure the faulty slot is reported through the optional out-parameter, as for the file
    // reader.
    if (faultyAttribute)
        *faultyAttribute = slot;
    return false;
}
