// Create CD and the jewel case of the layout document.
#include "layout/CPcdLayout.h"

#include "layout/CatalogFile.h"
#include "layout/JewelCase.h"
#include "sources/DiscUtilities.h"
#include "sources/ImageSource.h"

#include <classlib/CFile.h>
#include <classlib/Exceptions.h>

#include <memory>

namespace {

constexpr int kJewelState0 = 0, kJewelConnected = 1, kJewelFailed = 2;

// The number in the next jewel-case object's name, for the whole run.
int g_nJewelObject = 0;

} // namespace

// Returns TRUE when recording may go on; a cancelled chooser, a bad name, a failed write or a
// refused catalog gives FALSE. A path left non-empty names a file that the caller has to remove
// later. A file whose write failed is deleted here and its path emptied.
BOOL CPcdLayout::PrepareCatalogFiles(CString& catalogPath, CString& infoIniPath)
{
    CCreateCdChoice choice;
    if (!m_host.ChooseCreateCd(choice))
        return FALSE;
    if (!choice.m_strVolumeLabel.IsEmpty()) {
        // At most 12 characters go to Burnwell. This comes before the catalog test, so the label
        // is set even for a disc without a catalog; an empty label leaves the present one alone.
        const CString label = choice.m_strVolumeLabel.Left(12);
        m_link.SetVolumeLabel(m_link.GetActiveFileSystemName(), label);
    }
    if (!choice.m_bGenerateCatalog)
        return TRUE;
    // The chooser accepts only plain names; a name from elsewhere is checked again here, since it
    // is joined to the temporary folder.
    if (!layout::IsValidCatalogName(choice.m_strCatalogName)) {
        m_host.ShowMessage(IDS_BAD_CATALOG_NAME, MB_ICONEXCLAMATION);
        return FALSE;
    }
    const CString folder = GetTempFolder();
    const CString label = GetVolumeLabel(folder);
    // Size and time are read from the disk, so the file must be written and closed before this is
    // called. AddFileToBurnwell gets no folder argument, so the current folder has to be set
    // first.
    const auto addToBurnwell = [&](const CString& path, LPCSTR burnwellFolder) {
        CFileStatus status;
        if (!CFile::GetStatus(path, status))
            return FALSE;
        m_link.SetCurrentFolder(burnwellFolder);
        if (!AddFileToBurnwell(path, "", label, label, DWORD(status.m_size), long(status.m_mtime.GetTime()), TRUE)) {
            m_host.ShowMessage(IDS_ADD_REFUSED, MB_ICONSTOP);
            return FALSE;
        }
        CString name = path.Mid(path.ReverseFind('\\') + 1);
        SetFileFlagInBurnwell(name, burnwellFolder, TRUE);
        return TRUE;
    };

    // The name is appended without a separator, so the folder has to end in a backslash.
    catalogPath = folder + choice.m_strCatalogName;
    CString error;
    if (!layout::WriteCatalogFile(m_cat, catalogPath, &error)) {
        DeleteFileA(catalogPath);
        catalogPath.Empty();
        m_host.ShowText(error, MB_ICONSTOP);
        return FALSE;
    }
    const BOOL catalogAdded = addToBurnwell(catalogPath, "\\");

    infoIniPath = folder + "INFO.INI";
    if (!layout::WriteInfoIni(m_cat, infoIniPath, choice.m_strVolumeLabel, &error)) {
        DeleteFileA(infoIniPath);
        infoIniPath.Empty();
        m_host.ShowText(error, MB_ICONSTOP);
        return FALSE;
    }
    addToBurnwell(infoIniPath, "\\UTILS");
    return catalogAdded;
}

// Polling stops before the first Burnwell call and starts again after the catch blocks, so a
// cancelled chooser, a full disc and a caught failure all reach StartPolling. The temporary files
// stay on the disk after the run.
void CPcdLayout::OnCreateCd()
{
    if (!HasImages())
        return;
    m_host.StopPolling();
    m_host.BeginWaitCursor();
    // TRUE while this method's wait cursor is up. It ends before the chooser opens; if the
    // clean-up before that point throws, the test after the catch blocks ends it.
    BOOL waiting = TRUE;
    try {
        // The files of the previous run leave Burnwell and the disk first.
        if (!m_strCatalogTemp.IsEmpty()) {
            // The path is emptied last: if the removal throws, it is still set and the next run
            // tries again.
            RemoveFromBurnwell(m_strCatalogTemp, "\\");
            DeleteFileA(m_strCatalogTemp);
            m_strCatalogTemp.Empty();
        }
        if (!m_strInfoIniTemp.IsEmpty()) {
            RemoveFromBurnwell(m_strInfoIniTemp, "\\UTILS");
            DeleteFileA(m_strInfoIniTemp);
            m_strInfoIniTemp.Empty();
        }
        m_link.SetOwnerWindow(m_host.MainWindow());
        m_host.EndWaitCursor();
        waiting = FALSE;
        const BOOL prepared = PrepareCatalogFiles(m_strCatalogTemp, m_strInfoIniTemp);
        if (prepared) {
            // Asked after the catalog and INFO.INI have been added, so their sizes count. Exactly
            // 0 left still records.
            if (m_link.GetSpaceRemaining() < 0) {
                m_host.ShowMessage(IDS_TOO_BIG, MB_ICONEXCLAMATION);
            } else {
                m_link.PrepareRecording();
                m_link.RecordLayout();
            }
        }
    } catch (const CBurnwellError& e) {
        // A failure of OLE itself shows its code; an error that Burnwell reported, the plain message.
        if (e.m_bFromServer) {
            m_host.ShowMessage(IDS_OLE_ERROR, MB_ICONSTOP);
        } else {
            CString text;
            text.Format(static_cast<LPCSTR>(Text(IDS_OLE_ERROR_CODE)), static_cast<unsigned long>(e.m_scode));
            m_host.ShowText(text, MB_ICONSTOP, IDS_OLE_ERROR_CODE);
        }
    } catch (CException* e) {
        e->Delete();
        m_host.ShowMessage(IDS_OLE_ERROR, MB_ICONSTOP);
    }
    if (waiting)
        m_host.EndWaitCursor();
    m_host.StartPolling();
}

void CPcdLayout::OnCreateJewelCase()
{
    if (!HasImages())
        return;
    m_host.BeginWaitCursor();
    struct EndWait {
        CLayoutHost& host;
        ~EndWait() { host.EndWaitCursor(); }
    } endWait {m_host};

    if (m_nJewelState == kJewelFailed)
        return;
    if (m_nJewelState == kJewelState0) {
        // The failed state is remembered, so later calls return above without trying to connect or
        // showing a message again.
        if (!Guard([&] { m_link.ConnectJewelCase(); })) {
            m_nJewelState = kJewelFailed;
            return;
        }
        m_nJewelState = kJewelConnected;
    } else {
        const int answer = m_host.ShowMessage(IDS_REMOVE_JEWEL_OBJECTS, MB_YESNOCANCEL | MB_ICONQUESTION);
        if (answer == IDCANCEL)
            return;
        // No leaves the page as it is and the numbering goes on. The counter goes back to 0 only
        // when the clear succeeded; otherwise new names could repeat those still on the page.
        if (answer == IDYES && Guard([&] { m_link.ClearJewelPage(); }))
            g_nJewelObject = 0;
    }
    double x0 = 1.0, y0 = 1.0;
    if (!Guard([&] { m_link.GetInsertOrigin(x0, y0); }))
        return;

    std::vector<layout::JewelThumb> thumbs;
    for (const CImageInfo* pInfo : m_cat.m_images) {
        // An image without a thumbnail still gets an entry, because the plan is read below by
        // image index.
        layout::JewelThumb t;
        if (pInfo->m_pThumb && !pInfo->m_pThumb->IsEmpty()) {
            t.width = pInfo->m_pThumb->Width();
            t.height = pInfo->m_pThumb->Height();
            t.turnable = (pInfo->m_pThumb->m_nBitCount == 8 || pInfo->m_pThumb->m_nBitCount == 24)
                && pInfo->m_pThumb->m_pHeader->biCompression == BI_RGB;
        }
        thumbs.push_back(t);
    }
    const std::vector<layout::JewelPlacement> plan = layout::PlanJewelCase(thumbs, x0, y0);
    // One file is rewritten for each picture, so PlacePicture must have taken its contents by the
    // time it returns.
    const CString bitmapPath = GetTempFolder() + "tmpLumo.bmp";
    auto progress = m_host.StartProgress(Text(IDS_JEWEL_PROGRESS));
    const int count = m_cat.ImageCount();
    for (int i = 0; i < count; ++i) {
        if (progress)
            progress->Advance(i, count);
        const layout::JewelPlacement& p = plan[std::size_t(i)];
        if (!p.place)
            continue;
        const CDib* pThumb = m_cat.Image(i)->m_pThumb;
        std::unique_ptr<CDib> turned(p.turned ? pThumb->MakeTransposed() : nullptr);
        // Its rectangle is the turned picture's: without the turned copy nothing is placed.
        if (p.turned && !turned)
            continue;
        const CDib* pPicture = turned ? turned.get() : pThumb;
        BOOL written = FALSE;
        try {
            CFile file(bitmapPath, CFile::modeCreate | CFile::modeWrite | CFile::typeBinary);
            written = pPicture->WriteBitmapFile(&file, TRUE);
            // Closed before PlacePicture reads the file, and inside the try so that a failing
            // close also skips the picture.
            file.Close();
        } catch (CException* e) {
            e->Delete();
            written = FALSE;
        }
        // A picture that could not be written is not placed.
        if (!written)
            continue;
        CString name;
        // A skipped picture uses up no number, but a failed placement does.
        name.Format("LumoOb%d", g_nJewelObject++);
        Guard([&] { m_link.PlacePicture(bitmapPath, name, p.x, p.y, p.width, p.height); });
    }
    progress.reset();
    DeleteFileA(bitmapPath);
}
