#pragma once
// Where a recorded disc goes: a cue sheet and its BIN file in the recorder's output folder, named
// after the disc with a number that no earlier disc there has taken. Reserving creates both files
// (empty) with CREATE_NEW, so an earlier disc is never overwritten, also by another server process.
#include <string>

namespace burnwell {

struct DiscFiles {
    std::string cue;
    std::string bin;
    std::string binName; // the BIN file's name as the cue sheet refers to it
};

// The disc name made fit for a file name: characters that a file name may not hold become '_',
// trailing dots and blanks go, and an empty name becomes "Disc".
std::string DiscStem(const std::string& discName);

// Creates the folder (and its parents) when needed and reserves "<stem> NNN.cue" and ".bin" with the
// lowest free number from 001. False with a reason when the folder cannot be made or written.
bool ReserveDisc(const std::string& folder, const std::string& stem, DiscFiles* files, std::string* error);

// Reserves "<stem> NNN<extension>" alone in the same way, for a disc written as one image file.
bool ReserveFile(const std::string& folder, const std::string& stem, const std::string& extension, std::string* path,
    std::string* error);

// Removes the files of a disc that could not be completed.
void DiscardDisc(const DiscFiles& files);

} // namespace burnwell
