/*
 * Drives a layout document: it keeps the catalog of images, mirrors each change into Burnwell
 * through the link, and uses the host for messages, views and options. Adding puts a record in the
 * catalog, gives it a unique layout name and then sends the file to Burnwell; opening and undo run
 * the same last steps for existing records. Failures of Burnwell are mostly turned into a message
 * by Guard, so the catalog goes on without it. One undo step is kept, and m_bUndoing and
 * m_bKeepRecords decide who owns records while it is made or run. Connect must come before other
 * work with Burnwell, and Shutdown closes the link last.
 */
#include "layout/CPcdLayout.h"

#include "layout/LayoutNames.h"
#include "sources/NameRules.h"

#include <classlib/CFile.h>
#include <classlib/Exceptions.h>

#include <cstring>
#include <unordered_set>

namespace {

constexpr char kLayoutFolder[] = "\\VELTRIX";
// The terminating zero belongs to the signature, so ten bytes are written and compared.
constexpr char kSignature[10] = {'C', 'D', 'C', 'A', 'T', 'A', 'L', 'O', 'G', '\0'};

// Folds case so that set lookups agree with the CompareNoCase tests used elsewhere for layout
// names.
CString UpperKey(const CString& name)
{
    CString key = name;
    key.MakeUpper();
    return key;
}

CString FileName(const CString& path)
{
    return CString(path.Str().substr(sources::FileNamePart(path.Str())));
}

// Flags of AddImage for position i of a batch first..last.
WORD BatchFlags(int i, int first, int last)
{
    // A batch of one image gets both flags, so it stops and restarts polling by itself.
    WORD flags = 0;
    if (i == first)
        flags |= CPcdLayout::addFirst;
    if (i == last)
        flags |= CPcdLayout::addLast;
    return flags;
}

CString ExceptionText(CException* e)
{
    char text[512] = {};
    if (!e->GetErrorMessage(text, sizeof text))
        return CString();
    return CString(text);
}

} // namespace

CPcdLayout::CPcdLayout(CBurnwellLink& link, CLayoutHost& host)
    : m_link(link)
    , m_host(host)
{
}

CPcdLayout::~CPcdLayout() = default;

// Runs calls to Burnwell, turning a link error or library exception into one general message and
// FALSE. TRUE means that nothing was thrown, not that the calls succeeded: a lambda that returns
// early also gives TRUE, so callers carry results out through captured variables.
BOOL CPcdLayout::Guard(const std::function<void()>& calls)
{
    try {
        calls();
        return TRUE;
    } catch (const CBurnwellError&) {
    } catch (CException* e) {
        e->Delete();
    }
    m_host.ShowMessage(IDS_OLE_ERROR, MB_ICONSTOP);
    return FALSE;
}

CString CPcdLayout::Text(UINT id) const
{
    return m_host.LoadString(id);
}

CString CPcdLayout::TextOrId(UINT id) const
{
    CString text = Text(id);
    // A missing string still gives visible text, for example "ResId = 69".
    if (text.IsEmpty())
        text.Format("ResId = %ld", long(id));
    return text;
}

CString CPcdLayout::Format1(UINT id, const CString& a) const
{
    return Format2(id, a, CString());
}

CString CPcdLayout::Format2(UINT id, const CString& a, const CString& b) const
{
    const CString pattern = Text(id);
    CString out;
    for (int i = 0; i < pattern.GetLength(); ++i) {
        // The pattern is scanned once and inserted text is not looked at again, so a file name
        // that contains "%2" stays as it is. Any other percent sign is copied.
        if (pattern[i] == '%' && i + 1 < pattern.GetLength() && (pattern[i + 1] == '1' || pattern[i + 1] == '2')) {
            out += pattern[i + 1] == '1' ? a : b;
            ++i;
        } else {
            out += pattern[i];
        }
    }
    return out;
}

CString CPcdLayout::KindName(int kind) const
{
    switch (kind) {
    case kindPhotoCd:
        return Text(IDS_KIND_PHOTOCD);
    case kindCatalog:
    case kindStockLibrary:
        return Text(IDS_KIND_CATALOG);
    case kindPcdFiles:
        return Text(IDS_KIND_FILE);
    default:
        return CString();
    }
}

// ----- start and end

BOOL CPcdLayout::Connect()
{
    try {
        m_link.Start();
    } catch (const CBurnwellError& e) {
        // Without Burnwell there is no layout to mirror, so this is the one failure that makes
        // Connect return FALSE. Errors in the setup below give a message and the program goes on.
        CString text;
        text.Format(static_cast<LPCSTR>(Text(IDS_NO_BURNWELL)), static_cast<unsigned long>(e.m_scode));
        m_host.ShowText(text, MB_ICONSTOP, IDS_NO_BURNWELL);
        return FALSE;
    }
    Guard([&] {
        if (!m_link.AttachLayout())
            return;
        m_link.SetCurrentFolder(kLayoutFolder);
        const long space = m_link.GetSpaceRemaining() / 2048;
        // Bytes become 2048-byte sectors: 658944000 / 2048 = 321750. Zero or a negative answer
        // selects the fixed capacity.
        m_nDiscCapacity = space > 0 ? DWORD(space) : 321750;
        // Burnwell records ISO 9660 with this program's origin text and short names.
        if (m_link.GetFileSystemName() != CString("ISO9660"))
            m_link.SetFileSystemName("ISO9660");
        m_link.SetOriginText("ISO9660", Text(IDS_APP_TITLE));
        // Mode 2 goes with long names and 0 with short ones; RebuildBurnwellLayout sets the same
        // values when the option has changed.
        m_link.SetNameMode("ISO9660", m_host.LongNames() ? 2 : 0);
        m_link.SetRecordDefaults();
    });
    m_nJewelState = 0;
    m_bUndoing = m_bKeepRecords = FALSE;
    m_pUndo.reset();
    return TRUE;
}

void CPcdLayout::Shutdown()
{
    // The contents go first because clearing them still calls Burnwell; the link is closed as the
    // last step.
    DeleteContents();
    // Kept even when there were no images: the files of a Create CD stay no longer than the run.
    DeleteTempFiles(FALSE);
    Guard([&] { m_link.Close(); });
}

// ----- framework side

void CPcdLayout::SetModified(BOOL bModified)
{
    m_host.SetModifiedFlag(bModified);
    if (!bModified)
        return;
    // The title gets one asterisk however often the document is changed. Clearing the flag leaves
    // the title alone here.
    const CString title = m_host.GetTitle();
    if (!title.IsEmpty() && title[title.GetLength() - 1] != '*')
        m_host.SetTitle(title + "*");
}

void CPcdLayout::DeleteTempFiles(BOOL bFromBurnwell)
{
    // The entries in Burnwell are found by the file names of the two paths, so they are removed
    // before the paths are emptied below.
    if (bFromBurnwell) {
        RemoveFromBurnwell(m_strCatalogTemp, "\\");
        RemoveFromBurnwell(m_strInfoIniTemp, "\\UTILS");
    }
    if (!m_strCatalogTemp.IsEmpty())
        DeleteFileA(m_strCatalogTemp);
    if (!m_strInfoIniTemp.IsEmpty())
        DeleteFileA(m_strInfoIniTemp);
    m_strCatalogTemp.Empty();
    m_strInfoIniTemp.Empty();
}

void CPcdLayout::DeleteContents()
{
    // New and Open end the undo step; Remove All keeps its own snapshot, and an undo the one it runs.
    if (m_pUndo && !m_bKeepRecords && !m_bUndoing)
        m_pUndo->Discard();
    // While m_bKeepRecords is set the undo snapshot holds the same pointers, so the catalog lets
    // go of the records without deleting them.
    const BOOL hadImages = m_cat.Clear(m_bKeepRecords);
    m_nCurrentDisc = -1;
    // Burnwell's layout is not cleared on this path, so the temporary files must be taken out of
    // it one by one. Further down ClearLayout removes them together with the images, and they need
    // deleting on disk only.
    if (!hadImages) {
        DeleteTempFiles(TRUE);
        return;
    }
    if (!m_host.IsModified())
        SetModified(TRUE);
    try {
        m_link.ClearLayout();
    } catch (const CBurnwellError& e) {
        // Burnwell's own description is preferred when it sent one. This is why the call does not
        // go through Guard, which shows the general text.
        if (e.m_bFromServer && !e.m_strDescription.IsEmpty())
            m_host.ShowText(e.m_strDescription, MB_ICONSTOP);
        else
            m_host.ShowMessage(IDS_OLE_ERROR, MB_ICONSTOP);
    } catch (CException* e) {
        e->Delete();
        m_host.ShowMessage(IDS_OLE_ERROR, MB_ICONSTOP);
    }
    DeleteTempFiles(FALSE);
    m_host.ForgetLayoutPane();
    m_host.UpdateAllViews();
}

BOOL CPcdLayout::OnNewDocument()
{
    Guard([&] { m_link.SetCurrentFolder(kLayoutFolder); });
    return TRUE;
}

BOOL CPcdLayout::OnOpenDocument()
{
    if (!Guard([&] { m_link.SetCurrentFolder(kLayoutFolder); }))
        return FALSE;
    // Names are put right before the files go to Burnwell, so that it receives unique names within
    // the limit.
    if (RepairNames())
        SetModified(TRUE);
    AddAllToBurnwell();
    return TRUE;
}

void CPcdLayout::AddAllToBurnwell()
{
    const int count = m_cat.ImageCount();
    for (int i = 0; i < count; ++i)
        AddImageToBurnwell(i, BatchFlags(i, 0, count - 1));
}

// Replaces names that are empty, forbidden, too long or already used by an earlier image. With two
// images called A.PCD the first keeps its name and the second gets a new one. Returns whether
// anything changed, so that the document can be marked as modified.
BOOL CPcdLayout::RepairNames()
{
    const BOOL longNames = m_host.LongNames();
    BOOL changed = FALSE;
    std::unordered_set<std::string> seen;
    for (int i = 0; i < m_cat.ImageCount(); ++i) {
        CImageInfo* pInfo = m_cat.Image(i);
        const std::string name = pInfo->m_strLayoutName.Str();
        const CString key = UpperKey(pInfo->m_strLayoutName);
        if (name.empty() || layout::HasForbiddenChars(name) || !layout::IsWithinLimit(name, longNames)
            || seen.count(key.Str()) != 0) {
            // A long name met with long names off is shortened as rebuilding does; others start anew.
            const std::string shortened = longNames ? std::string() : layout::ShortenForRebuild(name);
            const bool usable = !shortened.empty() && !layout::HasForbiddenChars(shortened);
            MakeLayoutName(i, usable ? shortened.c_str() : nullptr);
            changed = TRUE;
        }
        // The final name is recorded, not the rejected one, because later images must be compared
        // with what this image now uses.
        seen.insert(UpperKey(pInfo->m_strLayoutName).Str());
    }
    return changed;
}

void CPcdLayout::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar.Write(kSignature, sizeof kSignature);
        m_cat.Serialize(ar);
        return;
    }
    char signature[sizeof kSignature] = {};
    ar.ReadExact(signature, sizeof signature);
    // Checked before any record is read, so a foreign file is turned down at once.
    if (std::memcmp(signature, kSignature, sizeof kSignature) != 0)
        AfxThrowArchiveException(CArchiveException::badIndex);
    m_cat.Serialize(ar);
}

BOOL CPcdLayout::OpenFile(LPCSTR path, CString* pError)
{
    // The old contents go before the file is opened; a failed read therefore leaves an empty
    // layout, not the previous one.
    DeleteContents();
    try {
        CFile file(path, CFile::modeRead | CFile::shareDenyWrite);
        CArchive ar(&file, CArchive::load);
        Serialize(ar);
        ar.Close();
    } catch (CException* e) {
        if (pError)
            *pError = ExceptionText(e);
        e->Delete();
        m_cat.Clear(FALSE);
        return FALSE;
    }
    // Emptying the old layout may have set the flag. It is reset before OnOpenDocument, which sets
    // it again if names had to be repaired.
    m_host.SetModifiedFlag(FALSE);
    return OnOpenDocument();
}

BOOL CPcdLayout::SaveFile(LPCSTR path, CString* pError)
{
    try {
        CFile file(path, CFile::modeCreate | CFile::modeWrite);
        CArchive ar(&file, CArchive::store);
        Serialize(ar);
        // Both are closed inside the try block, so an error in writing the last buffered bytes is
        // caught and the modified flag stays set.
        ar.Close();
        file.Close();
    } catch (CException* e) {
        if (pError)
            *pError = ExceptionText(e);
        e->Delete();
        return FALSE;
    }
    m_host.SetModifiedFlag(FALSE);
    return TRUE;
}

// ----- Burnwell side

BOOL CPcdLayout::AddFileToBurnwell(
    LPCSTR source, LPCSTR layoutName, LPCSTR label, LPCSTR description, DWORD size, long time, BOOL bLast)
{
    BOOL added = FALSE;
    Guard([&] { added = m_link.AddFile(source, layoutName, label, description, long(size), time, bLast); });
    return added;
}

void CPcdLayout::SetFileFlagInBurnwell(LPCSTR name, LPCSTR folder, BOOL bFlag)
{
    Guard([&] { m_link.SetFileFlag(folder, name, bFlag); });
}

BOOL CPcdLayout::RenameInBurnwell(const CString& oldName, const CString& newName)
{
    BOOL renamed = FALSE;
    Guard([&] { renamed = m_link.RenameFile(kLayoutFolder, oldName, newName); });
    return renamed;
}

void CPcdLayout::RemoveFromBurnwell(const CString& path, LPCSTR folder)
{
    if (path.IsEmpty() || folder == nullptr || *folder == '\0')
        return;
    Guard([&] { m_link.RemoveFile(folder, FileName(path)); });
}

// Sends one catalog image to Burnwell under its layout name, which must have been made before. The
// first image of a batch stops polling and selects the layout folder, and the last one starts
// polling again.
void CPcdLayout::AddImageToBurnwell(int position, WORD flags)
{
    const CImageInfo* pInfo = m_cat.Image(position);
    const CDiskInfo* pDisc = m_cat.DiscOf(pInfo);
    if (!pDisc)
        return;
    if (flags & addFirst)
        m_host.StopPolling();
    const CString label(sources::RemoveFirstDot(pDisc->m_strVolumeLabel.Str()));
    CString description = pInfo->m_strGroup;
    // An image without a group is described by its kind and disc, for example "PCD File HOLIDAY";
    // an empty volume label gives way to the disc name.
    if (description.IsEmpty())
        description = KindName(pDisc->m_nKind) + " "
            + (pDisc->m_strVolumeLabel.IsEmpty() ? pDisc->m_strDiscName : pDisc->m_strVolumeLabel);
    const CString source = m_cat.SourcePath(position);
    if (flags & addFirst)
        Guard([&] { m_link.SetCurrentFolder(kLayoutFolder); });
    if (AddFileToBurnwell(source, pInfo->m_strLayoutName, label, description, pInfo->m_dwSize, pInfo->m_tDate, FALSE))
        SetFileFlagInBurnwell(pInfo->m_strLayoutName, kLayoutFolder, TRUE);
    else
        m_host.ShowMessage(IDS_ADD_REFUSED, MB_ICONSTOP);
    if (flags & addLast)
        m_host.StartPolling();
}

// ----- names

BOOL CPcdLayout::NameTakenByOther(const CString& name, int position) const
{
    for (int i = 0; i < m_cat.ImageCount(); ++i)
        if (i != position && m_cat.Image(i)->m_strLayoutName.CompareNoCase(name) == 0)
            return TRUE;
    return FALSE;
}

// Returns a 1-based position, with 0 for no match, so callers subtract 1 to index the catalog.
int CPcdLayout::FindImageByLayoutName(const CString& name) const
{
    if (name.IsEmpty())
        return 1;
    for (int i = 0; i < m_cat.ImageCount(); ++i)
        if (m_cat.Image(i)->m_strLayoutName.CompareNoCase(name) == 0)
            return i + 1;
    return 0;
}

// Derives the layout name from `path`, or from the image's source path when that is null. The
// image must already be in the catalog, since its disc supplies the source path and the other
// records are searched for clashes. Returns FALSE when the image or its disc is not there.
BOOL CPcdLayout::MakeLayoutName(int position, LPCSTR path)
{
    CImageInfo* pInfo = m_cat.Image(position);
    if (!pInfo || !m_cat.DiscOf(pInfo))
        return FALSE;
    const BOOL longNames = m_host.LongNames();
    pInfo->m_strLayoutName.Empty();
    CString from = path ? CString(path) : m_cat.SourcePath(position);
    if (!path && !longNames) {
        char shortPath[MAX_PATH] = {};
        // Windows' own 8.3 name is preferred for short names. The result is 0 on failure and at
        // least the buffer size when the path does not fit; in both cases the long path is used
        // and shortened below.
        const DWORD n = GetShortPathNameA(from, shortPath, sizeof shortPath);
        if (n > 0 && n < sizeof shortPath && shortPath[0] != '\0')
            from = shortPath;
    }
    CString candidate = FileName(from);
    candidate.MakeUpper();
    // The limit comes before the uniqueness test, so that what is tested is what the disc gets.
    const std::string limited = layout::LimitName(layout::ReplaceForbiddenChars(candidate.Str()), longNames);
    candidate = CString(limited);
    if (!NameTakenByOther(candidate, position)) {
        pInfo->m_strLayoutName = candidate;
        return TRUE;
    }
    // Both callbacks leave out the image being named, so its own record cannot count as a clash.
    const auto eachName = [&](const std::function<void(const std::string&)>& visit) {
        for (int i = 0; i < m_cat.ImageCount(); ++i)
            if (i != position)
                visit(m_cat.Image(i)->m_strLayoutName.Str());
    };
    const auto taken = [&](const std::string& name) { return NameTakenByOther(CString(name), position) != FALSE; };
    pInfo->m_strLayoutName = CString(layout::MakeNumberedName(limited, longNames, eachName, taken));
    return TRUE;
}

// Gives an image a typed name, or the name derived from its source when newName is empty. TRUE
// also covers a name that did not change. On success a typed newName is replaced by the name
// actually stored, which may differ from the typed text.
BOOL CPcdLayout::RenameImage(CString& newName, int position)
{
    CImageInfo* pInfo = m_cat.Image(position);
    if (!pInfo)
        return FALSE;
    const CString oldName = pInfo->m_strLayoutName;
    const BOOL longNames = m_host.LongNames();
    if (!newName.IsEmpty()) {
        const CString normal(layout::MakeNameWithExtension(newName.Str(), "PCD", longNames));
        // The typed text is checked as well as the normalized name, since normalizing can cut off
        // the part with the forbidden character.
        if (layout::HasForbiddenChars(newName.Str()) || layout::HasForbiddenChars(normal.Str())) {
            m_host.ShowText(Format2(IDS_CANT_RENAME, oldName, normal), MB_ICONEXCLAMATION);
            return FALSE;
        }
        const int found = FindImageByLayoutName(normal);
        // The image already holds this name apart from case, so Burnwell is not asked.
        if (found == position + 1)
            return TRUE;
        if (found != 0) {
            m_host.ShowText(Format1(IDS_NAME_TAKEN, normal), MB_ICONEXCLAMATION);
            return FALSE;
        }
        MakeLayoutName(position, normal);
    } else {
        MakeLayoutName(position, nullptr);
    }
    if (pInfo->m_strLayoutName == oldName)
        return TRUE;
    if (!RenameInBurnwell(oldName, pInfo->m_strLayoutName)) {
        m_host.ShowText(Format2(IDS_CANT_RENAME, oldName, pInfo->m_strLayoutName), MB_ICONEXCLAMATION);
        // Burnwell still has the file under the old name, so the record goes back to it and the
        // two stay in step.
        pInfo->m_strLayoutName = oldName;
        return FALSE;
    }
    if (!newName.IsEmpty())
        newName = pInfo->m_strLayoutName;
    if (!m_host.IsModified())
        SetModified(TRUE);
    return TRUE;
}

// ----- adding, removing, moving, sorting

int CPcdLayout::AddImage(CImageSource& source, WORD nImage, int nPosition, WORD flags, const CDib* pPaneThumb)
{
    // Lets AddBatch tell a full catalog from other refusals, which return the same -1. It is reset
    // for each image.
    m_bFull = FALSE;
    // Polling stops at a batch's first image and starts again at its last, whatever becomes of
    // them: a disc change seen meanwhile would replace the source that the batch reads.
    if (flags & addFirst)
        m_host.StopPolling();
    const auto refused = [&] {
        if (flags & addLast)
            m_host.StartPolling();
        return -1;
    };
    // The disc comes before the image because the image record stores its index. A disc added here
    // stays even if the image is then refused.
    int disc = m_cat.FindDisc(&source);
    if (disc < 0) {
        disc = m_cat.AddDisc(&source);
        if (disc < 0) {
            m_bFull = TRUE;
            return refused();
        }
        if (!m_host.IsModified())
            SetModified(TRUE);
    }
    m_nCurrentDisc = disc;
    CString name;
    if (!source.GetImageName(nImage, name) || name.IsEmpty())
        return refused();
    if (m_cat.FindImage(disc, nImage, name) >= 0) {
        // A duplicate does not reach AddImageToBurnwell, which otherwise selects the folder for
        // the batch, so it is done here for the images that follow.
        if (flags & addFirst)
            Guard([&] { m_link.SetCurrentFolder(kLayoutFolder); });
        return refused();
    }
    if (m_cat.ImageCount() >= kMaxImages) {
        m_bFull = TRUE;
        return refused();
    }
    if ((flags & addSingle) == 0) {
        if (m_strAdding.IsEmpty())
            m_strAdding = TextOrId(IDS_ADDING);
        CString status;
        status.Format(static_cast<LPCSTR>(m_strAdding), static_cast<LPCSTR>(name));
        m_host.SetStatusText(status);
    }
    // The pane's own thumbnail is reused only when it has the small size a layout keeps.
    const CDib* pReady = nullptr;
    if (pPaneThumb && !pPaneThumb->IsEmpty()
        && ((pPaneThumb->Width() == 124 && pPaneThumb->Height() == 82)
            || (pPaneThumb->Width() == 61 && pPaneThumb->Height() == 92)))
        pReady = pPaneThumb;
    const int position = m_cat.InsertImage(&source, disc, nImage, nPosition, pReady);
    if (position < 0)
        return refused();
    if (!m_host.IsModified())
        SetModified(TRUE);
    // The order matters: naming needs the inserted record, and Burnwell needs the name.
    MakeLayoutName(position, nullptr);
    AddImageToBurnwell(position, flags);
    return position;
}

int CPcdLayout::RemoveRange(int first, int last, CImageMarks* pMarks)
{
    int removed = 0;
    Guard([&] {
        removed = m_cat.RemoveImages(first, last, pMarks, m_nCurrentDisc, m_bUndoing, [&](const CString& name) {
            if (name.IsEmpty())
                return;
            // Caught for each file, so that one failure in Burnwell does not end the removal of
            // the remaining images.
            try {
                m_link.RemoveFile(kLayoutFolder, name);
            } catch (const CBurnwellError&) {
                m_host.ShowMessage(IDS_OLE_ERROR, MB_ICONSTOP);
            }
        });
    });
    if (removed > 0 && !m_host.IsModified())
        SetModified(TRUE);
    return removed;
}

int CPcdLayout::MoveImageTo(int after, int position)
{
    const int result = m_cat.MoveImage(after, position);
    if (result >= 0) {
        // Positions held by the undo step no longer name the same images.
        if (m_pUndo)
            m_pUndo->Discard();
        if (!m_host.IsModified())
            SetModified(TRUE);
    }
    return result;
}

// Returns TRUE when there was nothing to sort and FALSE after sorting. Sorting by disc needs at
// least two discs.
BOOL CPcdLayout::SortLayout(UINT command)
{
    if (m_cat.ImageCount() == 0 || (command == 32787 && m_cat.DiscCount() < 2)
        || (command != 32786 && command != 32787 && command != 32788))
        return TRUE;
    m_host.BeginWaitCursor();
    m_cat.Sort(command);
    // Sorting changes which image stands at a position, so a step that refers to positions can no
    // longer be undone.
    if (m_pUndo)
        m_pUndo->Discard();
    if (!m_host.IsModified())
        SetModified(TRUE);
    m_host.EndWaitCursor();
    return FALSE;
}

void CPcdLayout::MarkSourceImages(CImageSource& source, CImageMarks& marks)
{
    m_nCurrentDisc = m_cat.FindDisc(&source);
    if (m_nCurrentDisc < 0)
        return;
    for (const CImageInfo* pInfo : m_cat.m_images) {
        if (pInfo->m_nDisc != m_nCurrentDisc)
            continue;
        // Image numbers of loose files depend on the files chosen this time, so they are looked up
        // by name; other kinds keep the stored number.
        marks.Set(source.m_nKind == kindPcdFiles ? source.FindImage(pInfo->m_strName) : pInfo->m_nImage);
    }
}

void CPcdLayout::SetUndo(std::unique_ptr<CLayoutUndo> pUndo)
{
    m_pUndo = std::move(pUndo);
}

int CPcdLayout::AddOne(CImageSource& source, WORD nImage, int nPosition, const CDib* pPaneThumb)
{
    m_host.BeginWaitCursor();
    const int result = AddImage(source, nImage, nPosition, addSingle, pPaneThumb);
    m_host.EndWaitCursor();
    if (result < 0) {
        m_host.ShowMessage(IDS_CANT_ADD, MB_OK);
        return result;
    }
    // During an undo m_pUndo is the step being run and must not be replaced.
    if (!m_bUndoing)
        SetUndo(std::make_unique<CLayoutUndo>(result, result));
    m_host.UpdateAllViews(result + 1);
    return result;
}

// Appends source images first..last, numbered from 1, and returns the position of the last one
// added, or -1 if none was. Refused images are skipped and do not end the batch; a full catalog is
// reported once at the end.
int CPcdLayout::AddBatch(CImageSource& source, WORD first, WORD last, BOOL bAll, const PaneThumb& paneThumb)
{
    if (first == 0 || last < first)
        return -1;
    m_host.BeginWaitCursor();
    const int before = m_cat.ImageCount();
    BOOL full = FALSE;
    int lastResult = -1;
    // The counter is wider than WORD, since a WORD could not pass a `last` of 65535 and the loop
    // would not end.
    for (unsigned n = first; n <= last; ++n) {
        const int r
            = AddImage(source, WORD(n), -1, BatchFlags(int(n), first, last), paneThumb ? paneThumb(WORD(n)) : nullptr);
        full = full || m_bFull;
        if (r >= 0)
            lastResult = r;
    }
    m_host.EndWaitCursor();
    m_host.SetStatusText(CString());
    if (full)
        m_host.ShowMessage(IDS_CANT_ADD, MB_OK);
    const int after = m_cat.ImageCount();
    // The undo step covers what was really appended; a batch that added nothing keeps the last one.
    if (after > before && !m_bUndoing)
        SetUndo(bAll ? std::make_unique<CLayoutUndo>(before) : std::make_unique<CLayoutUndo>(before, after - 1));
    m_host.UpdateAllViews(lastResult + 1);
    // Positions are 1-based for the pane. With 5 images before and 3 offered of which one is a
    // duplicate, `after` is 7, the undo step covers 5..6 and items 6..7 are selected.
    if (after > before)
        m_host.SelectRange(before + 1, after);
    return lastResult;
}

void CPcdLayout::RemoveSelected(int first1, int last1)
{
    if (first1 < 1 || last1 < first1 || first1 > m_cat.ImageCount())
        return;
    m_host.BeginWaitCursor();
    // The step is made before the removal because it collects the record pointers from their
    // positions in the catalog.
    if (!m_bUndoing)
        SetUndo(std::make_unique<CLayoutUndo>(m_cat, first1 - 1, last1 - 1));
    RemoveRange(first1 - 1, last1 - 1, m_host.SourceMarks());
    // Selects the item that moved up into the gap, or the new last one: removing 9..10 of 10
    // leaves 8, so 8 is selected.
    const int select = std::min(first1, m_cat.ImageCount());
    m_host.EndWaitCursor();
    m_host.UpdateAllViews(select);
}

void CPcdLayout::RemoveAll()
{
    m_host.BeginWaitCursor();
    // Marks are cleared first, while the records and the current disc are still known;
    // DeleteContents resets both.
    if (CImageMarks* marks = m_host.SourceMarks())
        for (const CImageInfo* pInfo : m_cat.m_images)
            if (pInfo->m_nDisc == m_nCurrentDisc)
                marks->Clear(pInfo->m_nImage);
    if (!m_bUndoing) {
        // The flag must stay set until DeleteContents has run, because the snapshot shares its
        // records with the catalog. During an undo no snapshot is made and the records are
        // deleted.
        m_bKeepRecords = TRUE;
        SetUndo(std::make_unique<CLayoutUndo>(m_cat));
    }
    DeleteContents();
    m_bKeepRecords = FALSE;
    m_host.EndWaitCursor();
    m_host.UpdateAllViews();
}

// ----- undo

void CPcdLayout::OnUndo()
{
    if (!CanUndo())
        return;
    const BOOL wasUndoing = m_bUndoing;
    // Keeps the removals below from storing a new step over the one that `undo` refers to.
    m_bUndoing = TRUE;
    CLayoutUndo& undo = *m_pUndo;
    switch (undo.m_nKind) {
    case CLayoutUndo::kindAppended:
        // A step that began with an empty layout is undone by emptying it again, which also drops
        // the discs; a partial removal goes through RemoveSelected.
        if (undo.m_nFirst == 0) {
            RemoveAll();
        } else if (undo.m_nFirst < m_cat.ImageCount()) {
            m_host.SelectRange(undo.m_nFirst + 1, m_cat.ImageCount());
            RemoveSelected(undo.m_nFirst + 1, m_cat.ImageCount());
        }
        break;
    case CLayoutUndo::kindInserted:
        if (undo.m_nFirst < m_cat.ImageCount()) {
            const int last = std::min(undo.m_nLast, m_cat.ImageCount() - 1);
            m_host.SelectRange(undo.m_nFirst + 1, last + 1);
            RemoveSelected(undo.m_nFirst + 1, last + 1);
        }
        break;
    case CLayoutUndo::kindSnapshot:
        RestoreSnapshot();
        break;
    case CLayoutUndo::kindRemoved:
        RestoreRemoved();
        break;
    default:
        break;
    }
    m_bUndoing = wasUndoing;
    // Marks the step as used and frees what it still holds. Restored records are not affected, as
    // the restoring methods have taken them out of the step.
    undo.Discard();
}

void CPcdLayout::RestoreSnapshot()
{
    CLayoutUndo& undo = *m_pUndo;
    if (m_cat.ImageCount() != 0 || m_cat.DiscCount() != 0)
        m_cat.Clear(FALSE);
    m_cat.CopyFrom(*undo.m_pSnapshot);
    // Ownership passes to the catalog here. Without this the Discard at the end of OnUndo would
    // delete the records just restored.
    undo.m_pSnapshot->Clear(TRUE);
    undo.m_pSnapshot.reset();
    // The long-names option may have changed since the snapshot, so names are checked before the
    // files are sent again.
    RepairNames();
    // Burnwell's layout was emptied with the document; the images go back in.
    AddAllToBurnwell();
    if (!m_host.IsModified())
        SetModified(TRUE);
    m_host.UpdateAllViews();
}

void CPcdLayout::RestoreRemoved()
{
    CLayoutUndo& undo = *m_pUndo;
    // The pointers leave the step before they enter the catalog, so that Discard does not delete
    // them.
    std::vector<CImageInfo*> records = std::move(*undo.m_pRemoved);
    undo.m_pRemoved.reset();
    if (records.empty())
        return;
    // The layout may be shorter than when the images were removed, so the start is brought into
    // range.
    const int first = std::clamp(undo.m_nFirst, 0, m_cat.ImageCount());
    const int last = first + int(records.size()) - 1;
    m_cat.InsertImages(first, records);
    for (int i = first; i <= last; ++i) {
        CImageInfo* pInfo = m_cat.Image(i);
        // An image of a disc the layout no longer has cannot come back.
        if (pInfo->m_nDisc >= m_cat.DiscCount())
            continue;
        // A name taken meanwhile is renumbered; one made under the other name limit is shortened.
        const std::string name = pInfo->m_strLayoutName.Str();
        if (name.empty() || NameTakenByOther(pInfo->m_strLayoutName, i)
            || !layout::IsWithinLimit(name, m_host.LongNames())) {
            const std::string shortened = m_host.LongNames() ? std::string() : layout::ShortenForRebuild(name);
            MakeLayoutName(i, shortened.empty() ? nullptr : shortened.c_str());
        }
        AddImageToBurnwell(i, BatchFlags(i, first, last));
    }
    if (CImageMarks* marks = m_host.SourceMarks())
        for (int i = first; i <= last; ++i)
            if (m_cat.Image(i)->m_nDisc == m_nCurrentDisc)
                marks->Set(m_cat.Image(i)->m_nImage);
    if (!m_host.IsModified())
        SetModified(TRUE);
    m_host.UpdateAllViews();
    m_host.SelectRange(first + 1, last + 1);
}

// ----- Rename All and rebuilding

void CPcdLayout::OnRenameAll()
{
    if (!HasImages())
        return;
    CString base;
    if (!m_host.ChooseRenameBase(base))
        return;
    RenameAllTo(base);
}

void CPcdLayout::RenameAllTo(CString base)
{
    const BOOL longNames = m_host.LongNames();
    const int limit = layout::NameLimit(longNames);
    // Room for at least three digits within the limit.
    base = base.Left(limit - 3);
    if (!longNames)
        base.MakeUpper();
    if (layout::HasForbiddenChars(base.Str())) {
        m_host.ShowText(
            Format2(IDS_CANT_RENAME, m_cat.Image(0)->m_strLayoutName, base + "001.PCD"), MB_ICONEXCLAMATION);
        return;
    }
    m_host.BeginWaitCursor();
    auto progress = m_host.StartProgress(TextOrId(IDS_REBUILDING));
    BOOL changed = FALSE;
    const int count = m_cat.ImageCount();
    for (int i = 0; i < count; ++i) {
        if (progress)
            progress->Advance(i, count);
        CImageInfo* pInfo = m_cat.Image(i);
        // An empty base gives each image the name derived from its source again. If Burnwell
        // refuses one, its old name is put back and the others go on.
        if (base.IsEmpty()) {
            const CString old = pInfo->m_strLayoutName;
            MakeLayoutName(i, nullptr);
            if (pInfo->m_strLayoutName == old)
                continue;
            if (RenameInBurnwell(old, pInfo->m_strLayoutName)) {
                changed = TRUE;
            } else {
                m_host.ShowText(Format2(IDS_CANT_RENAME, old, pInfo->m_strLayoutName), MB_ICONEXCLAMATION);
                pInfo->m_strLayoutName = old;
            }
            continue;
        }
        CString digits;
        digits.Format("%03d", i + 1);
        // The base gives way where the number needs the room.
        const CString target = base.Left(limit - digits.GetLength()) + digits + ".PCD";
        if (pInfo->m_strLayoutName == target)
            continue;
        const int holder = FindImageByLayoutName(target) - 1;
        // Another image holds the target name, so it is moved to a temporary one first. A holder
        // further down the list gets its final name when the loop reaches it.
        if (holder >= 0 && holder != i) {
            CString temp;
            temp.Format("TEMP%d.TMP", i + 1);
            CImageInfo* pHolder = m_cat.Image(holder);
            if (RenameInBurnwell(pHolder->m_strLayoutName, temp))
                pHolder->m_strLayoutName = temp;
        }
        if (RenameInBurnwell(pInfo->m_strLayoutName, target)) {
            // The record follows Burnwell only after the rename succeeded, so both keep the same
            // name.
            pInfo->m_strLayoutName = target;
            changed = TRUE;
        }
    }
    progress.reset();
    m_host.SetStatusText(CString());
    m_host.EndWaitCursor();
    if (changed && !m_host.IsModified())
        SetModified(TRUE);
    m_host.UpdateAllViews();
}

void CPcdLayout::RebuildBurnwellLayout()
{
    const BOOL longNames = m_host.LongNames();
    m_host.BeginWaitCursor();
    // Clearing and setting the mode are guarded separately, so a failure in one does not prevent
    // the other. The mode is set before files are added, since it governs the names they may have.
    Guard([&] { m_link.ClearLayout(); });
    Guard([&] {
        const short mode = longNames ? 2 : 0;
        if (m_link.GetNameMode("ISO9660") != mode)
            m_link.SetNameMode("ISO9660", mode);
    });
    const int count = m_cat.ImageCount();
    if (count > 0) {
        auto progress = m_host.StartProgress(TextOrId(IDS_REBUILDING));
        for (int i = 0; i < count; ++i) {
            if (progress)
                progress->Advance(i, count);
            CImageInfo* pInfo = m_cat.Image(i);
            // Long names fit the wider limit and stay; with short names each name is shortened and
            // made unique again before its file is added.
            if (!longNames && !pInfo->m_strLayoutName.IsEmpty()) {
                const std::string shortName = layout::ShortenForRebuild(pInfo->m_strLayoutName.Str());
                MakeLayoutName(i, shortName.c_str());
            }
            AddImageToBurnwell(i, BatchFlags(i, 0, count - 1));
        }
        progress.reset();
        m_host.SetStatusText(CString());
    }
    m_host.EndWaitCursor();
}

// ----- About and Show Burnwell

void CPcdLayout::OnAboutBurnwell()
{
    Guard([&] {
        // Burnwell's own window is hidden and this program's window is made the owner before the
        // box is shown.
        m_link.SetVisible(FALSE);
        m_link.SetOwnerWindow(m_host.MainWindow());
        m_link.ShowAbout();
    });
}

void CPcdLayout::OnShowBurnwell()
{
    Guard([&] { m_link.SetVisible(TRUE); });
}
