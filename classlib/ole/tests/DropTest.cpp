// Drop targets on a real window, with a data object of the test's own offering a dropped file list.
// OLE's drag loop needs a mouse, so the registered interface is driven as OLE would drive it.
#include <classlib/AfxOle.h>
#include <classlib/COleDropTarget.h>

#include <cstring>
#include <gtest/gtest.h>
#include <ole2.h>
#include <shellapi.h>
#include <shlobj.h>
#include <string>
#include <vector>

namespace {

// A data object with one CF_HDROP block of file names; each GetData hands out a fresh block that
// the receiver owns, or the object's own block with itself as the releasing object.
class FileDropObject : public IDataObject {
public:
    explicit FileDropObject(std::vector<std::string> files, bool keepsBlock = false)
        : m_files(std::move(files))
        , m_keepsBlock(keepsBlock)
    {
    }
    ULONG refs = 1;
    int blocksHandedOut = 0;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override
    {
        if (riid == IID_IUnknown || riid == IID_IDataObject) {
            *ppv = this;
            AddRef();
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++refs; }
    ULONG STDMETHODCALLTYPE Release() override { return --refs; }
    HRESULT STDMETHODCALLTYPE GetData(FORMATETC* format, STGMEDIUM* medium) override
    {
        if (QueryGetData(format) != S_OK)
            return DV_E_FORMATETC;
        medium->tymed = TYMED_HGLOBAL;
        medium->hGlobal = MakeBlock();
        medium->pUnkForRelease = nullptr;
        if (m_keepsBlock) {
            medium->pUnkForRelease = this;
            AddRef();
        }
        ++blocksHandedOut;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC* format) override
    {
        return format->cfFormat == CF_HDROP && (format->tymed & TYMED_HGLOBAL) ? S_OK : DV_E_FORMATETC;
    }
    HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC*, FORMATETC*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD, IEnumFORMATETC**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE DUnadvise(DWORD) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA**) override { return E_NOTIMPL; }

private:
    HGLOBAL MakeBlock() const
    {
        std::string names;
        for (const std::string& f : m_files)
            names += f + '\0';
        names += '\0';
        HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DROPFILES) + names.size());
        auto* drop = static_cast<DROPFILES*>(GlobalLock(block));
        drop->pFiles = sizeof(DROPFILES);
        std::memcpy(reinterpret_cast<char*>(drop) + sizeof(DROPFILES), names.data(), names.size());
        GlobalUnlock(block);
        return block;
    }

    std::vector<std::string> m_files;
    bool m_keepsBlock;
};

// Accepts a drop of exactly one ".cif" file and keeps what it was handed.
class CifTarget : public COleDropTarget {
public:
    // The test plays OLE's part and calls the registered interface itself.
    using COleDropTarget::GetInterface;
    bool accept = false;
    std::string dropped;
    CPoint lastPoint;
    int leaves = 0;

    DROPEFFECT OnDragEnter(CWnd* pWnd, COleDataObject* pData, DWORD keys, CPoint point) override
    {
        accept = false;
        if (HGLOBAL block = pData->GetGlobalData(CF_HDROP)) {
            char name[MAX_PATH] = {};
            auto drop = static_cast<HDROP>(block);
            accept = DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0) == 1 && DragQueryFileA(drop, 0, name, MAX_PATH)
                && strstr(name, ".cif") != nullptr;
            GlobalFree(block);
        }
        return OnDragOver(pWnd, pData, keys, point);
    }
    DROPEFFECT OnDragOver(CWnd*, COleDataObject*, DWORD, CPoint point) override
    {
        lastPoint = point;
        return accept ? DROPEFFECT_COPY : DROPEFFECT_NONE;
    }
    BOOL OnDrop(CWnd*, COleDataObject* pData, DROPEFFECT, CPoint) override
    {
        HGLOBAL block = pData->GetGlobalData(CF_HDROP);
        if (!block)
            return FALSE;
        char name[MAX_PATH] = {};
        DragQueryFileA(static_cast<HDROP>(block), 0, name, MAX_PATH);
        dropped = name;
        GlobalFree(block);
        return TRUE;
    }
    void OnDragLeave(CWnd*) override { ++leaves; }
};

class DropTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(AfxOleInit());
        HWND hwnd = CreateWindowA("STATIC", "drop", WS_OVERLAPPEDWINDOW, 100, 100, 300, 200, nullptr, nullptr,
            GetModuleHandleA(nullptr), nullptr);
        ASSERT_NE(hwnd, nullptr);
        window.Attach(hwnd);
    }
    void TearDown() override { ::DestroyWindow(window.Detach()); }

    CWnd window;
};

TEST_F(DropTest, OneTargetAWindowAndRevokeFreesTheWindow)
{
    CifTarget first, second;
    EXPECT_TRUE(first.Register(&window));
    EXPECT_EQ(first.GetWindow(), &window);
    EXPECT_FALSE(second.Register(&window));
    first.Revoke();
    EXPECT_EQ(first.GetWindow(), nullptr);
    EXPECT_TRUE(second.Register(&window));
    CWnd none;
    EXPECT_FALSE(first.Register(&none));
}

TEST_F(DropTest, DragAndDropReachTheTargetWithTheData)
{
    CifTarget target;
    ASSERT_TRUE(target.Register(&window));
    IDropTarget* drop = target.GetInterface();
    struct Case {
        std::vector<std::string> files;
        bool keepsBlock;
        DWORD effect;
    } cases[] = {
        {{"C:\\discs\\album.cif"}, false, DROPEFFECT_COPY},
        {{"C:\\discs\\album.cif"}, true, DROPEFFECT_COPY},
        {{"C:\\discs\\a.cif", "C:\\discs\\b.cif"}, false, DROPEFFECT_NONE},
        {{"C:\\notes.txt"}, false, DROPEFFECT_NONE},
    };
    for (const Case& c : cases) {
        FileDropObject data(c.files, c.keepsBlock);
        target.dropped.clear();
        POINT origin {0, 0};
        ClientToScreen(window.m_hWnd, &origin);
        POINTL pt {origin.x + 10, origin.y + 20};
        DWORD effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
        EXPECT_EQ(drop->DragEnter(&data, 0, pt, &effect), S_OK);
        EXPECT_EQ(effect, c.effect) << c.files[0];
        EXPECT_EQ(target.lastPoint.x, 10);
        EXPECT_EQ(target.lastPoint.y, 20);
        effect = DROPEFFECT_COPY;
        EXPECT_EQ(drop->Drop(&data, 0, pt, &effect), S_OK);
        EXPECT_EQ(effect, c.effect);
        EXPECT_EQ(target.dropped, c.effect ? c.files[0] : "");
        // Every reference the target took on the data object is given back.
        EXPECT_EQ(data.refs, 1u) << c.files[0];
    }
    // A drag that leaves without dropping tells the target and lets the data go.
    FileDropObject data({"C:\\discs\\album.cif"});
    DWORD effect = DROPEFFECT_COPY;
    drop->DragEnter(&data, 0, POINTL {0, 0}, &effect);
    const int leavesBefore = target.leaves;
    drop->DragLeave();
    EXPECT_EQ(target.leaves, leavesBefore + 1);
    EXPECT_EQ(data.refs, 1u);
    // An effect the source does not allow is never chosen.
    effect = DROPEFFECT_MOVE;
    drop->DragEnter(&data, 0, POINTL {0, 0}, &effect);
    EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_NONE));
    drop->DragLeave();
}

TEST_F(DropTest, DataObjectAnswersForOfferedFormatsOnly)
{
    FileDropObject data({"C:\\x.cif"});
    COleDataObject object;
    EXPECT_FALSE(object.IsDataAvailable(CF_HDROP));
    object.Attach(&data, FALSE);
    EXPECT_TRUE(object.IsDataAvailable(CF_HDROP));
    EXPECT_FALSE(object.IsDataAvailable(CF_TEXT));
    EXPECT_EQ(object.GetGlobalData(CF_TEXT), nullptr);
    object.Release();
    EXPECT_EQ(data.refs, 1u);
}

} // namespace
