// The wizard's drop target with a data object of the test's own: a drop's block is released once,
// by the target, and the wizard's handling of the names leaves it to its caller.
#include "logic/Registration.h"
#include "res/Ids.h"
#include "testkit/TempDir.h"
#include "testkit/WindowDriver.h"
#include "ui/CGemelon.h"
#include "ui/CSourceDropTarget.h"

#include <gtest/gtest.h>
#include <shlobj.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// A block as the shell hands over a drop of one file.
HGLOBAL DropBlock(const std::string& name)
{
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DROPFILES) + name.size() + 2);
    auto* files = static_cast<DROPFILES*>(GlobalLock(block));
    files->pFiles = sizeof(DROPFILES);
    std::memcpy(reinterpret_cast<char*>(files) + sizeof(DROPFILES), name.c_str(), name.size());
    GlobalUnlock(block);
    return block;
}

// Offers CF_HDROP and hands out a new block at each request, which the caller then owns.
class DropData : public IDataObject {
public:
    explicit DropData(std::string name)
        : m_name(std::move(name))
    {
    }
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override
    {
        if (riid == IID_IUnknown || riid == IID_IDataObject) {
            *out = this;
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE GetData(FORMATETC* format, STGMEDIUM* medium) override
    {
        if (QueryGetData(format) != S_OK)
            return DV_E_FORMATETC;
        *medium = STGMEDIUM {};
        medium->tymed = TYMED_HGLOBAL;
        medium->hGlobal = DropBlock(m_name);
        handed.push_back(medium->hGlobal);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC* format) override
    {
        return format->cfFormat == CF_HDROP && (format->tymed & TYMED_HGLOBAL) ? S_OK : DV_E_FORMATETC;
    }
    HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC*, FORMATETC* out) override
    {
        out->ptd = nullptr;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD, IEnumFORMATETC**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override
    {
        return OLE_E_ADVISENOTSUPPORTED;
    }
    HRESULT STDMETHODCALLTYPE DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
    HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA**) override { return OLE_E_ADVISENOTSUPPORTED; }

    std::vector<HGLOBAL> handed;

private:
    std::string m_name;
};

// The title database in a folder of the test's own while the object lives.
class DatabaseInFolder {
public:
    DatabaseInFolder()
    {
        HKEY key = nullptr;
        DWORD disposition = 0;
        RegCreateKeyExA(
            HKEY_CURRENT_USER, gemelon::kDatabaseKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, &disposition);
        const std::string file = m_dir.File("caudiodb.cdb");
        RegSetValueExA(key, "Path", 0, REG_SZ, reinterpret_cast<const BYTE*>(file.c_str()), DWORD(file.size() + 1));
        RegCloseKey(key);
    }
    ~DatabaseInFolder() { gemelon::DeleteKeyTree(HKEY_CURRENT_USER, gemelon::kDatabaseKey); }

private:
    testkit::TempDir m_dir;
};

TEST(DropTarget, ADropIsReleasedOnceByTheTarget)
{
    DatabaseInFolder database;
    // A wizard that finds no reader says so at construction.
    testkit::MessageBoxAnswerer answer(IDOK);
    CGemelon wizard(IDS_CAPTION, nullptr, 0);
    CSourceDropTarget target(wizard);

    // Names the wizard cannot open: the handling looks at them and changes nothing.
    HGLOBAL block = DropBlock("C:\\notes.txt");
    wizard.HandleDroppedFiles(static_cast<HDROP>(block));
    EXPECT_NE(GlobalSize(block), 0u) << "the handling leaves the block to its caller";
    EXPECT_EQ(GlobalFree(block), nullptr);

    DropData data("C:\\notes.txt");
    COleDataObject object;
    object.Attach(&data, FALSE);
    EXPECT_EQ(target.OnDragEnter(nullptr, &object, 0, CPoint()), DROPEFFECT_NONE);
    EXPECT_TRUE(target.OnDrop(nullptr, &object, DROPEFFECT_COPY, CPoint()));
    ASSERT_EQ(data.handed.size(), 2u) << "one block to look at, one for the drop";
    for (HGLOBAL handed : data.handed)
        EXPECT_EQ(GlobalSize(handed), 0u) << "released by the target";
    EXPECT_EQ(wizard.GetSourceMode(), 2) << "nothing was opened";
}

} // namespace
