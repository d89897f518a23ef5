#include "opcuaclientfile.h"

#include "filesave.h"
#include "integerreader.h"

#include <QFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>

namespace {

const QLatin1String kRoot("OPC_UA_Client");
const QLatin1String kServerList("OPC_UA_Server_List");
const QLatin1String kServer("OPC_UA_Server");
const QLatin1String kVariables("OPC_UA_Variables");
const QLatin1String kReadVar("OPC_UA_Read_Var");
const QLatin1String kWriteVar("OPC_UA_Write_Var");
const QLatin1String kVariable("Variable");

// Server attributes in the order written.
enum ServerAttribute {
    SEnable, SServerAddress, SAuthorization, SUserName, SPassword, SCertificate, SPrivateKey, SSecurityType,
    SSecurityPolicy, SMnemonic, ServerAttributeCount
};
const QLatin1String kServerAttributes[ServerAttributeCount] = {
    QLatin1String("Enable"),       QLatin1String("ServerAddress"), QLatin1String("Authorization"),
    QLatin1String("UserName"),     QLatin1String("Password"),      QLatin1String("Certificate"),
    QLatin1String("PrivateKey"),   QLatin1String("SecurityType"),  QLatin1String("SecurityPolicy"),
    QLatin1String("Mnemonic")};

// Variable attributes in the order written.
enum VariableAttribute {
    VEnable, VDisplayName, VNodeType, VNodeID, VVarType, VNameSpaceIndex, VVarArray, VStart, VLength, VOnChange,
    VOnCMD, VOnTimer, VTime, VPosition, VStartBit, VSwap, VSwap_Word, VSwap_All, VMnemonic, VariableAttributeCount
};
const QLatin1String kVariableAttributes[VariableAttributeCount] = {
    QLatin1String("Enable"),    QLatin1String("DisplayName"), QLatin1String("NodeType"),
    QLatin1String("NodeID"),    QLatin1String("VarType"),     QLatin1String("NameSpaceIndex"),
    QLatin1String("VarArray"),  QLatin1String("Start"),       QLatin1String("Length"),
    QLatin1String("OnChange"),  QLatin1String("OnCMD"),       QLatin1String("OnTimer"),
    QLatin1String("Time"),      QLatin1String("Position"),    QLatin1String("StartBit"),
    QLatin1String("Swap"),      QLatin1String("Swap_Word"),   QLatin1String("Swap_All"),
    QLatin1String("Mnemonic")};

// Attributes without a default: a file that lacks one cannot be loaded.
constexpr ServerAttribute kRequiredServer[] = {SServerAddress, SAuthorization, SUserName, SPassword, SCertificate,
                                               SPrivateKey, SSecurityType, SSecurityPolicy, SMnemonic};
constexpr VariableAttribute kRequiredVariable[] = {VDisplayName, VNodeType, VNodeID, VVarType,
                                                   VNameSpaceIndex, VTime, VPosition, VMnemonic};

// The values of one element's attributes by slot, found in one pass; a file written by this program
// has them in the written order, which is tried first.
template<int Count>
struct AttributeSlots
{
    QStringView value[Count];
    bool found[Count] = {};

    void collect(const QXmlStreamAttributes &attributes, const QLatin1String (&names)[Count])
    {
        for (qsizetype a = 0; a < attributes.size(); ++a) {
            const QStringView name = attributes[a].name();
            int slot = -1;
            if (a < Count && name == names[a]) {
                slot = int(a);
            } else {
                for (int k = 0; k < Count; ++k) {
                    if (name == names[k]) {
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
    QString text(int slot) const { return value[slot].toString(); }
    QString text(int slot, const QString &def) const { return found[slot] ? value[slot].toString() : def; }
    bool flag(int slot) const { return found[slot] && value[slot] == u"1"; }
    QString yesNo(int slot) const { return flag(slot) ? QStringLiteral("Y") : QStringLiteral("N"); }
};

class Reader
{
public:
    explicit Reader(const QByteArray &xml)
        : m_xml(xml)
    {
    }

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
                              .arg(m_xml.errorString());
        }
        return false;
    }

private:
    void fail(const QString &what)
    {
        if (!m_xml.hasError())
            m_xml.raiseError(QStringLiteral("line %1: %2").arg(m_xml.lineNumber()).arg(what));
    }

    void readDocument(OpcUaServerList &servers)
    {
        if (!m_xml.readNextStartElement()) {
            fail(QStringLiteral("the element \"%1\" is missing").arg(kRoot));
            return;
        }
        if (m_xml.name() != kRoot) {
            fail(QStringLiteral("the root element is \"%1\", not \"%2\"").arg(m_xml.name().toString(), kRoot));
            return;
        }
        bool haveList = false;
        while (m_xml.readNextStartElement()) {
            if (!haveList && m_xml.name() == kServerList) {
                haveList = true;
                readServerList(servers);
            } else {
                m_xml.skipCurrentElement();
            }
        }
        if (m_xml.hasError())
            return;
        if (!haveList) {
            fail(QStringLiteral("\"%1\" lacks the element \"%2\"").arg(kRoot, kServerList));
            return;
        }
        // The rest of the document must be well-formed too.
        while (!m_xml.atEnd())
            m_xml.readNext();
    }

    void readServerList(OpcUaServerList &servers)
    {
        // Every child element is a server, whatever its name.
        while (m_xml.readNextStartElement()) {
            TOPC_UA_Server &server = servers.emplace_back();
            const qsizetype number = servers.size();
            if (!readServerAttributes(server, number))
                return;
            bool haveVariables = false;
            while (m_xml.readNextStartElement()) {
                if (!haveVariables && m_xml.name() == kVariables) {
                    haveVariables = true;
                    readVariables(server, number);
                } else {
                    m_xml.skipCurrentElement();
                }
            }
            if (m_xml.hasError())
                return;
            if (!haveVariables) {
                fail(QStringLiteral("server %1 lacks the element \"%2\"").arg(number).arg(kVariables));
                return;
            }
        }
    }

    bool readServerAttributes(TOPC_UA_Server &server, qsizetype number)
    {
        AttributeSlots<ServerAttributeCount> a;
        a.collect(m_xml.attributes(), kServerAttributes);
        for (ServerAttribute required : kRequiredServer) {
            if (!a.found[required]) {
                fail(QStringLiteral("server %1 lacks the attribute \"%2\"").arg(number).arg(kServerAttributes[required]));
                return false;
            }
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

    void readVariables(TOPC_UA_Server &server, qsizetype number)
    {
        bool haveRead = false;
        bool haveWrite = false;
        while (m_xml.readNextStartElement()) {
            if (!haveRead && m_xml.name() == kReadVar) {
                haveRead = true;
                readVariableList(server.Var_List_R, number, "read");
            } else if (!haveWrite && m_xml.name() == kWriteVar) {
                haveWrite = true;
                readVariableList(server.Var_List_W, number, "write");
            } else {
                m_xml.skipCurrentElement();
            }
        }
        if (m_xml.hasError())
            return;
        if (!haveRead)
            fail(QStringLiteral("server %1 lacks the element \"%2\"").arg(number).arg(kReadVar));
        else if (!haveWrite)
            fail(QStringLiteral("server %1 lacks the element \"%2\"").arg(number).arg(kWriteVar));
    }

    void readVariableList(QList<TOPC_UA_Variable> &list, qsizetype server, const char *kind)
    {
        // Every child element is a variable, whatever its name.
        while (m_xml.readNextStartElement()) {
            TOPC_UA_Variable &v = list.emplace_back();
            if (!readVariable(v, server, list.size(), kind))
                return;
            m_xml.skipCurrentElement();
        }
    }

    bool readVariable(TOPC_UA_Variable &v, qsizetype server, qsizetype number, const char *kind)
    {
        AttributeSlots<VariableAttributeCount> a;
        a.collect(m_xml.attributes(), kVariableAttributes);
        for (VariableAttribute required : kRequiredVariable) {
            if (!a.found[required]) {
                fail(QStringLiteral("%1 variable %2 of server %3 lacks the attribute \"%4\"")
                         .arg(QLatin1String(kind))
                         .arg(number)
                         .arg(server)
                         .arg(kVariableAttributes[required]));
                return false;
            }
        }
        int nameSpaceIndex = 0;
        if (!tryReadInteger(a.value[VNameSpaceIndex], nameSpaceIndex)) {
            fail(QStringLiteral("%1 variable %2 of server %3: NameSpaceIndex \"%4\" is not a number")
                     .arg(QLatin1String(kind))
                     .arg(number)
                     .arg(server)
                     .arg(a.value[VNameSpaceIndex].toString()));
            return false;
        }
        // The node type decides how the identifier is parsed, so it goes first.
        v.Enable = a.flag(VEnable);
        v.DispalyName = a.text(VDisplayName);
        v.setNodeType(a.text(VNodeType));
        v.setNodeID(a.text(VNodeID));
        v.setVarType(a.text(VVarType));
        v.nameSpaceIndex = quint16(nameSpaceIndex);
        v.VarArray = a.text(VVarArray, QStringLiteral("Variable"));
        v.Start = a.text(VStart, QStringLiteral("0"));
        v.Len = a.text(VLength, QStringLiteral("0"));
        v.OnChange = a.yesNo(VOnChange);
        v.OnCMD = a.yesNo(VOnCMD);
        v.OnTimer = a.yesNo(VOnTimer);
        v.Time = a.text(VTime);
        v.Position = a.text(VPosition);
        v.StartBit = a.text(VStartBit, QStringLiteral("0"));
        v.Swap = a.flag(VSwap);
        v.Swap_Word = a.flag(VSwap_Word);
        v.Swap_All = a.flag(VSwap_All);
        v.Mnemonic = a.text(VMnemonic);
        return true;
    }

    QXmlStreamReader m_xml;
};

QString flag(bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); }
QString yesFlag(const QString &yesNo) { return flag(yesNo == u"Y"); }

class Writer
{
public:
    explicit Writer(QByteArray &out)
        : m_xml(&out)
    {
    }

    bool write(const OpcUaServerList &servers, QString *reason)
    {
        m_xml.writeStartElement(kRoot);
        m_xml.writeStartElement(kServerList);
        for (qsizetype s = 0; s < servers.size(); ++s) {
            const TOPC_UA_Server &server = servers[s];
            m_xml.writeStartElement(kServer);
            writeServerAttributes(server);
            if (m_xml.hasError())
                return unwritable(reason, QStringLiteral("server %1").arg(s + 1));
            m_xml.writeStartElement(kVariables);
            if (!writeList(kReadVar, server.Var_List_R, false, s + 1, "read", reason)
                || !writeList(kWriteVar, server.Var_List_W, true, s + 1, "write", reason))
                return false;
            m_xml.writeEndElement();
            m_xml.writeEndElement();
        }
        m_xml.writeEndElement();
        m_xml.writeEndElement();
        return true;
    }

private:
    bool unwritable(QString *reason, const QString &where)
    {
        if (reason)
            *reason = QStringLiteral("%1 holds a character that an XML file cannot carry").arg(where);
        return false;
    }

    void attribute(const QLatin1String &name, const QString &value) { m_xml.writeAttribute(name, value); }

    void writeServerAttributes(const TOPC_UA_Server &s)
    {
        attribute(kServerAttributes[SEnable], flag(s.Enable));
        attribute(kServerAttributes[SServerAddress], s.ServerAddress);
        attribute(kServerAttributes[SAuthorization], s.Authorization);
        attribute(kServerAttributes[SUserName], s.UserName);
        attribute(kServerAttributes[SPassword], s.Password);
        attribute(kServerAttributes[SCertificate], s.Certificate);
        attribute(kServerAttributes[SPrivateKey], s.PrivateKey);
        attribute(kServerAttributes[SSecurityType], s.SecurityType);
        attribute(kServerAttributes[SSecurityPolicy], s.SecurityPolicy);
        attribute(kServerAttributes[SMnemonic], s.Mnemonic);
    }

    bool writeList(const QLatin1String &element, const QList<TOPC_UA_Variable> &list, bool writeList,
                   qsizetype server, const char *kind, QString *reason)
    {
        static const QString var = QStringLiteral("Var");
        static const QString zero = QStringLiteral("0");
        m_xml.writeStartElement(element);
        for (qsizetype i = 0; i < list.size(); ++i) {
            const TOPC_UA_Variable &v = list[i];
            m_xml.writeStartElement(kVariable);
            attribute(kVariableAttributes[VEnable], flag(v.Enable));
            attribute(kVariableAttributes[VDisplayName], v.DispalyName);
            attribute(kVariableAttributes[VNodeType], v.NodeType());
            attribute(kVariableAttributes[VNodeID], v.NodeID());
            attribute(kVariableAttributes[VVarType], v.VarType());
            attribute(kVariableAttributes[VNameSpaceIndex], QString::number(v.nameSpaceIndex));
            // Write variables are single values taken whole.
            attribute(kVariableAttributes[VVarArray], writeList ? var : v.VarArray);
            attribute(kVariableAttributes[VStart], writeList ? zero : v.Start);
            attribute(kVariableAttributes[VLength], writeList ? zero : v.Len);
            attribute(kVariableAttributes[VOnChange], yesFlag(v.OnChange));
            attribute(kVariableAttributes[VOnCMD], yesFlag(v.OnCMD));
            attribute(kVariableAttributes[VOnTimer], yesFlag(v.OnTimer));
            attribute(kVariableAttributes[VTime], v.Time);
            attribute(kVariableAttributes[VPosition], v.Position);
            attribute(kVariableAttributes[VStartBit], v.StartBit);
            attribute(kVariableAttributes[VSwap], flag(v.Swap));
            attribute(kVariableAttributes[VSwap_Word], flag(v.Swap_Word));
            attribute(kVariableAttributes[VSwap_All], flag(v.Swap_All));
            attribute(kVariableAttributes[VMnemonic], v.Mnemonic);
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

bool OpcUaClientFile::read(const QByteArray &xml, OpcUaServerList &servers, QString *reason)
{
    servers.clear();
    OpcUaServerList loaded;
    if (!Reader(xml).read(loaded, reason))
        return false;
    servers = std::move(loaded);
    return true;
}

OpcUaClientFile::Status OpcUaClientFile::load(const QString &path, OpcUaServerList &servers, QString *reason)
{
    servers.clear();
    QFile file(path);
    if (!file.exists())
        return Status::Missing;
    if (!file.open(QIODevice::ReadOnly)) {
        if (reason)
            *reason = file.errorString();
        return Status::Failed;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        if (reason)
            *reason = file.errorString();
        return Status::Failed;
    }
    return read(bytes, servers, reason) ? Status::Loaded : Status::Failed;
}

bool OpcUaClientFile::write(const OpcUaServerList &servers, QByteArray &xml, QString *reason)
{
    xml.clear();
    qsizetype variables = 0;
    for (const TOPC_UA_Server &s : servers)
        variables += s.Var_List_R.size() + s.Var_List_W.size();
    xml.reserve(256 + servers.size() * 512 + variables * 360);
    return Writer(xml).write(servers, reason);
}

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
