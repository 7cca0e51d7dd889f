#pragma once
// Putting discs into the stand-in's drives: makes a letter a CD-ROM drive over a host folder (under
// Wine, through its mount manager, at once for every running program) and writes the letter's
// settings that the stand-in serves from. Used by the disc command and by tests. Windows only.
#include <string>

namespace optidrv {

// Makes `letter` a CD-ROM drive whose files are those of the host folder `hostFolder`.
// False with a message when the system cannot define drives this way.
bool DefineCdromLetter(char letter, const std::string& hostFolder, std::string* error);
// Sets (or, with an empty value, removes) one setting of the letter's section.
void SetDriveSetting(char letter, const std::string& key, const std::string& value);
// Sets a setting of the stand-in as a whole ("Log").
void SetStandInSetting(const std::string& key, const std::string& value);
// The settings file's path.
std::string SettingsPath();

} // namespace optidrv
