#pragma once
// Doubles for the layout under test: a source of made-up pictures, a Burnwell that keeps a folder
// tree as the server does (refusing clashing names) and can fail one kind of call, and a host that
// records what the layout showed.
#include "layout/BurnwellLink.h"
#include "layout/CPcdLayout.h"
#include "layout/LayoutHost.h"
#include "sources/ImageSource.h"

#include <map>
#include <set>
#include <string>
#include <vector>

// The ASCII upper-case form, as Burnwell's folders compare names.
inline std::string Upper(std::string s)
{
    for (char& c : s)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    return s;
}

// Pictures 1..count named by `names`, each with a small 8-bit thumbnail (portrait ones 61 x 92).
class FakeSource : public CImageSource {
public:
    FakeSource(const CString& label, std::vector<std::string> names, long date = 1000);
    CDib* GetThumbnail(WORD n) override;
    BOOL GetImageName(WORD n, CString& name) override;
    int FindImage(const CString& name) override;
    int GetDiscProperty(int which, CString& out) override;
    DWORD GetImageSize(WORD n) override { return IsValidNumber(n) ? 1000u + n : 0; }
    long GetImageDate(WORD n) override { return IsValidNumber(n) ? long(5000 - n) : 0; }
    int SetThumbnailQuality(int) override { return 0; }
    CString GetImageDescription(WORD n) override;

    std::vector<std::string> m_names;
    std::set<int> m_portrait; // numbers whose thumbnail is taller than wide
    std::set<int> m_noThumb;
    std::set<int> m_fourBit; // numbers whose thumbnail has 4 bits a pixel
    long m_date;
};

struct BurnwellFile {
    std::string source, name, label, description;
    long size = 0, time = 0;
    bool flag = false;
};

class FakeBurnwell : public CBurnwellLink {
public:
    // Folder path (upper-cased) -> upper-cased name -> file.
    std::map<std::string, std::map<std::string, BurnwellFile>> folders;
    std::vector<std::string> calls;
    std::string failCall; // the name of a call that throws
    int failAfter = 0; // that many of those calls succeed first
    bool startFails = false;
    bool refuseAdds = false;
    long spaceRemaining = 650 * 1024 * 1024;
    std::string current = "\\";
    std::string fileSystem = "JOLIET", volumeLabel, originText;
    short nameMode = 2;
    bool recorded = false, prepared = false, closed = false, jewelConnected = false;
    struct Placed {
        std::string name;
        double x, y, w, h;
        std::string bitmapCopy; // the bytes of the bitmap file when it was placed
    };
    std::vector<Placed> placed;

    void Start() override;
    BOOL AttachLayout() override;
    void Close() override;
    void SetOwnerWindow(long) override { Call("SetOwnerWindow"); }
    void ShowAbout() override { Call("ShowAbout"); }
    void SetVisible(BOOL) override { Call("SetVisible"); }
    long GetSpaceRemaining() override;
    void ClearLayout() override;
    BOOL PrepareRecording() override;
    BOOL RecordLayout() override;
    BOOL SetCurrentFolder(LPCSTR folder) override;
    BOOL AddFile(LPCSTR source, LPCSTR name, LPCSTR label, LPCSTR description, long size, long time, BOOL) override;
    BOOL RemoveFile(LPCSTR folder, LPCSTR name) override;
    BOOL RenameFile(LPCSTR folder, LPCSTR oldName, LPCSTR newName) override;
    void SetFileFlag(LPCSTR folder, LPCSTR name, BOOL flag) override;
    CString GetFileSystemName() override;
    void SetFileSystemName(LPCSTR name) override;
    CString GetActiveFileSystemName() override;
    void SetVolumeLabel(LPCSTR, LPCSTR label) override;
    void SetOriginText(LPCSTR, LPCSTR text) override;
    short GetNameMode(LPCSTR) override;
    void SetNameMode(LPCSTR, short mode) override;
    void SetRecordDefaults() override { Call("SetRecordDefaults"); }
    void ConnectJewelCase() override;
    void GetInsertOrigin(double& x, double& y) override;
    void ClearJewelPage() override;
    void PlacePicture(LPCSTR bitmapFile, LPCSTR name, double x, double y, double w, double h) override;

    // Upper-cased names in \VELTRIX.
    std::set<std::string> LayoutFolder() const;

private:
    void Call(const std::string& name);
};

class RecordingLayoutHost : public CLayoutHost {
public:
    std::vector<UINT> messages;
    std::vector<CString> texts;
    int answer = IDYES;
    BOOL longNames = FALSE;
    BOOL modified = FALSE;
    CString title = "Untitled";
    int polling = 1; // 1 while the source pane polls
    int pollStops = 0;
    CImageMarks marks;
    BOOL hasMarks = FALSE;
    CCreateCdChoice createCd;
    BOOL createCdOk = TRUE;
    CString renameBase;
    int selectedFirst = 0, selectedLast = 0;

    int ShowMessage(UINT id, UINT) override
    {
        messages.push_back(id);
        return answer;
    }
    int ShowText(const CString& text, UINT, UINT helpId) override
    {
        texts.push_back(text);
        if (helpId != 0)
            messages.push_back(helpId);
        return IDOK;
    }
    CString LoadString(UINT id) const override;
    void SetStatusText(const CString&) override { }
    std::unique_ptr<CSourceProgress> StartProgress(const CString&) override { return nullptr; }
    void BeginWaitCursor() override { }
    void EndWaitCursor() override { }
    void StopPolling() override
    {
        polling = 0;
        ++pollStops;
    }
    void StartPolling() override { polling = 1; }
    CImageMarks* SourceMarks() override { return hasMarks ? &marks : nullptr; }
    BOOL LongNames() const override { return longNames; }
    long MainWindow() const override { return 0; }
    BOOL ChooseCreateCd(CCreateCdChoice& choice) override
    {
        choice = createCd;
        return createCdOk;
    }
    BOOL ChooseRenameBase(CString& base) override
    {
        base = renameBase;
        return TRUE;
    }
    BOOL IsModified() const override { return modified; }
    void SetModifiedFlag(BOOL b) override { modified = b; }
    CString GetTitle() const override { return title; }
    void SetTitle(const CString& t) override { title = t; }
    void UpdateAllViews(int) override { }
    void SelectRange(int first, int last) override
    {
        selectedFirst = first;
        selectedLast = last;
    }
    void ForgetLayoutPane() override { }
};
