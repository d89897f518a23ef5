#pragma once

#include <QList>
#include <QStringView>

class TFTesseraeFirmWare;
class TFNew_Project;
class TFOpenConf;
class TFAbout;
class TFSoftOptions;
class TFParGen;
class TFBoot;
class TFProfinetFileName;
class TFOPC_UA_Client_Access;
class TFOPC_UA_Add_Server;
class TFOPC_UA_Scan_Server;
class TFBACnet_Eng_Unit;
class TFTopicTemplate;
class SiblingEditor;

// Every window of the program, created once at start in a fixed order (the main window first, since
// its creation fills the text table the others read) and kept for the whole run.
struct WindowSet
{
    TFTesseraeFirmWare *main = nullptr;
    TFParGen *parGen = nullptr;
    TFNew_Project *newProject = nullptr;
    TFOpenConf *openConf = nullptr;
    TFAbout *about = nullptr;
    TFSoftOptions *softOptions = nullptr;
    TFBoot *boot = nullptr;
    TFProfinetFileName *profinetFileName = nullptr;
    TFOPC_UA_Client_Access *opcUaClientAccess = nullptr;
    TFOPC_UA_Add_Server *opcUaAddServer = nullptr;
    TFOPC_UA_Scan_Server *opcUaScanServer = nullptr;
    // The sibling converters' editors, in the order they are created, and their two helper windows.
    QList<SiblingEditor *> siblings;
    TFBACnet_Eng_Unit *bacnetEngUnit = nullptr;
    TFTopicTemplate *topicTemplate = nullptr;

    // Creates the windows and connects the main window's steps to them. With family, the main window
    // also shows the sibling converters' buttons.
    static WindowSet &create(bool family = false);
    static WindowSet &instance();

    // Set_Lang of every window, in the order a language change refreshes them.
    void Change_Language();

    // The sibling editor of that window class, or nullptr.
    SiblingEditor *sibling(QStringView windowClass) const;
};
