/*
 * Keeps the session settings in a small XML file: load reads each value from its group element
 * under the root, and save rebuilds the whole tree and writes it in one step. The SettingPlace
 * constants are the one map between fields and XML positions, shared by load and save, so moving a
 * field there moves it in both. of and applyTo copy the same seven fields between Settings and
 * AppState, so a new field must be added to load, save, of and applyTo together.
 */
#include "settingsfile.h"

#include "appstate.h"
#include "xmlfile.h"

#include <QDir>
#include <QDomDocument>

namespace {

// Where each value lies under the root: group element, value element.
struct SettingPlace
{
    const char *group;
    const char *element;
};

constexpr SettingPlace kProject{"lastproj", "projectname"};
constexpr SettingPlace kIpAddress{"lastipadd", "ipaddress"};
constexpr SettingPlace kLanguage{"lastlang", "language"};
constexpr SettingPlace kInternet{"lastinternet", "enable_internet"};
constexpr SettingPlace kUpdate{"lastinternet", "enable_update"};
constexpr SettingPlace kJumpField{"lastinternet", "enable_jump_field_tables"};
constexpr SettingPlace kAutoSize{"lastinternet", "Double_Click_Auto_Size"};

QString readValue(const QDomElement &root, SettingPlace place, const QString &def)
{
    // Only the first element of that name counts; a missing group, or a null root, gives def.
    const QDomElement group = root.firstChildElement(QString::fromLatin1(place.group));
    if (group.isNull())
        return def;
    return childText(group, QString::fromLatin1(place.element), def);
}

} // namespace

Settings Settings::load(const QString &path)
{
    Settings s;
    QDomDocument document;
    if (!loadXmlFile(path, document))
        return s;
    const QDomElement root = firstTopLevelElement(document);
    // The struct's own defaults are passed as fallbacks, so a missing value keeps its default; for
    // example, language stays English.
    s.projectName = readValue(root, kProject, s.projectName);
    s.ipAddress = readValue(root, kIpAddress, s.ipAddress);
    s.language = readValue(root, kLanguage, s.language);
    s.enableInternet = isFlagOn(readValue(root, kInternet, QString()));
    s.enableUpdate = isFlagOn(readValue(root, kUpdate, QString()));
    s.enableJumpFieldTables = isFlagOn(readValue(root, kJumpField, QString()));
    s.doubleClickAutoSize = isFlagOn(readValue(root, kAutoSize, QString()));
    return s;
}

bool Settings::save(const QString &path, QString *error) const
{
    QDomDocument document;
    // load does not check the root's name; it just takes the first top-level element.
    QDomElement root = document.createElement(QStringLiteral("Conf_Settings"));
    document.appendChild(root);
    auto group = [&](const char *name) {
        QDomElement element = document.createElement(QString::fromLatin1(name));
        root.appendChild(element);
        return element;
    };
    QDomElement project = group(kProject.group);
    appendTextElement(document, project, QString::fromLatin1(kProject.element), projectName);
    QDomElement ip = group(kIpAddress.group);
    appendTextElement(document, ip, QString::fromLatin1(kIpAddress.element), ipAddress);
    QDomElement lang = group(kLanguage.group);
    appendTextElement(document, lang, QString::fromLatin1(kLanguage.element), language);
    // The internet group is created once, and all four flags are appended to it; calling group for
    // each flag would make duplicate lastinternet elements, and load reads only the first of them.
    QDomElement internet = group(kInternet.group);
    appendTextElement(document, internet, QString::fromLatin1(kInternet.element), flagText(enableInternet));
    appendTextElement(document, internet, QString::fromLatin1(kUpdate.element), flagText(enableUpdate));
    appendTextElement(document, internet, QString::fromLatin1(kJumpField.element), flagText(enableJumpFieldTables));
    appendTextElement(document, internet, QString::fromLatin1(kAutoSize.element), flagText(doubleClickAutoSize));
    return saveXmlAtomically(document, path, error);
}

QString Settings::pathIn(const QString &homeFolder)
{
    // For example, a home folder /data gives /data/Tessera.xml.
    return QDir(homeFolder).filePath(QStringLiteral("Tessera.xml"));
}

Settings Settings::of(const AppState &state)
{
    Settings s;
    s.projectName = state.Active_Conf_Name;
    s.ipAddress = state.Last_IP_Address;
    s.language = state.Language_Sel;
    s.enableInternet = state.En_Internet;
    s.enableUpdate = state.En_Update;
    s.enableJumpFieldTables = state.En_Jump_Field;
    s.doubleClickAutoSize = state.En_DblClick_Auto_Size;
    return s;
}

void Settings::applyTo(AppState &state) const
{
    state.Active_Conf_Name = projectName;
    state.Last_IP_Address = ipAddress;
    state.Language_Sel = language;
    state.En_Internet = enableInternet;
    state.En_Update = enableUpdate;
    state.En_Jump_Field = enableJumpFieldTables;
    state.En_DblClick_Auto_Size = doubleClickAutoSize;
}
