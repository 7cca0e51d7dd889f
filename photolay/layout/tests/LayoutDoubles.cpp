/*
 * Implements the doubles that the layout tests run against. FakeSource makes its pictures on
 * demand from the numbers in its sets. Apart from Start and LayoutFolder, the FakeBurnwell methods
 * go through Call, which logs the name and may throw, and then work on public fields and a folder
 * tree keyed by upper-cased names. Tests set those fields beforehand and read them afterwards.
 */
#include "LayoutDoubles.h"

#include <testkit/TempDir.h>

FakeSource::FakeSource(const CString& label, std::vector<std::string> names, long date)
    : m_names(std::move(names))
    , m_date(date)
{
    m_nKind = kindCatalog;
    m_strVolumeLabel = label;
    m_strRoot = "C:\\";
    m_strImageFolder = CString("DISCS\\") + label + "\\";
    m_nMaxThumb = 124;
    m_nCount = WORD(m_names.size());
}

// Each call builds a new DIB to which the source keeps no pointer, so the caller owns it. nullptr
// stands for a missing thumbnail as well as for a number out of range.
CDib* FakeSource::GetThumbnail(WORD n)
{
    if (!IsValidNumber(n) || m_noThumb.count(n))
        return nullptr;
    const bool portrait = m_portrait.count(n) != 0;
    RGBQUAD colours[256];
    for (int i = 0; i < 256; ++i)
        colours[i] = RGBQUAD {BYTE(i), BYTE(255 - i), BYTE(n * 7), 0};
    if (m_fourBit.count(n))
        return new CDib(portrait ? 61 : 124, portrait ? 92 : 82, 4, colours, 16);
    auto* dib = new CDib(portrait ? 61 : 124, portrait ? 92 : 82, 8, colours, 256);
    // Rows of a DIB fill whole 4-byte units: a width of 61 takes 64 bytes.
    const int stride = (dib->Width() + 3) & ~3;
    for (int y = 0; y < dib->Height(); ++y)
        for (int x = 0; x < dib->Width(); ++x)
            dib->m_pBits[y * stride + x] = BYTE((x * 2 + y + n) & 0xFF);
    return dib;
}

BOOL FakeSource::GetImageName(WORD n, CString& name)
{
    if (!IsValidNumber(n))
        return FALSE;
    name = CString(m_names[n - 1u]);
    return TRUE;
}

// Returns the 1-based picture number, or 0 for an unknown name; the comparison is case-sensitive.
int FakeSource::FindImage(const CString& name)
{
    for (std::size_t i = 0; i < m_names.size(); ++i)
        if (m_names[i] == name.Str())
            return int(i + 1);
    return 0;
}

// The date comes back whichever property is asked for; out changes for the label and the name
// alone.
int FakeSource::GetDiscProperty(int which, CString& out)
{
    if (which == propVolumeLabel)
        out = m_strVolumeLabel;
    else if (which == propName)
        out = CString("Disc ") + m_strVolumeLabel;
    return m_date;
}

CString FakeSource::GetImageDescription(WORD n)
{
    CString text;
    if (IsValidNumber(n))
        text.Format("Picture %u", unsigned(n));
    return text;
}

// ----- Burnwell

void FakeBurnwell::Call(const std::string& name)
{
    // Logged before the throw, so a failed call is in the list too. With failAfter at 2, the first
    // two calls named failCall succeed and later ones throw until the test clears failCall.
    calls.push_back(name);
    if (name == failCall) {
        if (failAfter > 0)
            --failAfter;
        else
            throw CBurnwellError(E_FAIL, "", FALSE);
    }
}

// Start is logged directly and fails through startFails with its own code, so failCall has no
// effect on it.
void FakeBurnwell::Start()
{
    calls.push_back("Start");
    if (startFails)
        throw CBurnwellError(0x80080005, "", FALSE);
}

BOOL FakeBurnwell::AttachLayout()
{
    Call("AttachLayout");
    folders["\\"];
    return TRUE;
}

void FakeBurnwell::Close()
{
    Call("Close");
    closed = true;
}

long FakeBurnwell::GetSpaceRemaining()
{
    Call("GetSpaceRemaining");
    // File sizes are taken off the preset room, so the result turns negative once the layout is
    // too big.
    long used = 0;
    for (const auto& [folder, files] : folders)
        for (const auto& [name, file] : files)
            used += file.size;
    return spaceRemaining - used;
}

void FakeBurnwell::ClearLayout()
{
    Call("ClearLayout");
    folders.clear();
    folders["\\"];
}

BOOL FakeBurnwell::PrepareRecording()
{
    Call("PrepareRecording");
    prepared = true;
    return TRUE;
}

BOOL FakeBurnwell::RecordLayout()
{
    Call("RecordLayout");
    recorded = true;
    return TRUE;
}

BOOL FakeBurnwell::SetCurrentFolder(LPCSTR folder)
{
    Call("SetCurrentFolder");
    current = Upper(folder);
    // Indexing creates the folder the first time it is made current.
    folders[current];
    return TRUE;
}

BOOL FakeBurnwell::AddFile(LPCSTR source, LPCSTR name, LPCSTR label, LPCSTR description, long size, long time, BOOL)
{
    Call("AddFile");
    std::string given = name;
    // An empty name means the last part of the source path.
    if (given.empty()) {
        given = source;
        given = given.substr(given.find_last_of("\\/") + 1);
    }
    auto& files = folders[current];
    // A clash, compared in upper case, is answered with FALSE here, while RenameFile throws for
    // it.
    if (refuseAdds || files.count(Upper(given)))
        return FALSE;
    files[Upper(given)] = BurnwellFile {source, given, label, description, size, time, false};
    return TRUE;
}

BOOL FakeBurnwell::RemoveFile(LPCSTR folder, LPCSTR name)
{
    Call("RemoveFile");
    // Using find instead of indexing means that removing from an unknown folder does not create
    // it.
    auto it = folders.find(Upper(folder));
    return it != folders.end() && it->second.erase(Upper(name)) == 1;
}

BOOL FakeBurnwell::RenameFile(LPCSTR folder, LPCSTR oldName, LPCSTR newName)
{
    Call("RenameFile");
    auto it = folders.find(Upper(folder));
    if (it == folders.end())
        return FALSE;
    auto& files = it->second;
    auto file = files.find(Upper(oldName));
    if (file == files.end())
        return FALSE;
    // A change of case alone maps to the same key and is allowed. The error is marked as coming
    // from the server, which OnCreateCd, for one, reports without a code.
    if (Upper(oldName) != Upper(newName) && files.count(Upper(newName)))
        throw CBurnwellError(E_INVALIDARG, "A file of that name exists.", TRUE);
    // Copied before the erase, which destroys the entry that the iterator points to.
    BurnwellFile moved = file->second;
    moved.name = newName;
    files.erase(file);
    files[Upper(newName)] = moved;
    return TRUE;
}

void FakeBurnwell::SetFileFlag(LPCSTR folder, LPCSTR name, BOOL flag)
{
    Call("SetFileFlag");
    auto it = folders.find(Upper(folder));
    if (it == folders.end())
        return;
    auto file = it->second.find(Upper(name));
    if (file != it->second.end())
        file->second.flag = flag != FALSE;
}

CString FakeBurnwell::GetFileSystemName()
{
    Call("GetFileSystemName");
    return CString(fileSystem);
}

void FakeBurnwell::SetFileSystemName(LPCSTR name)
{
    Call("SetFileSystemName");
    fileSystem = name;
}

CString FakeBurnwell::GetActiveFileSystemName()
{
    Call("GetActiveFileSystemName");
    return CString(fileSystem);
}

void FakeBurnwell::SetVolumeLabel(LPCSTR, LPCSTR label)
{
    Call("SetVolumeLabel");
    volumeLabel = label;
}

void FakeBurnwell::SetOriginText(LPCSTR, LPCSTR text)
{
    Call("SetOriginText");
    originText = text;
}

short FakeBurnwell::GetNameMode(LPCSTR)
{
    Call("GetNameMode");
    return nameMode;
}

void FakeBurnwell::SetNameMode(LPCSTR, short mode)
{
    Call("SetNameMode");
    nameMode = mode;
}

void FakeBurnwell::ConnectJewelCase()
{
    Call("ConnectJewelCase");
    jewelConnected = true;
}

void FakeBurnwell::GetInsertOrigin(double& x, double& y)
{
    Call("GetInsertOrigin");
    // The positions expected in the jewel-case test are counted from this fixed origin.
    x = 0.5;
    y = 0.25;
}

void FakeBurnwell::ClearJewelPage()
{
    Call("ClearJewelPage");
    placed.clear();
}

void FakeBurnwell::PlacePicture(LPCSTR bitmapFile, LPCSTR name, double x, double y, double w, double h)
{
    Call("PlacePicture");
    // The bytes are read at once, because the layout writes the next picture to the same file and
    // deletes it at the end.
    placed.push_back(Placed {name, x, y, w, h, testkit::ReadFile(bitmapFile)});
}

std::set<std::string> FakeBurnwell::LayoutFolder() const
{
    std::set<std::string> names;
    auto it = folders.find("\\VELTRIX");
    if (it != folders.end())
        for (const auto& [key, file] : it->second)
            names.insert(key);
    return names;
}

// ----- host

CString RecordingLayoutHost::LoadString(UINT id) const
{
    switch (id) {
    case IDS_NO_BURNWELL:
        return "Burnwell could not be started. (OLE error code 0x%08lX).";
    case IDS_OLE_ERROR_CODE:
        return "An OLE error occurred (OLE Error 0x%08lX).";
    case IDS_ADDING:
        return "Adding \"%s\" image file to Pictorum Layout...";
    case IDS_NAME_TAKEN:
        return "There is already a file named \"%1\" in your PCD Layout.";
    case IDS_CANT_RENAME:
        return "Can't rename file named \"%1\" into \"%2\".";
    case IDS_KIND_CATALOG:
        return "Marny Professional Photos";
    case IDS_APP_TITLE:
        return "Veltrix Pictorum";
    // An id without a text of its own shows its number, so a test can tell which string was
    // loaded.
    default: {
        CString s;
        s.Format("string %u", id);
        return s;
    }
    }
}
