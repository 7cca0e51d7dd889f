#include "LayoutImage.h"

namespace burnwell {

// Laying a layout out as a file system needs the Joliet generation, which this build does not have
// yet: the call fails with that reason, and nothing is written.
bool WriteLayoutImage(const LayoutModel&, const FileSystemOptionsState&, const std::string&, const std::string&,
    std::string*, std::string* error)
{
    *error = "This Burnwell cannot write a disc image of a layout yet: its file-system generator is missing.";
    return false;
}

} // namespace burnwell
