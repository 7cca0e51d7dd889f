#include "WizardCommand.h"

std::string WizardCommand(const std::string& registered, const std::string& root)
{
    const std::string::size_type at = registered.rfind("%s");
    if (at == std::string::npos)
        return registered;
    return registered.substr(0, at) + root + registered.substr(at + 2);
}
