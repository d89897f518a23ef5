/*
 * Builds the XML text of the OPC UA client file and the little-endian byte records that the image
 * tests compare against. Attribute lists are ordered name and value pairs. withOverrides edits a
 * default list, element and container turn a list into tags, and server and clientFile nest those
 * tags into a whole client file. le16, le32 and request lay out integers and request records byte
 * by byte. writeFile, readFile and testData move fixtures to and from disk.
 */
#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// Small builders of the configuration files and of expected image bytes, shared by the image tests.
namespace ImageFixtures {

using Attributes = QList<QPair<QByteArray, QByteArray>>;

// Overrides as "Name=value" (set or add) or "-Name" (remove).
inline Attributes withOverrides(Attributes attributes, const QStringList &overrides)
{
    // Overrides apply in order, each to the first attribute of that name; an unknown name is
    // appended, so defaults keep their positions. An entry without an equals sign, such as
    // Mnemonic, sets an empty value, because section finds nothing after a missing separator.
    for (const QString &o : overrides) {
        const bool remove = o.startsWith(u'-');
        const QByteArray name = (remove ? o.mid(1) : o.section(u'=', 0, 0)).toUtf8();
        const QByteArray value = o.section(u'=', 1).toUtf8();
        auto it = std::find_if(attributes.begin(), attributes.end(),
                               [&](const auto &a) { return a.first == name; });
        if (remove) {
            if (it != attributes.end())
                attributes.erase(it);
        } else if (it != attributes.end()) {
            it->second = value;
        } else {
            attributes.append({name, value});
        }
    }
    return attributes;
}

// An element with attributes, empty (self-closing) or holding children.
inline QByteArray element(const QByteArray &name, const Attributes &attributes,
                          const QByteArray *children = nullptr)
{
    // Values are inserted exactly as given, without escaping, in the list's order.
    QByteArray out = '<' + name;
    for (const auto &a : attributes)
        out += ' ' + a.first + "=\"" + a.second + '"';
    // A null children pointer gives a self-closing tag, while a pointer to an empty array gives an
    // opening and a closing tag with nothing between.
    return children ? out + '>' + *children + "</" + name + '>' : out + "/>";
}

inline QByteArray container(const QByteArray &name, const QByteArray &children,
                            const Attributes &attributes = {})
{
    return element(name, attributes, &children);
}

inline Attributes serverAttributes()
{
    return {{"Enable", "1"},    {"ServerAddress", ""},    {"Authorization", "Anonymous"},
            {"UserName", ""},   {"Password", ""},         {"Certificate", ""},
            {"PrivateKey", ""}, {"SecurityType", "None"}, {"SecurityPolicy", "None"},
            {"Mnemonic", ""}};
}

inline Attributes variableAttributes()
{
    return {{"Enable", "1"},      {"DisplayName", "v"},    {"NodeType", "Numeric"},  {"NodeID", "7"},
            {"VarType", "Int16"}, {"NameSpaceIndex", "1"}, {"VarArray", "Variable"}, {"Start", "0"},
            {"Length", "0"},      {"OnChange", "0"},       {"OnCMD", "0"},           {"OnTimer", "0"},
            {"Time", "100"},      {"Position", "0"},       {"StartBit", "0"},        {"Swap", "0"},
            {"Swap_Word", "0"},   {"Swap_All", "0"},       {"Mnemonic", ""}};
}

inline QByteArray variable(const QStringList &overrides = {})
{
    return element("Variable", withOverrides(variableAttributes(), overrides));
}

inline QByteArray server(const QStringList &overrides, const QByteArray &reads, const QByteArray &writes)
{
    return container("OPC_UA_Server",
                     container("OPC_UA_Variables",
                               container("OPC_UA_Read_Var", reads) + container("OPC_UA_Write_Var", writes)),
                     withOverrides(serverAttributes(), overrides));
}

inline QByteArray clientFile(const QByteArray &servers)
{
    return "<OPC_UA_Client><OPC_UA_Server_List>" + servers + "</OPC_UA_Server_List></OPC_UA_Client>";
}

inline QByteArray le16(quint16 v)
{
    // Low byte first: le16(0x1234) gives 34 12, and char(v) keeps only the low 8 bits.
    return QByteArray(1, char(v)) + char(v >> 8);
}

inline QByteArray le32(quint32 v)
{
    // The low half goes first: le32(0x12345678) gives 78 56 34 12.
    return le16(quint16(v)) + le16(quint16(v >> 16));
}

// One request record as the device reads it.
inline QByteArray request(quint16 ns, quint16 type, const QByteArray &nodeId, quint32 position, quint32 time,
                          quint8 atype, quint8 isRead, quint8 options, quint8 startBit, quint16 start,
                          quint16 tot)
{
    // 36 bytes in all: 2 and 2, the node id cut or zero-padded to exactly 16, 4 and 4, four single
    // bytes, then 2 and 2.
    return le16(ns) + le16(type) + nodeId.leftJustified(16, '\0', true) + le32(position) + le32(time) +
           char(atype) + char(isRead) + char(options) + char(startBit) + le16(start) + le16(tot);
}

inline bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // True only when the file opened and every byte was written.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

inline QByteArray readFile(const QString &path)
{
    QFile file(path);
    // An unreadable file yields an empty array, the same result as an empty file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline QString testData(const QString &name)
{
    // With the variable unset the result is just a slash before the name.
    return QString::fromLocal8Bit(qgetenv("CFG4416_TEST_DATA")) + u'/' + name;
}

} // namespace ImageFixtures
