#pragma once
// The base of every effect page: the preset box (a sorted drop-down combo box with Save and Delete
// over the page's preset file), sliders bound to the effect's settings, check boxes and number
// boxes, and the exchange that shows the values. The page edits the settings it was given in
// place, so a preview or the run uses the values as they stand on the page.
//
// Sliders move their value by the editor's one rule (line, page, thumb, top, bottom; clamped); the
// exchange toward the controls never reads a slider back. "(Default)" is the entry without a
// record. After Save or Delete the list is built again from the file's records, which alone decide
// which names are the same preset (their first 20 bytes).
#include <classlib/CButton.h>
#include <classlib/CComboBox.h>
#include <classlib/CPropertySheet.h>
#include <classlib/CSliderCtrl.h>

#include "effects/PresetFile.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

struct FxSlider {
    int id; // the trackbar
    int valueId; // the label that shows the value, or 0
    int* value;
    int min, max;
    int tick; // tick mark distance
    int pageStep;
    bool vertical; // shown upside down: the top is the maximum
    const char* format; // printf format of the label with the value and then `unit`
    const char* unit;
};

struct FxCheck {
    int id;
    int* value;
};

// A number typed into an edit box, taken when the page is read (OK, Save, Preview).
struct FxNumber {
    int id;
    int* value;
};

// The preset record of a page: the values in their order, and the built-in defaults.
struct FxPresetValues {
    std::function<std::vector<int32_t>()> get;
    std::function<void(const int32_t* values, size_t count)> set; // clamps to the ranges
    std::function<void()> setDefaults;
};

class CFxPage : public CPropertyPage {
public:
    CFxPage(
        UINT templateId, const char* presetFileName, unsigned valueCount, int presetBoxId, int saveId, int deleteId);
    ~CFxPage() override;

    // Where the preset files live: beside the program.
    static std::string ProgramFolder();

    BOOL OnInitDialog() override;
    // Keys are the sheet's: its dialog navigation spans the page and the sheet's own buttons, so Tab
    // reaches OK, Cancel and Preview, Enter presses OK and Escape presses Cancel.
    BOOL PreTranslateMessage(MSG*) override { return FALSE; }
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void DoDataExchange(CDataExchange* pDX) override;

    // The controls show the values.
    void ShowValues();
    const PresetFile& GetPresets() const { return *m_presets; }

protected:
    // Runs after a slider moved its value, before the values are shown.
    virtual void OnSliderMoved(const FxSlider&) { }
    // Extra showing of values (labels of the page's own); runs inside ShowValues.
    virtual void ShowMore() { }
    FxSlider* FindSlider(int id);
    CSliderCtrl* SliderControl(int id);
    void FitSlider(const FxSlider& s);

    void OnVScroll(UINT code, UINT position, CWnd* control);
    void OnHScroll(UINT code, UINT position, CWnd* control);
    void OnSelchangePreset();
    void OnEditchangePreset();
    void OnSavePreset();
    void OnDeletePreset();

    std::vector<FxSlider> m_sliders;
    std::vector<FxCheck> m_checks;
    std::vector<FxNumber> m_numbers;
    FxPresetValues m_values;

    DECLARE_MESSAGE_MAP()

private:
    void Scroll(UINT code, UINT position, CWnd* control);
    void FillPresetBox(size_t select);
    void EnablePresetButtons(BOOL enable);

    std::unique_ptr<PresetFile> m_presets;
    int m_presetBoxId, m_saveId, m_deleteId;
    CComboBox m_presetBox;
    std::vector<std::unique_ptr<CSliderCtrl>> m_sliderControls;
    bool m_attached = false;
};
