#pragma once

#include "topc_ua_server.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

// The file OPC_UA_Client.xml: the whole server list with both variable lists of every server. Every
// value is an attribute, written in a fixed order; nothing is filtered (disabled servers and variables
// are kept). Reading finds the root and its lists by name and fills the schema's defaults
// (opcuaclientschema.h) for the optional attributes.
class OpcUaClientFile
{
public:
    static constexpr const char *FileName = "OPC_UA_Client.xml";

    enum class Status
    {
        Loaded,
        Missing,
        Failed
    };

    // Reads the file into servers. A missing file is not an error: servers stays empty. A file that
    // cannot be loaded (not well-formed, an element or a required attribute missing, a namespace index
    // that is not a number) gives Failed with the reason in `reason`; servers is then left empty, so
    // nothing of a broken file is half taken.
    static Status load(const QString &path, OpcUaServerList &servers, QString *reason = nullptr);

    // The same over the file's bytes.
    static bool read(const QByteArray &xml, OpcUaServerList &servers, QString *reason = nullptr);

    // The document's bytes: UTF-8, no declaration, no comment, no indentation. False when a text holds
    // a character that XML cannot carry (reason names the server and variable).
    static bool write(const OpcUaServerList &servers, QByteArray &xml, QString *reason = nullptr);

    // Writes the file whole or not at all; a failed save leaves the previous file as it was.
    static bool save(const QString &path, const OpcUaServerList &servers, QString *error = nullptr);

    // The attributes of a variable element, in the order written: for other formats that carry
    // variables by the same names (the CSV lists).
    struct Attribute
    {
        QString name;
        bool required; // the element cannot be read without it
        bool flag;     // "1" on, anything else off
    };
    static QList<Attribute> variableAttributes();
    // A variable's values as the file stores them, in that order; writeList: as a write variable.
    static QStringList variableAttributeValues(const TOPC_UA_Variable &variable, bool writeList);
    // A variable read from values in that order as the file is read; an empty entry is an attribute
    // the element lacks. False, with the position of the attribute at fault, when a required one is
    // missing or NameSpaceIndex is not a number.
    static bool variableFromAttributes(const QList<std::optional<QString>> &values,
                                       TOPC_UA_Variable &variable, int *faultyAttribute = nullptr);
};
