#pragma once
// The outside SCSI layer library, bound at run time: mnyasp95.dll on Windows 95, mnylyrnt.dll on
// Windows NT, whose entry points FUNC1 to FUNC26 take their arguments on the stack and leave them
// for the caller to remove. Each wrapper calls one entry point with the layer context appended
// where the layer expects it; without a context a wrapper answers 0 and calls nothing.
#include <windows.h>

// Every wrapper answers 0; the layer below overrides those it can serve.
class ScsiLayerBase {
public:
    using Arg = UINT_PTR;

    virtual ~ScsiLayerBase() = default;
    virtual DWORD CallFunc1(Arg) { return 0; }
    virtual DWORD OpenContext() { return 0; }
    virtual DWORD CloseContext() { return 0; }
    virtual DWORD GetHostCount(Arg) { return 0; }
    virtual DWORD CallFunc5() { return 0; }
    virtual DWORD CallFunc6(Arg) { return 0; }
    virtual DWORD GetHostInfo(Arg) { return 0; }
    virtual DWORD SetTargetAddress(Arg) { return 0; }
    virtual DWORD CallFunc9(Arg) { return 0; }
    virtual DWORD SetCdb(Arg, Arg) { return 0; }
    virtual DWORD SetDataBuffer(Arg, Arg) { return 0; }
    virtual DWORD ExecuteCommand(Arg) { return 0; }
    virtual DWORD CallFunc13(Arg) { return 0; }
    virtual DWORD CallFunc14(Arg) { return 0; }
    virtual DWORD CallFunc15(Arg) { return 0; }
    virtual DWORD CallFunc16(Arg) { return 0; }
    virtual DWORD CallFunc17() { return 0; }
    virtual DWORD CallFunc18(Arg) { return 0; }
    virtual DWORD CallFunc19() { return 0; }
    virtual DWORD CallFunc20() { return 0; }
    virtual DWORD CallFunc21() { return 0; }
    virtual DWORD Reserved22() { return 0; }
    virtual DWORD Reserved23() { return 0; }
    virtual DWORD CallFunc24(Arg) { return 0; }
    virtual DWORD CallFunc25() { return 0; }
    virtual DWORD CallFunc26() { return 0; }
    virtual DWORD CallFunc22(Arg, Arg) { return 0; }
    virtual DWORD CallFunc23(Arg) { return 0; }
};

// Target address record of SetTargetAddress.
struct ScsiAddress {
    WORD host;
    WORD target;
    WORD lun;
};
static_assert(sizeof(ScsiAddress) == 6);

class ScsiLayer : public ScsiLayerBase {
public:
    static constexpr int kEntryCount = 26;
    static constexpr DWORD kHostInfoBytes = 256;

    // Loads the layer of this system and binds every entry point; only when all are present is a
    // context opened. A missing library or entry point leaves the error word at 1.
    ScsiLayer();
    // Closes the context, if any, and frees the layer library.
    ~ScsiLayer() override;
    ScsiLayer(const ScsiLayer&) = delete;
    ScsiLayer& operator=(const ScsiLayer&) = delete;

    DWORD CallFunc1(Arg a) override { return Call(1, a); }
    DWORD OpenContext() override { return Call(2); }
    DWORD CloseContext() override { return Call(3, m_context); }
    DWORD GetHostCount(Arg a) override { return Call(4, a); }
    DWORD CallFunc5() override { return m_context ? Call(5, m_context) : m_error; }
    DWORD CallFunc6(Arg a) override;
    DWORD GetHostInfo(Arg a) override { return Call(7, a, m_context); }
    DWORD SetTargetAddress(Arg a) override { return Call(8, a, m_context); }
    DWORD CallFunc9(Arg a) override { return Call(9, a, m_context); }
    DWORD SetCdb(Arg a, Arg b) override { return Call(10, a, b, m_context); }
    DWORD SetDataBuffer(Arg a, Arg b) override { return Call(11, a, b, m_context); }
    DWORD ExecuteCommand(Arg a) override { return Call(12, a, m_context); }
    DWORD CallFunc13(Arg a) override { return Call(13, a, m_context); }
    DWORD CallFunc14(Arg a) override { return Call(14, a, m_context); }
    DWORD CallFunc15(Arg a) override { return Call(15, a, m_context); }
    DWORD CallFunc16(Arg a) override { return Call(16, a, m_context); }
    DWORD CallFunc17() override { return Call(17, m_context); }
    DWORD CallFunc18(Arg a) override { return Call(18, a, m_context); }
    DWORD CallFunc19() override { return Call(19, m_context); }
    DWORD CallFunc20() override { return Call(20, m_context); }
    DWORD CallFunc21() override { return Call(21, m_context); }
    DWORD CallFunc24(Arg a) override { return Call(24, a, m_context); }
    DWORD CallFunc25() override { return Call(25, m_context); }
    DWORD CallFunc26() override { return Call(26); }
    DWORD CallFunc22(Arg a, Arg b) override { return Call(22, a, b, m_context); }
    DWORD CallFunc23(Arg a) override { return Call(23, a, m_context); }

    BYTE* HostInfo() { return m_hostInfo; }

private:
    // Calls entry point FUNCk when there is a context.
    template<typename... Args> DWORD Call(int k, Args... args) const
    {
        if (!m_context)
            return 0;
        return Invoke(k, args...);
    }
    template<typename... Args> DWORD Invoke(int k, Args... args) const
    {
        using Entry = DWORD(__cdecl*)(Args...);
        void* entry = m_entries[k - 1];
        return entry ? reinterpret_cast<Entry>(entry)(args...) : 0;
    }

    void* m_entries[kEntryCount] = {};
    BYTE m_hostInfo[kHostInfoBytes] = {};
    HMODULE m_module = nullptr;
    DWORD m_context = 0;
    DWORD m_error = 0;
};
