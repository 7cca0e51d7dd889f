#pragma once
// The layout's way to Burnwell through the automation drivers of its objects: the document object
// "Burnwell.Document.1", its layout and family list, and the jewel-case insert once it is asked
// for. A failed call of a driver becomes CBurnwellError (from the server when Burnwell reported
// the error itself, with its description); an object that Burnwell does not hand out is a failure
// too, except where the link's interface answers FALSE for it.
#include "layout/BurnwellLink.h"

#include <burnwell/proxies/BurnwellDrivers.h>

#include <functional>

class CBurnwellProxyLink : public CBurnwellLink {
public:
    CBurnwellProxyLink() = default;
    ~CBurnwellProxyLink() override;
    CBurnwellProxyLink(const CBurnwellProxyLink&) = delete;
    CBurnwellProxyLink& operator=(const CBurnwellProxyLink&) = delete;

    void Start() override;
    BOOL AttachLayout() override;
    void Close() override;
    void SetOwnerWindow(long hWnd) override;
    void ShowAbout() override;
    void SetVisible(BOOL bVisible) override;
    long GetSpaceRemaining() override;
    void ClearLayout() override;
    BOOL PrepareRecording() override;
    BOOL RecordLayout() override;
    BOOL SetCurrentFolder(LPCSTR folder) override;
    BOOL AddFile(
        LPCSTR source, LPCSTR name, LPCSTR label, LPCSTR description, long size, long time, BOOL bLast) override;
    BOOL RemoveFile(LPCSTR folder, LPCSTR name) override;
    BOOL RenameFile(LPCSTR folder, LPCSTR oldName, LPCSTR newName) override;
    void SetFileFlag(LPCSTR folder, LPCSTR name, BOOL bFlag) override;
    CString GetFileSystemName() override;
    void SetFileSystemName(LPCSTR name) override;
    CString GetActiveFileSystemName() override;
    void SetVolumeLabel(LPCSTR fileSystem, LPCSTR label) override;
    void SetOriginText(LPCSTR fileSystem, LPCSTR text) override;
    short GetNameMode(LPCSTR fileSystem) override;
    void SetNameMode(LPCSTR fileSystem, short mode) override;
    void SetRecordDefaults() override;
    void ConnectJewelCase() override;
    void GetInsertOrigin(double& x, double& y) override;
    void ClearJewelPage() override;
    void PlacePicture(LPCSTR bitmapFile, LPCSTR name, double x, double y, double width, double height) override;

private:
    // The options driver of a file system, from a new driver of the document's file-system choice.
    void WithOptions(LPCSTR fileSystem, const std::function<void(CFileSystemOptionsDriver&)>& use);

    CBurnwellDocDriver m_burnwell;
    CLayoutDriver m_layout;
    CFamilyListDriver m_families;
    CJewelCaseDriver m_jewelCase;
    CJewelCasePageDriver m_jewelPage;
};
