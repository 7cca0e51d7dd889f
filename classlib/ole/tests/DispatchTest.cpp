// The dispatch driver against an automation object written here, so that every argument, result and
// failure the driver produces can be seen on the server's side.
#include <classlib/AfxOle.h>
#include <classlib/COleDispatchDriver.h>

#include <gtest/gtest.h>
#include <oleauto.h>
#include <string>
#include <vector>

namespace {

// Records each call and answers by dispatch id: 1 echoes its arguments' types and values as text,
// 2 fills by-reference arguments, 3 raises a described error, 4 fails with E_ACCESSDENIED, 5 returns
// a new object of this class, 6 returns a property value of the requested kind.
class RecordingObject final : public IDispatch {
public:
    ULONG refs = 1;
    std::vector<std::string> calls;
    VARIANT next {};

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override
    {
        if (riid == IID_IUnknown || riid == IID_IDispatch) {
            *ppv = this;
            AddRef();
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++refs; }
    ULONG STDMETHODCALLTYPE Release() override { return --refs; }
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* n) override
    {
        *n = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Invoke(
        DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO* info, UINT*) override
    {
        std::string text = "id=" + std::to_string(id) + " flags=" + std::to_string(flags);
        for (UINT i = 0; i < params->cNamedArgs; ++i)
            text += " named=" + std::to_string(params->rgdispidNamedArgs[i]);
        for (UINT i = params->cArgs; i-- > 0;)
            text += " " + Describe(params->rgvarg[i]);
        calls.push_back(text);
        switch (id) {
        case 2:
            *params->rgvarg[1].piVal = 7;
            *params->rgvarg[0].pdblVal = 2.5;
            return S_OK;
        case 3:
            info->wCode = 1001;
            info->bstrSource = SysAllocString(L"Test.Object");
            info->bstrDescription = SysAllocString(L"The disc is full");
            return DISP_E_EXCEPTION;
        case 4:
            return E_ACCESSDENIED;
        case 5:
            result->vt = VT_DISPATCH;
            result->pdispVal = new RecordingObject;
            return S_OK;
        case 6:
            if (result)
                VariantCopy(result, &next);
            return S_OK;
        default:
            return S_OK;
        }
    }

    static std::string Describe(const VARIANT& v)
    {
        switch (v.vt) {
        case VT_I2:
            return "I2:" + std::to_string(v.iVal);
        case VT_I4:
            return "I4:" + std::to_string(v.lVal);
        case VT_R8:
            return "R8:" + std::to_string(v.dblVal);
        case VT_BOOL:
            return std::string("BOOL:") + (v.boolVal == VARIANT_TRUE ? "T" : v.boolVal ? "?" : "F");
        case VT_BSTR: {
            if (!v.bstrVal)
                return "BSTR:null";
            char buffer[256] = {};
            WideCharToMultiByte(CP_ACP, 0, v.bstrVal, -1, buffer, sizeof buffer - 1, nullptr, nullptr);
            return "BSTR:" + std::string(buffer);
        }
        case VT_DISPATCH:
            return v.pdispVal ? "DISPATCH:obj" : "DISPATCH:null";
        case VT_I2 | VT_BYREF:
            return "PI2";
        case VT_R8 | VT_BYREF:
            return "PR8";
        default:
            return "vt" + std::to_string(v.vt);
        }
    }
};

class DispatchTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(AfxOleInit()); }
    RecordingObject object;
};

TEST_F(DispatchTest, ArgumentsArriveInOrderWithTheirTypes)
{
    COleDispatchDriver driver(&object, FALSE);
    RecordingObject other;
    static const BYTE params[] = VTS_BSTR VTS_BOOL VTS_I2 VTS_I4 VTS_R8 VTS_DISPATCH VTS_DISPATCH VTS_BSTR;
    driver.InvokeHelper(1, DISPATCH_METHOD, VT_EMPTY, nullptr, params,
        "Gr\xfc\xdf"
        "e",
        TRUE, short(-3), 70000L, 0.25, static_cast<LPDISPATCH>(&other), static_cast<LPDISPATCH>(nullptr), "");
    ASSERT_EQ(object.calls.size(), 1u);
    EXPECT_EQ(object.calls[0],
        "id=1 flags=1 BSTR:Gr\xfc\xdf"
        "e BOOL:T I2:-3 I4:70000 R8:0.250000 DISPATCH:obj DISPATCH:null BSTR:");
    // A dispatch argument is lent, not handed over.
    EXPECT_EQ(other.refs, 1u);
    driver.DetachDispatch();
}

TEST_F(DispatchTest, PropertiesUseThePutNameAndConvertResults)
{
    COleDispatchDriver driver(&object, FALSE);
    driver.SetProperty(15, VT_I4, 8L);
    driver.SetProperty(17, VT_I2, short(3));
    driver.SetProperty(18, VT_BSTR, "LABEL");
    driver.SetProperty(16, VT_BOOL, FALSE);
    EXPECT_EQ(object.calls[0], "id=15 flags=4 named=-3 I4:8");
    EXPECT_EQ(object.calls[1], "id=17 flags=4 named=-3 I2:3");
    EXPECT_EQ(object.calls[2], "id=18 flags=4 named=-3 BSTR:LABEL");
    EXPECT_EQ(object.calls[3], "id=16 flags=4 named=-3 BOOL:F");

    // The server may answer in another type; the driver converts to the one asked for.
    object.next.vt = VT_I4;
    object.next.lVal = -1;
    BOOL flag = FALSE;
    driver.GetProperty(6, VT_BOOL, &flag);
    EXPECT_TRUE(flag);
    EXPECT_EQ(object.calls[4], "id=6 flags=2");
    short count = 0;
    object.next.lVal = 12;
    driver.InvokeHelper(6, DISPATCH_METHOD, VT_I2, &count, reinterpret_cast<const BYTE*>(VTS_NONE));
    EXPECT_EQ(count, 12);
    long space = 0;
    object.next.vt = VT_I2;
    object.next.iVal = -5;
    driver.InvokeHelper(6, DISPATCH_METHOD, VT_I4, &space, reinterpret_cast<const BYTE*>(VTS_NONE));
    EXPECT_EQ(space, -5);
    object.next.vt = VT_BSTR;
    object.next.bstrVal = SysAllocString(L"Recorder 1");
    CString name;
    driver.GetProperty(6, VT_BSTR, &name);
    EXPECT_STREQ(name, "Recorder 1");
    double x = 0;
    VariantClear(&object.next);
    object.next.vt = VT_R8;
    object.next.dblVal = 1.5;
    driver.InvokeHelper(6, DISPATCH_METHOD, VT_R8, &x, reinterpret_cast<const BYTE*>(VTS_NONE));
    EXPECT_EQ(x, 1.5);
    driver.DetachDispatch();
}

TEST_F(DispatchTest, ByReferenceArgumentsAreFilledByTheServer)
{
    COleDispatchDriver driver(&object, FALSE);
    short adapter = 0;
    double y = 0;
    static const BYTE params[] = VTS_PI2 VTS_PR8;
    driver.InvokeHelper(2, DISPATCH_METHOD, VT_EMPTY, nullptr, params, &adapter, &y);
    EXPECT_EQ(object.calls[0], "id=2 flags=1 PI2 PR8");
    EXPECT_EQ(adapter, 7);
    EXPECT_EQ(y, 2.5);
    driver.DetachDispatch();
}

TEST_F(DispatchTest, FailuresBecomeTheTwoExceptions)
{
    COleDispatchDriver driver(&object, FALSE);
    try {
        driver.InvokeHelper(3, DISPATCH_METHOD, VT_BOOL, nullptr, reinterpret_cast<const BYTE*>(VTS_NONE));
        ADD_FAILURE() << "no exception";
    } catch (COleDispatchException* e) {
        EXPECT_STREQ(e->m_strDescription, "The disc is full");
        EXPECT_STREQ(e->m_strSource, "Test.Object");
        EXPECT_EQ(e->m_wCode, 1001);
        char text[64];
        EXPECT_TRUE(e->GetErrorMessage(text, sizeof text));
        EXPECT_STREQ(text, "The disc is full");
        EXPECT_EQ(COleException::Process(e), DISP_E_EXCEPTION);
        e->Delete();
    }
    try {
        driver.InvokeHelper(4, DISPATCH_METHOD, VT_EMPTY, nullptr, reinterpret_cast<const BYTE*>(VTS_NONE));
        ADD_FAILURE() << "no exception";
    } catch (COleException* e) {
        EXPECT_EQ(e->m_sc, E_ACCESSDENIED);
        EXPECT_EQ(COleException::Process(e), E_ACCESSDENIED);
        char text[256];
        EXPECT_TRUE(e->GetErrorMessage(text, sizeof text));
        EXPECT_GT(strlen(text), 0u);
        e->Delete();
    }
    // A result that does not convert is a failure too, not a silent zero.
    object.next.vt = VT_BSTR;
    object.next.bstrVal = SysAllocString(L"not a number");
    long value = 99;
    try {
        driver.GetProperty(6, VT_I4, &value);
        ADD_FAILURE() << "no exception";
    } catch (COleException* e) {
        EXPECT_EQ(e->m_sc, DISP_E_TYPEMISMATCH);
        e->Delete();
    }
    VariantClear(&object.next);
    EXPECT_EQ(value, 99);
    driver.DetachDispatch();

    COleDispatchDriver empty;
    try {
        empty.SetProperty(1, VT_BOOL, TRUE);
        ADD_FAILURE() << "no exception";
    } catch (COleException* e) {
        EXPECT_EQ(e->m_sc, E_POINTER);
        e->Delete();
    }
}

TEST_F(DispatchTest, ReferencesAreReleasedOnlyWhenOwned)
{
    {
        COleDispatchDriver owner;
        object.AddRef();
        owner.AttachDispatch(&object, TRUE);
        COleDispatchDriver copy(owner);
        EXPECT_EQ(object.refs, 3u);
        COleDispatchDriver borrower(&object, FALSE);
        borrower.ReleaseDispatch();
        EXPECT_EQ(object.refs, 3u);
        EXPECT_EQ(borrower.m_lpDispatch, nullptr);
    }
    EXPECT_EQ(object.refs, 1u);

    // A returned object is the caller's: attached with auto-release, it goes with the driver.
    COleDispatchDriver driver(&object, FALSE);
    LPDISPATCH child = nullptr;
    driver.InvokeHelper(5, DISPATCH_METHOD, VT_DISPATCH, &child, reinterpret_cast<const BYTE*>(VTS_NONE));
    ASSERT_NE(child, nullptr);
    auto* recorded = static_cast<RecordingObject*>(child);
    {
        COleDispatchDriver childDriver;
        childDriver.AttachDispatch(child, TRUE);
        EXPECT_EQ(recorded->refs, 1u);
        recorded->AddRef();
    }
    EXPECT_EQ(recorded->refs, 1u);
    delete recorded;
    driver.DetachDispatch();
}

TEST_F(DispatchTest, CreateDispatchReportsTheScode)
{
    COleDispatchDriver driver;
    COleException error;
    EXPECT_FALSE(driver.CreateDispatch("NoSuch.Program.1", &error));
    EXPECT_EQ(error.m_sc, CO_E_CLASSSTRING);
    EXPECT_EQ(driver.m_lpDispatch, nullptr);
    // A class that is not registered at all.
    const CLSID unknown = {0x5e1d1a2b, 0x1111, 0x4222, {0x83, 0x33, 0x44, 0x44, 0x55, 0x55, 0x66, 0x66}};
    EXPECT_FALSE(driver.CreateDispatch(unknown, &error));
    EXPECT_EQ(error.m_sc, REGDB_E_CLASSNOTREG);
}

TEST_F(DispatchTest, ProcessNamesTheScodeOfAnyException)
{
    CMemoryException memory;
    CNotSupportedException unsupported;
    CArchiveException archive;
    COleDispatchException withScode(nullptr, 0, 0);
    withScode.m_scError = E_INVALIDARG;
    EXPECT_EQ(COleException::Process(&memory), E_OUTOFMEMORY);
    EXPECT_EQ(COleException::Process(&unsupported), E_NOTIMPL);
    EXPECT_EQ(COleException::Process(&archive), E_UNEXPECTED);
    EXPECT_EQ(COleException::Process(&withScode), E_INVALIDARG);
    char text[256] = "x";
    EXPECT_TRUE(withScode.GetErrorMessage(text, sizeof text));
    EXPECT_GT(strlen(text), 0u);
}

} // namespace
