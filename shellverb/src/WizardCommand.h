#pragma once
// The duplication wizard's command line for one drive, from the text the wizard registers: its
// program followed by " %s". The text comes from the registry, so it is never used as a format:
// its last "%s" becomes the drive root and every other character is kept as it stands.
#include <string>

std::string WizardCommand(const std::string& registered, const std::string& root);
