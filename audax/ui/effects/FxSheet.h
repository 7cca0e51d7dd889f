#pragma once
// The sheet every effect command shows its page in: the class library's property sheet, 200 pixels
// wider, with two side panels that show a miniature of the document's waveform and a Preview
// button that plays the first seconds of the range through the effect, as the run would make them.
//
// While a preview plays, OK and Cancel are disabled and the button reads "&Stop"; a click on it,
// closing the sheet or a quit message stops the preview first. The page's values are read (as OK
// reads them) before each preview, and a page that refuses its values previews nothing. The
// document and its selection are never changed by a preview.
#include <classlib/CPropertySheet.h>

#include "FxPanel.h"

#include "effects/run/EffectPreview.h"

#include <functional>
#include <vector>

class CAudioSequence;

// What the sheet needs of the document and its view.
struct FxSheetSource {
    CAudioSequence* sequence = nullptr;
    bool selection = false;
    uint64_t selStart = 0, selEnd = 0; // frames
    uint64_t cursor = 0;
    unsigned previewSeconds = 5;
    // The view's display: one signed byte per pixel column and channel, channels interleaved.
    std::vector<int8_t> display;
    unsigned channels = 1;
    // True while the editor plays or records: the one wave device is taken.
    std::function<bool()> transportBusy;
    // The player for the preview; the real one when empty.
    CEffectPreview::DeviceFactory devices;
};

class CFxSheet : public CPropertySheet {
public:
    // `processor` is null for the format conversion, whose preview plays the sound unprocessed.
    CFxSheet(UINT nIDCaption, const FxSheetSource& source, EffectProcessor* processor);
    CFxSheet(LPCSTR caption, const FxSheetSource& source, EffectProcessor* processor);

    BOOL PreTranslateMessage(MSG* pMsg) override;
    void OnOK() override;
    void OnCancel() override;

    bool IsPreviewing() const { return !m_bPreviewIdle; }
    static constexpr UINT kPanel1 = 1057, kPanel2 = 1058; // not 1 and 2: those are OK and Cancel
    static constexpr int kWider = 200, kLeastHeight = 330;

protected:
    int OnCreate(LPCREATESTRUCT create);
    void OnPreview();
    LRESULT OnWomDone(WPARAM wParam, LPARAM lParam);
    void OnClose();
    void StopPreview();

    FxSheetSource m_source;
    EffectProcessor* m_pProcessor;
    CFxPanel m_panels[2];
    CWnd m_previewButton;
    CEffectPreview m_preview;
    BOOL m_bPreviewIdle = TRUE;
    bool m_bQuit = false;

    DECLARE_MESSAGE_MAP()
};
