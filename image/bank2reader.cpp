#include "bank2reader.h"

#include "conversions.h"
#include "integerreader.h"
#include "xmlfile.h"

#include <QDomDocument>
#include <QFileInfo>

namespace Bank2 {

namespace {

// A fault of the file; carries the whole message for the user.
struct ReadFault
{
    QString message;
};

// Where in the file a value is read, for the messages.
class Place
{
public:
    Place(const QString &path, int server, const char *list = nullptr, int variable = 0)
        : m_path(path), m_server(server), m_list(list), m_variable(variable)
    {
    }

    [[noreturn]] void fail(const QString &what) const
    {
        QString where = QStringLiteral("server %1").arg(m_server);
        if (m_list)
            where += QStringLiteral(", %1 variable %2").arg(QLatin1String(m_list)).arg(m_variable);
        throw ReadFault{QStringLiteral("%1: %2: %3").arg(m_path, where, what)};
    }

    QString required(const QDomElement &e, const QString &name) const
    {
        if (!e.hasAttribute(name))
            fail(QStringLiteral("the attribute %1 is missing").arg(name));
        return e.attribute(name);
    }

    int requiredInteger(const QDomElement &e, const QString &name) const
    {
        const QString text = required(e, name);
        int value = 0;
        if (!tryReadInteger(text, value))
            fail(QStringLiteral("the attribute %1 is not an integer: \"%2\"").arg(name, text));
        return value;
    }

    QDomElement requiredChild(const QDomElement &parent, const QString &name) const
    {
        const QDomElement child = parent.firstChildElement(name);
        if (child.isNull())
            fail(QStringLiteral("the element %1 is missing").arg(name));
        return child;
    }

private:
    QString m_path;
    int m_server;
    const char *m_list;
    int m_variable;
};

bool isEnabled(const QDomElement &e)
{
    return isFlagOn(e.attribute(QStringLiteral("Enable")));
}

quint8 flagBit(const QDomElement &e, const char *name, quint8 bit)
{
    return isFlagOn(e.attribute(QLatin1String(name))) ? bit : quint8(0);
}

// Where a read variable's value lies within what the server returns: whole elements of an array,
// a slice of a string, or the whole value.
void setReadRange(TOPC_UA_Var &var, const QDomElement &e, const QString &varType)
{
    const int size = Type_Size(varType);
    int start = 0;
    int length = 0;
    const bool haveRange = tryReadInteger(e.attribute(QStringLiteral("Start")), start) &&
                           tryReadInteger(e.attribute(QStringLiteral("Length")), length);
    if (haveRange && e.attribute(QStringLiteral("VarArray")) == u"Array") {
        var.Start = quint16(qint64(start) * size);
        var.Tot = quint16(qint64(length) * size);
    } else if (haveRange && Is_String_Type(varType)) {
        var.Start = quint16(start);
        var.Tot = quint16(length);
    } else {
        var.Start = 0;
        var.Tot = quint16(size);
    }
}

TOPC_UA_Var readVariable(const QDomElement &e, bool isRead, const Place &place)
{
    TOPC_UA_Var var;
    var.namespaceIndex = quint16(place.requiredInteger(e, QStringLiteral("NameSpaceIndex")));
    var.identifierType = Str_To_NodeType(place.required(e, QStringLiteral("NodeType")));
    const QString nodeId = place.required(e, QStringLiteral("NodeID"));
    var.Astring = nodeId;
    var.byteString = nodeId;
    Str_To_Guid(nodeId, var.Guid);
    // Read and write variables alike keep a numeric identifier up to 4294967295 whole.
    var.numeric = quint32(readInteger64(nodeId, 0));
    var.position = quint32(place.requiredInteger(e, QStringLiteral("Position")));
    const QString varType = place.required(e, QStringLiteral("VarType"));
    var.Atype = Str_To_DataType(varType);
    int startBit = 0;
    var.StartBit = tryReadInteger(e.attribute(QStringLiteral("StartBit")), startBit) ? quint8(startBit) : 0;
    const quint8 swaps = flagBit(e, "Swap", Option::SwapBytes) | flagBit(e, "Swap_Word", Option::SwapWords) |
                         flagBit(e, "Swap_All", Option::SwapAll);

    if (isRead) {
        var.time = quint32(place.requiredInteger(e, QStringLiteral("Time")));
        var.is_read = 1;
        var.options = Option::OnTimer | swaps;
        setReadRange(var, e, varType);
    } else {
        var.time = quint32(readInteger(place.required(e, QStringLiteral("Time")), 0));
        var.is_read = 0;
        var.options = flagBit(e, "OnChange", Option::OnChange) | flagBit(e, "OnCMD", Option::OnCommand) |
                      flagBit(e, "OnTimer", Option::OnTimer) | swaps;
        var.Start = 0;
        var.Tot = 0;
    }
    return var;
}

void readVariables(const QDomElement &list, bool isRead, const QString &path, int serverNumber,
                   QList<TOPC_UA_Var> &requests)
{
    int number = 0;
    for (QDomElement e = list.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        ++number;
        if (isEnabled(e))
            requests.append(
                readVariable(e, isRead, Place(path, serverNumber, isRead ? "read" : "write", number)));
    }
}

TOPC_UA_Server readServer(const QDomElement &e, const QString &path, int number)
{
    const Place place(path, number);
    TOPC_UA_Server server;
    server.server_address = place.required(e, QStringLiteral("ServerAddress"));
    server.user_pass_auth_flag = Str_To_Auth(place.required(e, QStringLiteral("Authorization")));
    server.username = place.required(e, QStringLiteral("UserName"));
    server.password = place.required(e, QStringLiteral("Password"));
    server.cert = place.required(e, QStringLiteral("Certificate"));
    server.priv_key = place.required(e, QStringLiteral("PrivateKey"));
    server.security_type = quint32(Str_To_SecType(place.required(e, QStringLiteral("SecurityType")))) + 1;
    server.security_policy = Str_To_SecPolicy(place.required(e, QStringLiteral("SecurityPolicy")));

    const QDomElement variables = place.requiredChild(e, QStringLiteral("OPC_UA_Variables"));
    const QDomElement readList = place.requiredChild(variables, QStringLiteral("OPC_UA_Read_Var"));
    const QDomElement writeList = place.requiredChild(variables, QStringLiteral("OPC_UA_Write_Var"));
    readVariables(readList, true, path, number, server.requests);
    readVariables(writeList, false, path, number, server.requests);
    server.num_requests = quint32(server.requests.size());
    return server;
}

QList<TOPC_UA_Server> readServers(const QString &path)
{
    QDomDocument document;
    QString loadError;
    if (!loadXmlFile(path, document, &loadError))
        throw ReadFault{loadError};
    QDomElement root;
    for (QDomNode n = document.firstChild(); !n.isNull(); n = n.nextSibling()) {
        if (n.isElement() && n.nodeName() == u"OPC_UA_Client") {
            root = n.toElement();
            break;
        }
    }
    if (root.isNull())
        throw ReadFault{QStringLiteral("%1: the element OPC_UA_Client is missing").arg(path)};
    const QDomElement list = root.firstChildElement(QStringLiteral("OPC_UA_Server_List"));
    if (list.isNull())
        throw ReadFault{QStringLiteral("%1: the element OPC_UA_Server_List is missing").arg(path)};

    // Servers are numbered as the editor lists them, disabled ones included; disabled servers are
    // not examined further, so they may be incomplete.
    QList<TOPC_UA_Server> servers;
    int number = 0;
    for (QDomElement e = list.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        ++number;
        if (isEnabled(e))
            servers.append(readServer(e, path, number));
    }
    return servers;
}

} // namespace

bool Read_OPC_UA_Client_Main(const QString &File_OPC_UA_Client, quint32 base, TOPC_UA_Main &main,
                             QString *error)
{
    if (QFileInfo::exists(File_OPC_UA_Client)) {
        try {
            QList<TOPC_UA_Server> servers = readServers(File_OPC_UA_Client);
            main.server_number = quint32(servers.size());
            main.opcua_server = std::move(servers);
            main.opcua_server_add = base + HeaderSize;
        } catch (const ReadFault &fault) {
            if (error)
                *error = fault.message;
            return false;
        }
    }
    assignAddresses(main, base);
    return true;
}

} // namespace Bank2
