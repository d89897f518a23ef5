/*
 * Reads the client access XML file into the bank's server and request records.
 * Read_OPC_UA_Client_Main calls readServers, which finds the root and the server list, numbers
 * every server element and passes the enabled ones to readServer. readServer reads the attributes
 * and then the read and write lists, through readVariables and readVariable. Every failure goes
 * through Place::fail or a direct throw of ReadFault. The single catch in Read_OPC_UA_Client_Main
 * turns it into the error text and false, and main stays unchanged because the servers are moved
 * in only after the whole file has been read.
 */
#include "bank2reader.h"

#include "bytewriter.h"
#include "conversions.h"
#include "integerreader.h"
#include "opcuaclientschema.h"
#include "quotedtext.h"
#include "xmlfile.h"

#include <QDomDocument>
#include <QFileInfo>

namespace Bank2 {

namespace {

namespace Schema = OpcUaClientSchema;
using Schema::BankRead;

// A fault of the file; carries the whole message for the user.
struct ReadFault
{
    // The full text, such as "<path>: server 2, read variable 3: the attribute X is missing", with
    // the path and position already included.
    QString message;
};

// Where in the file a value is read, for the messages.
class Place
{
public:
    // m_list is null for places at server level, so their messages name only the server and
    // m_variable is not used.
    Place(const QString &path, int server, const char *list = nullptr, int variable = 0)
        : m_path(path), m_server(server), m_list(list), m_variable(variable)
    {
    }

    [[noreturn]] void fail(const QString &what) const
    {
        QString where = QStringLiteral("server %1").arg(m_server);
        if (m_list)
            where += QStringLiteral(", %1 variable %2").arg(QLatin1String(m_list)).arg(m_variable);
        // The throw unwinds past every partly read server and variable, so none of them reaches
        // main.
        throw ReadFault{QStringLiteral("%1: %2: %3").arg(m_path, where, what)};
    }

    // An attribute as the builder reads it: a required one must be there, an optional one reads as
    // an empty text when missing.
    QString text(const QDomElement &e, const Schema::AttributeSpec &spec) const
    {
        // Attributes the bank never reads must not be asked for here; an optional attribute that
        // is missing reads as empty, the default of QDomElement::attribute.
        Q_ASSERT(spec.bank != BankRead::Unread);
        if (spec.bank == BankRead::Required && !e.hasAttribute(spec.name))
            fail(QStringLiteral("the attribute %1 is missing").arg(spec.name));
        return e.attribute(spec.name);
    }
    QString text(const QDomElement &e, Schema::ServerAttribute a) const
    {
        return text(e, Schema::ServerAttributes[size_t(a)]);
    }
    QString text(const QDomElement &e, Schema::VariableAttribute a) const
    {
        return text(e, Schema::VariableAttributes[size_t(a)]);
    }

    // A zero-terminated text of the image: refused when a character would end it early.
    QString deviceText(const QDomElement &e, Schema::ServerAttribute a) const
    {
        const QString value = text(e, a);
        // The password and the private key are flagged as secret to zeroByteProblem; any non-empty
        // answer becomes the failure message.
        const bool secret = a == Schema::SPassword || a == Schema::SPrivateKey;
        const QString problem = zeroByteProblem(Schema::name(a), value, secret);
        if (!problem.isEmpty())
            fail(problem);
        return value;
    }

    int integer(const QDomElement &e, Schema::VariableAttribute a) const
    {
        const QString value = text(e, a);
        int result = 0;
        // Unlike the lenient reads of the start bit and the write time, a value here that is not
        // an integer fails the whole file.
        if (!tryReadInteger(value, result))
            fail(
                QStringLiteral("the attribute %1 is not an integer: %2").arg(Schema::name(a), quoted(value)));
        return result;
    }

    QDomElement requiredChild(const QDomElement &parent, QLatin1String name) const
    {
        // A missing child gives a null element; it is refused here so that it is not taken for an
        // empty list.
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

// Only enabled servers and variables are examined further.
bool isEnabled(const QDomElement &e, QLatin1String enable)
{
    return isFlagOn(e.attribute(enable));
}

quint8 flagBit(const QDomElement &e, Schema::VariableAttribute a, quint8 bit)
{
    // Gives either bit or 0, so several flags can be OR-ed together into options.
    return isFlagOn(e.attribute(Schema::name(a))) ? bit : quint8(0);
}

TOPC_UA_Var readVariable(const QDomElement &e, bool isRead, const Place &place)
{
    using namespace Schema;
    TOPC_UA_Var var;
    var.namespaceIndex = quint16(place.integer(e, VNameSpaceIndex));
    var.identifierType = Str_To_NodeType(place.text(e, VNodeType));
    // The one node-id text fills every form: string, byte string, GUID and numeric. Only the form
    // that identifierType selects is written to the image.
    const QString nodeId = place.text(e, VNodeID);
    var.Astring = nodeId;
    var.byteString = nodeId;
    Str_To_Guid(nodeId, var.Guid);
    // Read and write variables alike keep a numeric identifier up to 4294967295 whole.
    var.numeric = quint32(readInteger64(nodeId, 0));
    var.position = quint32(place.integer(e, VPosition));
    const QString varType = place.text(e, VVarType);
    var.Atype = Str_To_DataType(varType);
    int startBit = 0;
    // A start bit that is not an integer becomes 0 instead of failing the file.
    var.StartBit = tryReadInteger(place.text(e, VStartBit), startBit) ? quint8(startBit) : 0;
    const quint8 swaps = flagBit(e, VSwap, Option::SwapBytes) | flagBit(e, VSwap_Word, Option::SwapWords) |
                         flagBit(e, VSwap_All, Option::SwapAll);

    // Read variables always poll on the timer, need an integer time and take Start and Tot from
    // readRange. Write variables take their trigger bits from their own flags, fall back to a time
    // of 0 and carry no range.
    if (isRead) {
        var.time = quint32(place.integer(e, VTime));
        var.is_read = 1;
        var.options = Option::OnTimer | swaps;
        const ReadRange range =
            readRange(place.text(e, VVarArray), place.text(e, VStart), place.text(e, VLength), varType);
        var.Start = range.Start;
        var.Tot = range.Tot;
    } else {
        var.time = quint32(readInteger(place.text(e, VTime), 0));
        var.is_read = 0;
        var.options = flagBit(e, VOnChange, Option::OnChange) | flagBit(e, VOnCMD, Option::OnCommand) |
                      flagBit(e, VOnTimer, Option::OnTimer) | swaps;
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
        // The count goes up before the enabled check, so disabled variables still use up a number
        // and the messages match the editor's numbering.
        ++number;
        if (isEnabled(e, Schema::name(Schema::VEnable)))
            requests.append(
                readVariable(e, isRead, Place(path, serverNumber, isRead ? "read" : "write", number)));
    }
}

TOPC_UA_Server readServer(const QDomElement &e, const QString &path, int number)
{
    const Place place(path, number);
    TOPC_UA_Server server;
    server.server_address = place.deviceText(e, Schema::SServerAddress);
    server.user_pass_auth_flag = Str_To_Auth(place.text(e, Schema::SAuthorization));
    server.username = place.deviceText(e, Schema::SUserName);
    server.password = place.deviceText(e, Schema::SPassword);
    server.cert = place.deviceText(e, Schema::SCertificate);
    server.priv_key = place.deviceText(e, Schema::SPrivateKey);
    // Stores the mode's code plus one, as FieldKind::SecurityType expects: code 0 is stored as 1.
    server.security_type = quint32(Str_To_SecType(place.text(e, Schema::SSecurityType))) + 1;
    server.security_policy = Str_To_SecPolicy(place.text(e, Schema::SSecurityPolicy));

    const QDomElement variables = place.requiredChild(e, Schema::Variables);
    const QDomElement readList = place.requiredChild(variables, Schema::ReadList);
    const QDomElement writeList = place.requiredChild(variables, Schema::WriteList);
    // The read list comes before the write list, which gives requests the order TOPC_UA_Server
    // documents; num_requests counts both lists.
    readVariables(readList, true, path, number, server.requests);
    readVariables(writeList, false, path, number, server.requests);
    server.num_requests = quint32(server.requests.size());
    return server;
}

QList<TOPC_UA_Server> readServers(const QString &path)
{
    QDomDocument document;
    QString loadError;
    // The loader's message is passed on as it is, with no server position.
    if (!loadXmlFile(path, document, &loadError, XmlLimits::clientFile()))
        throw ReadFault{loadError};
    QDomElement root;
    // Only the top-level nodes are searched, and the first element with the root name wins.
    for (QDomNode n = document.firstChild(); !n.isNull(); n = n.nextSibling()) {
        if (n.isElement() && n.nodeName() == Schema::Root) {
            root = n.toElement();
            break;
        }
    }
    if (root.isNull())
        throw ReadFault{QStringLiteral("%1: the element %2 is missing").arg(path, Schema::Root)};
    const QDomElement list = root.firstChildElement(Schema::ServerList);
    if (list.isNull())
        throw ReadFault{QStringLiteral("%1: the element %2 is missing").arg(path, Schema::ServerList)};

    // Servers are numbered as the editor lists them, disabled ones included; disabled servers are
    // not examined further, so they may be incomplete.
    QList<TOPC_UA_Server> servers;
    int number = 0;
    for (QDomElement e = list.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        ++number;
        if (isEnabled(e, Schema::name(Schema::SEnable)))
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
            // The server records follow the 16-byte header directly, at 0x80010 for base 0x80000.
            main.opcua_server_add = base + HeaderSize;
        } catch (const ReadFault &fault) {
            if (error)
                *error = fault.message;
            return false;
        }
    }
    // Runs even when the file is missing, so the addresses match whatever main holds. The size it
    // returns is not used here.
    assignAddresses(main, base);
    return true;
}

} // namespace Bank2
