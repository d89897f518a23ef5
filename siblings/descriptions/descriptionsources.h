#pragma once

#include "configurationfiles.h"
#include "edefile.h"
#include "edsfile.h"
#include "gsdfile.h"
#include "messagetext.h"
#include "mibfile.h"

#include <QString>

// The files of a configuration the description writers read, and its name.
struct DescriptionFiles
{
    QString configurationName; // Active_Conf_Name
    QString parGen;
    QString bacnetSetAccess;
    QString pdo;
    QString sdoServer;
    QString snmpTrap;
};

// The files of a configuration of that name.
DescriptionFiles descriptionFilesOf(const ConfigurationFiles &files, const QString &configurationName);

// Each reader fills its writer's input from the configuration and returns a null message, or the
// message that stops the export. A rule file that is missing gives no rules; one that cannot be read
// stops every writer. The EDE and EDS readers also stop at a missing list element or attribute; the
// MIB reader takes a missing attribute as not enabled, an empty description or an octet string.
namespace DescriptionSources {

MessageText readEde(const DescriptionFiles &files, EdeInput &input);
MessageText readEds(const DescriptionFiles &files, EdsInput &input);
// Refuses with text 1104 when the configuration has no ParGen.xml.
MessageText readGsd(const DescriptionFiles &files, GsdInput &input);
MessageText readMib(const DescriptionFiles &files, MibInput &input);

} // namespace DescriptionSources
