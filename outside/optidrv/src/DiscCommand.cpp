// optidisc: puts a disc into one of the stand-in's drives or takes it out.
//   optidisc D: IMAGE HOSTFOLDER [--speed N] [--bad RANGES] [--features BITS] [--scsi A,T,L] [--log FILE]
//   optidisc D: --folder HOSTFOLDER     the folder's files as a data disc
//   optidisc D: --eject
// The letter becomes a CD-ROM drive over the host folder; an image is checked before it is served,
// and what it holds is printed. Exit code 0 on success, 1 on a fault in the image, 2 on misuse.
#include "DiscLayout.h"

#include "DriveSettings.h"
#include "optidrv/Tray.h"

#include <cstdio>
#include <cstring>
#include <string>

using namespace optidrv;

namespace {

int Usage()
{
    std::fprintf(stderr,
        "usage: optidisc D: IMAGE HOSTFOLDER [--speed N] [--bad RANGES] [--features BITS]"
        " [--scsi A,T,L] [--log FILE]\n"
        "       optidisc D: --folder HOSTFOLDER\n"
        "       optidisc D: --eject\n");
    return 2;
}

std::string Msf(uint32_t frames)
{
    char text[16];
    std::snprintf(text, sizeof text, "%02u:%02u:%02u", frames / 4500, frames / 75 % 60, frames % 75);
    return text;
}

void Describe(char letter, const std::string& image, const DiscLayout& d)
{
    std::printf("%c: %s: %zu track%s, %zu session%s, lead-out %s\n", letter, image.c_str(), d.Tracks().size(),
        d.Tracks().size() == 1 ? "" : "s", d.Sessions().size(), d.Sessions().size() == 1 ? "" : "s",
        Msf(d.LeadOut()).c_str());
    for (const LayoutTrack& t : d.Tracks()) {
        std::printf("  track %2d  %s  %s  session %d\n", t.number, t.IsData() ? "data " : "audio", Msf(t.start).c_str(),
            t.session);
    }
}

// Applies the options after the image; false on an unknown or malformed one.
bool Options(char letter, int argc, char** argv, int first)
{
    for (int i = first; i < argc; i += 2) {
        if (i + 1 >= argc)
            return false;
        const std::string option = argv[i], value = argv[i + 1];
        std::vector<std::pair<uint32_t, uint32_t>> ranges;
        uint8_t a, t, l;
        if (option == "--speed")
            SetDriveSetting(letter, "Speed", value);
        else if (option == "--bad" && ParseSectorRanges(value, &ranges))
            SetDriveSetting(letter, "BadSectors", value);
        else if (option == "--features")
            SetDriveSetting(letter, "Features", value);
        else if (option == "--scsi" && ParseScsiAddress(value, &a, &t, &l))
            SetDriveSetting(letter, "ScsiAddress", value);
        else if (option == "--log")
            SetStandInSetting("Log", value);
        else
            return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3 || std::strlen(argv[1]) != 2 || argv[1][1] != ':')
        return Usage();
    char letter = argv[1][0];
    if (letter >= 'a' && letter <= 'z')
        letter = char(letter - 'a' + 'A');
    if (letter < 'A' || letter > 'Z')
        return Usage();
    const std::string what = argv[2];
    std::string error;

    if (what == "--eject") {
        SetDriveSetting(letter, "Tray", "Open");
        std::printf("%c: ejected\n", letter);
        return 0;
    }
    if (argc < 4)
        return Usage();
    if (what == "--folder") {
        if (!DefineCdromLetter(letter, argv[3], &error)) {
            std::fprintf(stderr, "optidisc: %s\n", error.c_str());
            return 1;
        }
        SetDriveSetting(letter, "Image", "");
        SetDriveSetting(letter, "Tray", "");
        std::printf("%c: the files of %s as a data disc\n", letter, argv[3]);
        return 0;
    }

    DiscLayout layout;
    if (!DiscLayout::FromImage(what, &layout, &error)) {
        std::fprintf(stderr, "optidisc: %s\n", error.c_str());
        return 1;
    }
    if (!Options(letter, argc, argv, 4))
        return Usage();
    if (!DefineCdromLetter(letter, argv[3], &error)) {
        std::fprintf(stderr, "optidisc: %s\n", error.c_str());
        return 1;
    }
    SetDriveSetting(letter, "Image", what);
    SetDriveSetting(letter, "Tray", "");
    Describe(letter, what, layout);
    return 0;
}
