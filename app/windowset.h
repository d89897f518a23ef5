#pragma once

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

    // Creates the windows and connects the main window's steps to them.
    static WindowSet &create();
    static WindowSet &instance();

    // Set_Lang of every window, in the order a language change refreshes them.
    void Change_Language();
};
