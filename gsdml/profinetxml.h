#pragma once

struct ConfigurationFiles;
class TFProfinetFileName;

// Step 4: the file-name dialog, the save dialog (only its folder counts; it opens in the configuration
// folder), the overwrite question, then the GSDML file of the configuration's ParGen.xml. True when a
// file was written.
bool PROFINET_XML(TFProfinetFileName &fileNameDialog, const ConfigurationFiles &configuration);
