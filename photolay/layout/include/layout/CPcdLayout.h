#pragma once
// The layout that the photo layout document keeps, without windows: the catalog of chosen images,
// its one undo step, its .pcl file, the names on the new disc, and the mirror of every change in
// Burnwell's layout folder "\VELTRIX". Create CD writes the catalog and INFO.INI and has Burnwell
// record; the jewel case places the thumbnails on Burnwell's insert.
//
// Burnwell is reached through CBurnwellLink and the windows through CLayoutHost; both outlive this
// object. A failed automation call is reported (message 18 unless stated otherwise) and the
// layout keeps its own change. Positions are 0-based; the panes' item numbers (`first1`) are
// 1-based.
#include "layout/BurnwellLink.h"
#include "layout/CCDcat.h"
#include "layout/CLayoutUndo.h"
#include "layout/LayoutHost.h"

#include <classlib/CArchive.h>

#include <functional>
#include <memory>

class CPcdLayout {
public:
    // Flags of AddImage: the first and the last of a batch (both for a single image).
    enum AddFlags : WORD { addFirst = 1, addLast = 2, addSingle = 3 };

    CPcdLayout(CBurnwellLink& link, CLayoutHost& host);
    ~CPcdLayout();
    CPcdLayout(const CPcdLayout&) = delete;
    CPcdLayout& operator=(const CPcdLayout&) = delete;

    // Starts Burnwell and prepares its layout. FALSE when it could not be started (message 17
    // shown); the program then ends with exit code 1.
    BOOL Connect();
    // Empties the layout (and Burnwell's), deletes the temporary files and closes Burnwell.
    void Shutdown();

    // ----- the document's framework side
    void DeleteContents();
    BOOL OnNewDocument();
    // After the file was read: names are checked and every image goes to Burnwell.
    BOOL OnOpenDocument();
    // "CDCATALOG" and a zero byte, then the catalog; another signature throws badIndex.
    void Serialize(CArchive& ar);
    // Reading and writing a .pcl file as the framework does (DeleteContents, Serialize, then
    // OnOpenDocument); FALSE with the reason in *pError.
    BOOL OpenFile(LPCSTR path, CString* pError = nullptr);
    BOOL SaveFile(LPCSTR path, CString* pError = nullptr);
    void SetModified(BOOL bModified);

    // ----- operations of the panes and dialogs
    int AddImage(CImageSource& source, WORD nImage, int nPosition, WORD flags, const CDib* pPaneThumb);
    int RemoveRange(int first, int last, CImageMarks* pMarks);
    int MoveImageTo(int after, int position);
    // FALSE when it sorted.
    BOOL SortLayout(UINT command);
    void MarkSourceImages(CImageSource& source, CImageMarks& marks);
    void SetUndo(std::unique_ptr<CLayoutUndo> pUndo);
    BOOL RenameImage(CString& newName, int position);
    void RebuildBurnwellLayout();

    // What the panes do with the document: a single add (message 36 when refused), a batch of
    // source numbers (its undo covers the images really appended), removing items first1..last1,
    // Remove All. Each makes its undo record unless an undo runs.
    using PaneThumb = std::function<const CDib*(WORD nImage)>;
    int AddOne(CImageSource& source, WORD nImage, int nPosition, const CDib* pPaneThumb);
    int AddBatch(CImageSource& source, WORD first, WORD last, BOOL bAll, const PaneThumb& paneThumb);
    void RemoveSelected(int first1, int last1);
    void RemoveAll();

    // ----- commands
    void OnUndo();
    BOOL CanUndo() const { return m_pUndo && m_pUndo->CanUndo(); }
    void OnRenameAll();
    void RenameAllTo(CString base);
    void OnAboutBurnwell();
    void OnShowBurnwell();
    void OnCreateCd();
    BOOL PrepareCatalogFiles(CString& catalogPath, CString& infoIniPath);
    void OnCreateJewelCase();
    BOOL HasImages() const { return m_cat.ImageCount() > 0; }

    // ----- the Burnwell side
    BOOL AddFileToBurnwell(
        LPCSTR source, LPCSTR layoutName, LPCSTR label, LPCSTR description, DWORD size, long time, BOOL bLast);
    void SetFileFlagInBurnwell(LPCSTR name, LPCSTR folder, BOOL bFlag);
    BOOL RenameInBurnwell(const CString& oldName, const CString& newName);
    void RemoveFromBurnwell(const CString& path, LPCSTR folder);
    void AddImageToBurnwell(int position, WORD flags);

    // ----- names
    BOOL MakeLayoutName(int position, LPCSTR path);
    // 1 + the position of the image whose layout name is `name` (whole, without regard to case);
    // 0 for none; 1 for an empty name.
    int FindImageByLayoutName(const CString& name) const;
    CString KindName(int kind) const;

    CCDcat m_cat;
    std::unique_ptr<CLayoutUndo> m_pUndo;
    int m_nCurrentDisc = -1;
    BOOL m_bUndoing = FALSE;
    BOOL m_bKeepRecords = FALSE;
    int m_nJewelState = 0;
    CString m_strCatalogTemp;
    CString m_strInfoIniTemp;
    // Disc capacity in 2048-byte sectors, from Burnwell's free space at start.
    DWORD m_nDiscCapacity = 321750;

private:
    // Runs a group of automation calls; a failure shows message 18 and gives FALSE.
    BOOL Guard(const std::function<void()>& calls);
    void DeleteTempFiles(BOOL bFromBurnwell);
    void RestoreSnapshot();
    void RestoreRemoved();
    // Gives a fresh layout name to every image whose name clashes with an earlier one, holds
    // characters the disc cannot take, or is longer than the present limit.
    BOOL RepairNames();
    void AddAllToBurnwell();
    BOOL NameTakenByOther(const CString& name, int position) const;
    CString Text(UINT id) const;
    // The string, or "ResId = n" when the table lacks it.
    CString TextOrId(UINT id) const;
    CString Format1(UINT id, const CString& a) const;
    CString Format2(UINT id, const CString& a, const CString& b) const;

    CBurnwellLink& m_link;
    CLayoutHost& m_host;
    CString m_strAdding; // string 69, loaded once
    BOOL m_bFull = FALSE; // the last AddImage was refused for the layout's limits
};
