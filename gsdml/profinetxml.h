#pragma once

class TFProfinetFileName;

// Step 4: the file-name dialog, the save dialog (only its folder counts), the overwrite question,
// then the GSDML file of the active configuration. True when a file was written.
bool PROFINET_XML(TFProfinetFileName &fileNameDialog);
