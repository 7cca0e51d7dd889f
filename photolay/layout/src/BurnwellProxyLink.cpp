/*
 * Forwards the layout's requests to Burnwell's automation objects through dispatch drivers and
 * reports failures as CBurnwellError. Start creates the application object, AttachLayout then
 * fetches the layout and its family list, and calls on folders and files throw until the layout is
 * attached. The jewel-case calls depend on ConnectJewelCase in the same way. Folder, file,
 * file-system and option objects are fetched for one call and released at its end, while the
 * application, layout, families, jewel case and page stay attached until Close or destruction.
 */
#include "layout/BurnwellProxyLink.h"

#include <classlib/OleExceptions.h>

#include <functional>

namespace {

// Runs driver calls and turns the library's automation exceptions into the link's own.
template<class Calls> auto Translated(Calls&& calls) -> decltype(calls())
{
    try {
        // A CBurnwellError thrown inside, as Missing does, is thrown by value and matches none of
        // the pointer handlers below, so it reaches the caller unchanged.
        return calls();
    } catch (COleDispatchException* e) {
        // The details are copied out before Delete frees the exception. TRUE marks a failure that
        // Burnwell itself reported, whose description may be shown to the user; a zero code
        // becomes DISP_E_EXCEPTION because 0 would read as S_OK.
        CBurnwellError error(e->m_scError != 0 ? e->m_scError : DISP_E_EXCEPTION, e->m_strDescription, TRUE);
        e->Delete();
        throw error;
    } catch (COleException* e) {
        CBurnwellError error(e->m_sc, CString(), FALSE);
        e->Delete();
        throw error;
    } catch (CException* e) {
        // The base class has to be caught last, or it would take the two OLE exceptions above and
        // lose their codes and description. Process maps other exceptions to an OLE code.
        CBurnwellError error(COleException::Process(e), CString(), FALSE);
        e->Delete();
        throw error;
    }
}

// Raised when an object that a call depends on was not attached or came back null, in place of a
// call through a null pointer.
[[noreturn]] void Missing()
{
    throw CBurnwellError(E_POINTER, CString(), FALSE);
}

} // namespace

// Releases references without asking Burnwell to close, which covers a link that was not closed or
// whose Close threw. The objects reached through the application go before the application itself.
CBurnwellProxyLink::~CBurnwellProxyLink()
{
    // Drivers release what they hold; nothing may throw here.
    m_jewelPage.ReleaseDispatch();
    m_jewelCase.ReleaseDispatch();
    m_families.ReleaseDispatch();
    m_layout.ReleaseDispatch();
    m_burnwell.ReleaseDispatch();
}

void CBurnwellProxyLink::Start()
{
    COleException error;
    // CreateDispatch reports failure by its result and fills `error`, so the throw is made here
    // without Translated.
    if (!m_burnwell.CreateDispatch(kBurnwellProgId, &error))
        throw CBurnwellError(error.m_sc, CString(), FALSE);
}

BOOL CBurnwellProxyLink::AttachLayout()
{
    return Translated([&] {
        LPDISPATCH layout = m_burnwell.GetLayout();
        if (!layout)
            return FALSE;
        // TRUE hands the reference to the driver, which releases it; the same holds for the other
        // drivers attached in this file.
        m_layout.AttachDispatch(layout, TRUE);
        m_burnwell.SetClientMode(TRUE);
        m_families.AttachDispatch(m_layout.GetFamilies(), TRUE);
        return TRUE;
    });
}

void CBurnwellProxyLink::Close()
{
    // The dependent objects are let go before Burnwell is told to close. Without an application
    // object there is nothing more to do, so a second Close is harmless.
    m_families.ReleaseDispatch();
    m_layout.ReleaseDispatch();
    m_jewelCase.ReleaseDispatch();
    m_jewelPage.ReleaseDispatch();
    if (!m_burnwell.m_lpDispatch)
        return;
    // If this call throws, the application stays attached and the destructor releases it.
    Translated([&] { m_burnwell.Close(); });
    m_burnwell.ReleaseDispatch();
}

void CBurnwellProxyLink::SetOwnerWindow(long hWnd)
{
    Translated([&] { m_burnwell.SetOwnerWindow(hWnd); });
}

void CBurnwellProxyLink::ShowAbout()
{
    Translated([&] { m_burnwell.ShowAbout(); });
}

void CBurnwellProxyLink::SetVisible(BOOL bVisible)
{
    Translated([&] { m_burnwell.SetVisible(bVisible); });
}

long CBurnwellProxyLink::GetSpaceRemaining()
{
    return Translated([&] { return m_burnwell.GetSpaceRemaining(); });
}

void CBurnwellProxyLink::ClearLayout()
{
    Translated([&] {
        // The family list is fetched again after the layout was emptied.
        m_families.ReleaseDispatch();
        m_burnwell.ClearLayout(TRUE);
        if (m_layout.m_lpDispatch)
            m_families.AttachDispatch(m_layout.GetFamilies(), TRUE);
    });
}

BOOL CBurnwellProxyLink::PrepareRecording()
{
    return Translated([&] { return m_burnwell.PrepareRecording(); });
}

BOOL CBurnwellProxyLink::RecordLayout()
{
    return Translated([&] { return m_burnwell.RecordLayout(nullptr); });
}

BOOL CBurnwellProxyLink::SetCurrentFolder(LPCSTR folder)
{
    return Translated([&] {
        if (!m_layout.m_lpDispatch)
            Missing();
        return m_layout.SetCurrentFolder(folder);
    });
}

BOOL CBurnwellProxyLink::AddFile(
    LPCSTR source, LPCSTR name, LPCSTR label, LPCSTR description, long size, long time, BOOL bLast)
{
    return Translated([&] {
        if (!m_layout.m_lpDispatch || !m_families.m_lpDispatch)
            Missing();
        // Family 0, asked for before every file and released after it.
        COleDispatchDriver family(m_families.Item(0), TRUE);
        // `family` lives until this statement has returned, so its dispatch pointer stays valid
        // for the whole call.
        return m_layout.AddFile(source, name, family.m_lpDispatch, label, description, size, time, bLast);
    });
}

BOOL CBurnwellProxyLink::RemoveFile(LPCSTR folder, LPCSTR name)
{
    return Translated([&] {
        if (!m_layout.m_lpDispatch)
            Missing();
        CLayoutFolderDriver driver(m_layout.GetFolder(folder), TRUE);
        // An unknown folder is answered with FALSE, whereas a layout that was not attached throws.
        return driver.m_lpDispatch ? driver.RemoveFile(name) : FALSE;
    });
}

BOOL CBurnwellProxyLink::RenameFile(LPCSTR folder, LPCSTR oldName, LPCSTR newName)
{
    return Translated([&] {
        if (!m_layout.m_lpDispatch)
            Missing();
        CLayoutFolderDriver driver(m_layout.GetFolder(folder), TRUE);
        if (!driver.m_lpDispatch)
            return FALSE;
        CLayoutFileDriver file(driver.GetFile(oldName), TRUE);
        if (!file.m_lpDispatch)
            return FALSE;
        file.SetName(newName);
        return TRUE;
    });
}

void CBurnwellProxyLink::SetFileFlag(LPCSTR folder, LPCSTR name, BOOL bFlag)
{
    Translated([&] {
        if (!m_layout.m_lpDispatch)
            Missing();
        CLayoutFolderDriver driver(m_layout.GetFolder(folder), TRUE);
        if (!driver.m_lpDispatch)
            return;
        // A folder or file that Burnwell does not find is passed over silently here; RenameFile
        // reports the same case with FALSE.
        CLayoutFileDriver file(driver.GetFile(name), TRUE);
        if (file.m_lpDispatch)
            file.SetFileFlag(bFlag);
    });
}

CString CBurnwellProxyLink::GetFileSystemName()
{
    return Translated([&] {
        CFileSystemDriver fs(m_burnwell.GetFileSystem(), TRUE);
        if (!fs.m_lpDispatch)
            Missing();
        return fs.GetName();
    });
}

void CBurnwellProxyLink::SetFileSystemName(LPCSTR name)
{
    Translated([&] {
        CFileSystemDriver fs(m_burnwell.GetFileSystem(), TRUE);
        if (!fs.m_lpDispatch)
            Missing();
        fs.SetName(name);
    });
}

CString CBurnwellProxyLink::GetActiveFileSystemName()
{
    return Translated([&] {
        CFileSystemDriver fs(m_burnwell.GetFileSystem(), TRUE);
        if (!fs.m_lpDispatch)
            Missing();
        return fs.GetActiveName();
    });
}

void CBurnwellProxyLink::WithOptions(LPCSTR fileSystem, const std::function<void(CFileSystemOptionsDriver&)>& use)
{
    Translated([&] {
        CFileSystemDriver fs(m_burnwell.GetFileSystem(), TRUE);
        if (!fs.m_lpDispatch)
            Missing();
        CFileSystemOptionsDriver options(fs.GetOptions(fileSystem), TRUE);
        if (!options.m_lpDispatch)
            Missing();
        // `options` is released when this lambda ends, so `use` must not keep the reference it is
        // given.
        use(options);
    });
}

void CBurnwellProxyLink::SetVolumeLabel(LPCSTR fileSystem, LPCSTR label)
{
    WithOptions(fileSystem, [&](CFileSystemOptionsDriver& o) { o.SetVolumeLabel(label); });
}

void CBurnwellProxyLink::SetOriginText(LPCSTR fileSystem, LPCSTR text)
{
    WithOptions(fileSystem, [&](CFileSystemOptionsDriver& o) { o.SetOriginText(text); });
}

short CBurnwellProxyLink::GetNameMode(LPCSTR fileSystem)
{
    short mode = 0;
    // The value travels out through the captured variable. When the options cannot be reached
    // WithOptions throws, so the initial 0 is not returned as if it were a mode.
    WithOptions(fileSystem, [&](CFileSystemOptionsDriver& o) { mode = o.GetNameMode(); });
    return mode;
}

void CBurnwellProxyLink::SetNameMode(LPCSTR fileSystem, short mode)
{
    WithOptions(fileSystem, [&](CFileSystemOptionsDriver& o) { o.SetNameMode(mode); });
}

void CBurnwellProxyLink::SetRecordDefaults()
{
    Translated([&] {
        CRecordSetupDriver setup(m_burnwell.GetRecordSetup(), TRUE);
        if (!setup.m_lpDispatch)
            Missing();
        CRecordSwitchesDriver switches(setup.GetSwitches(), TRUE);
        // The switches and the values are each optional and are skipped when absent; the setup
        // object above is required.
        if (switches.m_lpDispatch) {
            switches.SetSwitch2(FALSE);
            switches.SetSwitch3(FALSE);
            switches.SetSwitch6(FALSE);
        }
        CRecordValuesDriver values(setup.GetValues(), TRUE);
        if (values.m_lpDispatch) {
            values.SetValue1(1);
            values.SetSwitch4(TRUE);
        }
    });
}

void CBurnwellProxyLink::ConnectJewelCase()
{
    Translated([&] {
        m_jewelCase.AttachDispatch(m_burnwell.GetJewelCase(), TRUE);
        if (!m_jewelCase.m_lpDispatch)
            Missing();
        // The page must be selected first, since the next call fetches whichever page is current.
        m_jewelCase.SelectPage(0);
        m_jewelPage.AttachDispatch(m_jewelCase.GetCurrentPage(), TRUE);
        if (!m_jewelPage.m_lpDispatch)
            Missing();
    });
}

void CBurnwellProxyLink::GetInsertOrigin(double& x, double& y)
{
    Translated([&] {
        if (!m_jewelCase.m_lpDispatch)
            Missing();
        m_jewelCase.GetInsertOrigin(&x, &y);
    });
}

void CBurnwellProxyLink::ClearJewelPage()
{
    Translated([&] {
        if (!m_jewelPage.m_lpDispatch)
            Missing();
        // Deleting works on the selection, so everything on the page is selected beforehand.
        m_jewelPage.SelectAll(0);
        m_jewelPage.DeleteSelection();
    });
}

void CBurnwellProxyLink::PlacePicture(LPCSTR bitmapFile, LPCSTR name, double x, double y, double width, double height)
{
    Translated([&] {
        if (!m_jewelPage.m_lpDispatch)
            Missing();
        // InsertPicture takes a position but no size. The picture is therefore selected by its
        // name and given its rectangle through the selection, which is then cleared so that later
        // calls do not act on this picture.
        m_jewelPage.InsertPicture(bitmapFile, name, x, y);
        m_jewelPage.SelectObject(name);
        m_jewelPage.SetSelectionRect(x, y, width, height);
        m_jewelPage.ClearSelection();
    });
}
