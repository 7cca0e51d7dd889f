#pragma once
// The context-menu handler of one drive. Explorer hands it the drive in Initialize, asks for its
// items in QueryContextMenu and calls InvokeCommand when one is picked: "Sele&ct Session" starts
// the session chooser beside this DLL, "&Create Duplicate CD" (offered once the duplication wizard
// has registered its command line) starts the wizard. Each object counts as a user of the module
// from construction to destruction. One caller at a time.
#include <windows.h>

#include <shlobj.h>

#include <string>

namespace shellverb {

class CTxtMenu final : public IContextMenu, public IShellExtInit {
public:
    CTxtMenu();
    ~CTxtMenu();
    CTxtMenu(const CTxtMenu&) = delete;
    CTxtMenu& operator=(const CTxtMenu&) = delete;

    STDMETHODIMP QueryInterface(REFIID iid, void** object) override;
    STDMETHODIMP_(ULONG) AddRef() override;
    STDMETHODIMP_(ULONG) Release() override;

    STDMETHODIMP Initialize(PCIDLIST_ABSOLUTE folder, IDataObject* data, HKEY progIdKey) override;

    STDMETHODIMP QueryContextMenu(HMENU menu, UINT index, UINT firstId, UINT lastId, UINT flags) override;
    STDMETHODIMP InvokeCommand(CMINVOKECOMMANDINFO* info) override;
    STDMETHODIMP GetCommandString(UINT_PTR id, UINT type, UINT* reserved, CHAR* name, UINT size) override;

private:
    HRESULT StartChooser() const;

    LONG m_refs = 1;
    char m_szPath[MAX_PATH] = {}; // the one item handed over, for a drive its root
    std::string m_strWizardCmd; // built by QueryContextMenu; empty until then
};

} // namespace shellverb
