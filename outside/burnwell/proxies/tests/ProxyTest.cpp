// Each driver member against an object that records what arrives: dispatch id, call kind and the
// argument types, which are the interface Burnwell's server must offer.
#include <burnwell/proxies/BurnwellDrivers.h>
#include <classlib/AfxOle.h>

#include <functional>
#include <gtest/gtest.h>
#include <shlwapi.h>
#include <string>

namespace {

class Recorder : public IDispatch {
public:
    std::string last;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** ppv) override
    {
        *ppv = this;
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* n) override
    {
        *n = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Invoke(
        DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* p, VARIANT* result, EXCEPINFO*, UINT*) override
    {
        static const char* kinds[] = {"", "method", "get", "", "put"};
        last = std::to_string(id) + " " + kinds[flags & 7];
        for (UINT i = p->cArgs; i-- > 0;) {
            const VARTYPE vt = p->rgvarg[i].vt;
            last += " " + Name(vt);
            if (vt == (VT_I2 | VT_BYREF))
                *p->rgvarg[i].piVal = 9;
            if (vt == (VT_R8 | VT_BYREF))
                *p->rgvarg[i].pdblVal = 1.5;
        }
        if (result) {
            last += " ->";
            result->vt = VT_I4;
            result->lVal = 0;
        }
        return S_OK;
    }
    static std::string Name(VARTYPE vt)
    {
        switch (vt) {
        case VT_BSTR:
            return "BSTR";
        case VT_BOOL:
            return "BOOL";
        case VT_I2:
            return "I2";
        case VT_I4:
            return "I4";
        case VT_R8:
            return "R8";
        case VT_DISPATCH:
            return "DISPATCH";
        case VT_I2 | VT_BYREF:
            return "PI2";
        case VT_R8 | VT_BYREF:
            return "PR8";
        default:
            return "?";
        }
    }
};

struct Member {
    const char* expected;
    std::function<void(LPDISPATCH)> call;
};

template<class D> D Of(LPDISPATCH p)
{
    return D(p, FALSE);
}

TEST(ProxyTest, EveryMemberCallsItsIdWithItsTypes)
{
    ASSERT_TRUE(AfxOleInit());
    Recorder object;
    short a = 0, b = 0, c = 0;
    double x = 0, y = 0;
    const Member members[] = {
        {"1 put I4", [](LPDISPATCH p) { Of<CBurnwellDocDriver>(p).SetOwnerWindow(0x1234); }},
        {"3 method", [](LPDISPATCH p) { Of<CBurnwellDocDriver>(p).ShowAbout(); }},
        {"4 method ->", [](LPDISPATCH p) { Of<CBurnwellDocDriver>(p).GetSpaceRemaining(); }},
        {"7 method BOOL", [](LPDISPATCH p) { Of<CBurnwellDocDriver>(p).SetVisible(FALSE); }},
        {"22 method", [](LPDISPATCH p) { Of<CBurnwellDocDriver>(p).Close(); }},
        {"29 method BOOL", [](LPDISPATCH p) { Of<CBurnwellDocDriver>(p).SetClientMode(TRUE); }},
        {"30 method BOOL", [](LPDISPATCH p) { Of<CBurnwellDocDriver>(p).ClearLayout(TRUE); }},
        {"31 method DISPATCH ->", [](LPDISPATCH p) { Of<CBurnwellDocDriver>(p).RecordLayout(nullptr); }},
        {"34 method BSTR BSTR DISPATCH DISPATCH ->",
            [](LPDISPATCH p) { Of<CBurnwellDocDriver>(p).CopyDisc("D", "DISC", p, p); }},
        {"35 method BSTR DISPATCH DISPATCH ->",
            [](LPDISPATCH p) { Of<CBurnwellDocDriver>(p).RecordImage("C:\\a.cif", p, p); }},
        {"36 method ->", [](LPDISPATCH p) { Of<CBurnwellDocDriver>(p).PrepareRecording(); }},
        {"12 method BSTR ->", [](LPDISPATCH p) { Of<CLayoutDriver>(p).SetCurrentFolder("\\UTILS"); }},
        {"16 method BSTR BSTR DISPATCH BSTR BSTR I4 I4 BOOL ->",
            [](LPDISPATCH p) { Of<CLayoutDriver>(p).AddFile("C:\\a", "", nullptr, "LABEL", "", 5, 6, TRUE); }},
        {"4 method BSTR ->", [](LPDISPATCH p) { Of<CLayoutFolderDriver>(p).RemoveFile("A.PCD"); }},
        {"1 put BSTR", [](LPDISPATCH p) { Of<CLayoutFileDriver>(p).SetName("B.PCD"); }},
        {"15 method BOOL", [](LPDISPATCH p) { Of<CLayoutFileDriver>(p).SetFileFlag(TRUE); }},
        {"2 method ->", [](LPDISPATCH p) { (void)Of<CFileSystemDriver>(p).GetName(); }},
        {"4 method ->", [](LPDISPATCH p) { (void)Of<CFileSystemDriver>(p).GetActiveName(); }},
        {"5 method BSTR", [](LPDISPATCH p) { Of<CFileSystemDriver>(p).SetName("ISO9660"); }},
        {"5 put BSTR", [](LPDISPATCH p) { Of<CFileSystemOptionsDriver>(p).SetVolumeLabel("PHOTOS"); }},
        {"7 put BSTR", [](LPDISPATCH p) { Of<CFileSystemOptionsDriver>(p).SetOriginText("maker"); }},
        {"11 get ->", [](LPDISPATCH p) { Of<CFileSystemOptionsDriver>(p).GetNameMode(); }},
        {"11 put I2", [](LPDISPATCH p) { Of<CFileSystemOptionsDriver>(p).SetNameMode(2); }},
        {"13 method PR8 PR8", [&](LPDISPATCH p) { Of<CJewelCaseDriver>(p).GetInsertOrigin(&x, &y); }},
        {"23 method I2", [](LPDISPATCH p) { Of<CJewelCaseDriver>(p).SelectPage(0); }},
        {"1 method BSTR BSTR R8 R8",
            [](LPDISPATCH p) { Of<CJewelCasePageDriver>(p).InsertPicture("a.bmp", "IMG", 1, 2); }},
        {"2 method BSTR", [](LPDISPATCH p) { Of<CJewelCasePageDriver>(p).SelectObject("IMG"); }},
        {"4 method", [](LPDISPATCH p) { Of<CJewelCasePageDriver>(p).DeleteSelection(); }},
        {"5 method", [](LPDISPATCH p) { Of<CJewelCasePageDriver>(p).ClearSelection(); }},
        {"18 method I2", [](LPDISPATCH p) { Of<CJewelCasePageDriver>(p).SelectAll(0); }},
        {"22 method R8 R8 R8 R8", [](LPDISPATCH p) { Of<CJewelCasePageDriver>(p).SetSelectionRect(1, 2, 3, 4); }},
        {"1 put BOOL", [](LPDISPATCH p) { Of<CRecordOptionsDriver>(p).SetSimulate(TRUE); }},
        {"3 put BOOL", [](LPDISPATCH p) { Of<CRecordOptionsDriver>(p).SetSwitch3(TRUE); }},
        {"5 put BOOL", [](LPDISPATCH p) { Of<CRecordOptionsDriver>(p).SetRecordAfterSimulate(FALSE); }},
        {"7 put I2", [](LPDISPATCH p) { Of<CRecordOptionsDriver>(p).SetCopies(3); }},
        {"12 get ->", [](LPDISPATCH p) { Of<CRecordOptionsDriver>(p).GetSimulateOnly(); }},
        {"15 put I4", [](LPDISPATCH p) { Of<CRecordOptionsDriver>(p).SetSpeedCode(8); }},
        {"16 put BOOL", [](LPDISPATCH p) { Of<CRecordOptionsDriver>(p).SetDirectCopy(TRUE); }},
        {"2 put BOOL", [](LPDISPATCH p) { Of<CRecordSwitchesDriver>(p).SetSwitch2(FALSE); }},
        {"6 put BOOL", [](LPDISPATCH p) { Of<CRecordSwitchesDriver>(p).SetSwitch6(FALSE); }},
        {"1 put I2", [](LPDISPATCH p) { Of<CRecordValuesDriver>(p).SetValue1(1); }},
        {"4 put BOOL", [](LPDISPATCH p) { Of<CRecordValuesDriver>(p).SetSwitch4(TRUE); }},
        {"2 method ->", [](LPDISPATCH p) { Of<CRecorderListDriver>(p).Count(); }},
        {"5 method", [](LPDISPATCH p) { Of<CRecorderListDriver>(p).Refresh(); }},
        {"1 get ->", [](LPDISPATCH p) { (void)Of<CRecorderDriver>(p).GetName(); }},
        {"20 method ->", [](LPDISPATCH p) { Of<CRecorderDriver>(p).GetDefaultSpeed(); }},
        {"21 method I2 ->", [](LPDISPATCH p) { Of<CRecorderDriver>(p).IsSpeedSupported(8); }},
        {"23 method PI2 PI2 PI2", [&](LPDISPATCH p) { Of<CRecorderDriver>(p).GetScsiAddress(&a, &b, &c); }},
    };
    for (const Member& m : members) {
        object.last.clear();
        m.call(&object);
        EXPECT_EQ(object.last, m.expected);
    }
    EXPECT_EQ(a + b + c, 27);
    EXPECT_EQ(x + y, 3.0);
}

TEST(ProxyTest, StartFailuresAreClassifiedByScode)
{
    struct Case {
        unsigned long sc;
        BurnwellStartFailure kind;
    } cases[] = {
        {0x80040154, BurnwellStartFailure::RegistryDamaged},
        {0x800401F3, BurnwellStartFailure::RegistryMissing},
        {0x800401F5, BurnwellStartFailure::NotFound},
        {0x80080005, BurnwellStartFailure::NotFound},
        // What a registered class whose program is missing gives under some systems.
        {0x80040152, BurnwellStartFailure::OleError},
        {0x8007000E, BurnwellStartFailure::OleError},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ClassifyStartFailure(static_cast<SCODE>(c.sc)), c.kind) << std::hex << c.sc;
}

// Writes the classes root itself, so it holds the registration lock; a registration it replaces is
// made again by whoever needs it (the server's own test, or the run script).
TEST(ProxyTest, RegisteredOnlyWithALocalServer)
{
    const char* clsid = "{6B1E2F40-0C55-4C1B-9E21-5A7D00C0FFEE}";
    const std::string progKey = kBurnwellProgId;
    const std::string classKey = std::string("CLSID\\") + clsid;
    auto setDefault = [](const std::string& key, const char* value) {
        HKEY h = nullptr;
        ASSERT_EQ(RegCreateKeyExA(HKEY_CLASSES_ROOT, key.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &h, nullptr), 0);
        RegSetValueExA(
            h, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value), static_cast<DWORD>(strlen(value) + 1));
        RegCloseKey(h);
    };
    SHDeleteKeyA(HKEY_CLASSES_ROOT, progKey.c_str());
    EXPECT_FALSE(IsBurnwellRegistered());
    setDefault(progKey + "\\CLSID", clsid);
    setDefault(classKey, "Burnwell document");
    EXPECT_FALSE(IsBurnwellRegistered());
    setDefault(classKey + "\\LocalServer32", "C:\\nowhere\\burnwell.exe");
    EXPECT_TRUE(IsBurnwellRegistered());
    SHDeleteKeyA(HKEY_CLASSES_ROOT, progKey.c_str());
    SHDeleteKeyA(HKEY_CLASSES_ROOT, classKey.c_str());
}

} // namespace
