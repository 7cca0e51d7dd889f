#pragma once
// What one Burnwell document holds: its window owner, the record options, the layout, the file
// systems and the jewel-case insert. Every object the document hands out shares it.
#include "JewelCase.h"
#include "LayoutModel.h"

#include <windows.h>

#include <map>
#include <memory>
#include <string>

namespace burnwell {

struct RecordOptionsState {
    bool simulate = false;
    bool switch3 = false;
    bool recordAfterSimulate = false;
    bool directCopy = false;
    short copies = 1;
    long speedCode = 0;
};

struct FileSystemOptionsState {
    std::string volumeLabel;
    std::string originText;
    short nameMode = 2;
};

struct DocumentState {
    HWND owner = nullptr;
    bool visible = false;
    bool clientMode = false;
    bool closed = false;
    RecordOptionsState options;
    bool switches[8] = {};
    short value1 = 0;
    bool switch4 = false;
    LayoutModel layout;
    // Each ClearLayout starts a new generation: a family object fetched before it no longer counts.
    int familyGeneration = 0;
    std::string fileSystem = "Joliet";
    std::map<std::string, FileSystemOptionsState> fileSystemOptions {{"Joliet", {}}, {"ISO9660", {}}};
    JewelCase jewelCase;
};

using SharedDocument = std::shared_ptr<DocumentState>;

// Tells the user something (a box over the document's owner window), and writes it to the log;
// with the Quiet setting only the log.
void TellUser(const DocumentState& document, const std::string& text, bool failure);

} // namespace burnwell
