#include "FxPage.h"

#include "res/AudaxIds.h"

#include <classlib/DataExchange.h>
#include <classlib/MessageBox.h>

#include <algorithm>
#include <cstdio>

BEGIN_MESSAGE_MAP(CFxPage, CPropertyPage)
ON_WM_VSCROLL()
ON_WM_HSCROLL()
END_MESSAGE_MAP()

std::string CFxPage::ProgramFolder()
{
    char path[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string folder(path, length);
    const size_t slash = folder.find_last_of('\\');
    // Without a folder there is no file: nothing is read and nothing written.
    return slash == std::string::npos ? std::string() : folder.substr(0, slash + 1);
}

CFxPage::CFxPage(
    UINT templateId, const char* presetFileName, unsigned valueCount, int presetBoxId, int saveId, int deleteId)
    : CPropertyPage(templateId)
    , m_presets(std::make_unique<PresetFile>(ProgramFolder() + presetFileName, valueCount))
    , m_presetBoxId(presetBoxId)
    , m_saveId(saveId)
    , m_deleteId(deleteId)
{
}

CFxPage::~CFxPage()
{
    // Saved when the command ends, after OK and after Cancel alike.
    // A file that cannot be written keeps the one before it whole; the user hears of it through
    // the class library's file message.
    std::string error;
    if (!ProgramFolder().empty() && !m_presets->Save(&error)) {
        CString text;
        AfxFormatString1(text, IDP_FILE_GENERIC, m_presets->Path().c_str());
        AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
    }
}

BOOL CFxPage::OnInitDialog()
{
    m_presetBox.SubclassDlgItem(UINT(m_presetBoxId), this);
    for (const FxSlider& s : m_sliders) {
        auto control = std::make_unique<CSliderCtrl>();
        control->SubclassDlgItem(UINT(s.id), this);
        m_sliderControls.push_back(std::move(control));
    }
    m_attached = true;
    for (const FxSlider& s : m_sliders)
        FitSlider(s);
    FillPresetBox(0);
    CPropertyPage::OnInitDialog();
    EnablePresetButtons(FALSE);
    return TRUE;
}

CSliderCtrl* CFxPage::SliderControl(int id)
{
    for (size_t i = 0; i < m_sliders.size() && i < m_sliderControls.size(); ++i)
        if (m_sliders[i].id == id)
            return m_sliderControls[i].get();
    return nullptr;
}

FxSlider* CFxPage::FindSlider(int id)
{
    auto found = std::find_if(m_sliders.begin(), m_sliders.end(), [&](const FxSlider& s) { return s.id == id; });
    return found == m_sliders.end() ? nullptr : &*found;
}

void CFxPage::FitSlider(const FxSlider& s)
{
    if (CSliderCtrl* control = SliderControl(s.id)) {
        control->SetRange(s.min, s.max, TRUE);
        control->SetTicFreq(std::max(s.tick, 1));
        control->SetPageSize(std::max(s.pageStep, 1));
    }
}

void CFxPage::DoDataExchange(CDataExchange* pDX)
{
    if (!pDX->m_bSaveAndValidate) {
        ShowValues();
        return;
    }
    // Toward the members: the boxes and numbers; the sliders' members already follow the thumbs.
    for (const FxCheck& c : m_checks)
        DDX_Check(pDX, c.id, *c.value);
    for (const FxNumber& n : m_numbers)
        DDX_Text(pDX, n.id, *n.value);
}

void CFxPage::ShowValues()
{
    if (!m_hWnd)
        return;
    for (const FxSlider& s : m_sliders) {
        CSliderCtrl* control = SliderControl(s.id);
        // A disabled slider stands for no value (a band the rate cannot carry, a pan without a
        // second channel): its thumb and label stay as they are, though the setting is kept.
        if (control && !control->IsWindowEnabled())
            continue;
        const int v = std::clamp(*s.value, s.min, s.max);
        if (control)
            control->SetPos(s.vertical ? s.min + s.max - v : v);
        if (s.valueId) {
            char text[64];
            std::snprintf(text, sizeof text, s.format, *s.value, s.unit ? s.unit : "");
            SetDlgItemText(s.valueId, text);
        }
    }
    for (const FxCheck& c : m_checks)
        CheckDlgButton(c.id, *c.value ? BST_CHECKED : BST_UNCHECKED);
    for (const FxNumber& n : m_numbers)
        SetDlgItemInt(n.id, UINT(*n.value), TRUE);
    ShowMore();
}

void CFxPage::OnVScroll(UINT code, UINT position, CWnd* control)
{
    Scroll(code, position, control);
}

void CFxPage::OnHScroll(UINT code, UINT position, CWnd* control)
{
    Scroll(code, position, control);
}

void CFxPage::Scroll(UINT code, UINT position, CWnd* control)
{
    FxSlider* s = control ? FindSlider(control->GetDlgCtrlID()) : nullptr;
    if (!s || code == TB_ENDTRACK)
        return;
    int& v = *s->value;
    const int pos = int(position);
    if (s->vertical) {
        switch (code) {
        case TB_LINEUP:
            v += 1;
            break;
        case TB_LINEDOWN:
            v -= 1;
            break;
        case TB_PAGEUP:
            v += s->pageStep;
            break;
        case TB_PAGEDOWN:
            v -= s->pageStep;
            break;
        case TB_THUMBPOSITION:
        case TB_THUMBTRACK:
            v = s->min + s->max - pos;
            break;
        case TB_TOP:
            v = s->max;
            break;
        case TB_BOTTOM:
            v = s->min;
            break;
        default:
            break;
        }
    } else {
        // A horizontal slider stores its position: the thumb's, else where the slider now stands.
        const CSliderCtrl* slider = SliderControl(s->id);
        v = (code == TB_THUMBTRACK || code == TB_THUMBPOSITION) ? pos : slider ? slider->GetPos() : v;
    }
    v = std::clamp(v, s->min, s->max);
    OnSliderMoved(*s);
    ShowValues();
}

BOOL CFxPage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam), code = HIWORD(wParam);
    if (m_attached && !IsUpdatingData()) {
        if (id == m_presetBoxId && code == CBN_SELCHANGE) {
            OnSelchangePreset();
            return TRUE;
        }
        if (id == m_presetBoxId && code == CBN_EDITCHANGE) {
            OnEditchangePreset();
            return TRUE;
        }
        if (id == m_saveId && code == BN_CLICKED) {
            OnSavePreset();
            return TRUE;
        }
        if (id == m_deleteId && code == BN_CLICKED) {
            OnDeletePreset();
            return TRUE;
        }
    }
    return CPropertyPage::OnCommand(wParam, lParam);
}

void CFxPage::EnablePresetButtons(BOOL enable)
{
    if (CWnd* save = GetDlgItem(m_saveId))
        save->EnableWindow(enable);
    if (CWnd* del = GetDlgItem(m_deleteId))
        del->EnableWindow(enable);
}

// "(Default)" first, with no record; then one entry a record, its data the record's number + 1.
void CFxPage::FillPresetBox(size_t select)
{
    m_presetBox.ResetContent();
    CString defaults;
    if (!defaults.LoadString(IDS_DEFAULT_PRESET))
        defaults = PresetFile::kDefaultName;
    m_presetBox.SetItemData(m_presetBox.AddString(defaults), 0);
    const auto& presets = m_presets->Presets();
    int selected = 0;
    for (size_t i = 0; i < presets.size(); ++i) {
        const int at = m_presetBox.AddString(presets[i].name.c_str());
        m_presetBox.SetItemData(at, DWORD_PTR(i + 1));
        if (select == i + 1)
            selected = at;
    }
    m_presetBox.SetCurSel(selected);
}

void CFxPage::OnSelchangePreset()
{
    const int sel = m_presetBox.GetCurSel();
    if (sel == CB_ERR)
        return;
    const size_t record = m_presetBox.GetItemData(sel);
    const auto& presets = m_presets->Presets();
    if (record == 0 || record > presets.size()) {
        m_values.setDefaults();
        EnablePresetButtons(FALSE);
    } else {
        const auto& values = presets[record - 1].values;
        m_values.set(values.data(), values.size());
        EnablePresetButtons(TRUE);
    }
    ShowValues();
}

void CFxPage::OnEditchangePreset()
{
    EnablePresetButtons(TRUE);
}

void CFxPage::OnSavePreset()
{
    if (!UpdateData(TRUE))
        return;
    CString text = m_presetBox.GetWindowText();
    std::string name(LPCSTR(text), std::min<size_t>(text.GetLength(), PresetFile::kMaxNameChars));
    if (!m_presets->Store(name, m_values.get()))
        return; // an empty name or "(Default)" names no preset
    FillPresetBox(m_presets->Find(name) + 1);
}

void CFxPage::OnDeletePreset()
{
    const int sel = m_presetBox.GetCurSel();
    const size_t record = sel == CB_ERR ? 0 : m_presetBox.GetItemData(sel);
    if (record == 0 || !m_presets->Remove(record - 1))
        return;
    // The entry before the deleted one is selected; the values stay as they are.
    FillPresetBox(0);
    m_presetBox.SetCurSel(std::max(sel - 1, 0));
    EnablePresetButtons(sel - 1 > 0);
}
