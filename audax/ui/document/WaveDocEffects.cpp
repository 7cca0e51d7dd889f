// The Effects menu of the document: each command's page in the effect sheet, then the run.
#include "document/WaveDoc.h"

#include "FxCommands.h"
#include "FxSheet.h"
#include "document/ChangeBracket.h"
#include "effects/run/EffectRunner.h"
#include "effects/run/FormatConversion.h"
#include "res/AudaxIds.h"

#include <classlib/CCmdUI.h>
#include <classlib/MessageBox.h>

void CWAVEDoc::OnUpdateEffect(CCmdUI* pCmdUI)
{
    IWaveDocView* view = GetFirstWaveView();
    const bool transport = view && (view->IsRecording() || GetDocHost()->IsTransportBusy());
    pCmdUI->Enable(
        m_pSequence && m_pSequence->IsEditable() && m_pSequence->GetDataLength() != 0 && !transport && !IsLocked());
}

BOOL CWAVEDoc::OnEffectCommand(UINT nID)
{
    if (!m_pSequence || IsLocked() || !m_pSequence->IsEditable())
        return TRUE;
    const CBlockFormat format = m_pSequence->GetBlockFormat();
    IWaveDocView* view = GetFirstWaveView();
    uint64_t first = 0, last = 0;
    const bool selection = view && view->GetSelection(&first, &last);
    std::unique_ptr<FxCommand> command
        = MakeFxCommand(nID, SampleFormat {format.rate, format.bytesPerSample, format.channels},
            EffectRangeFor(selection, first, last, m_pSequence->GetFrameCount()));
    if (!command)
        return FALSE;
    FxSheetSource source;
    source.sequence = m_pSequence;
    source.previewSeconds = Settings().GetPreviewLength();
    if (view) {
        source.selection = view->GetSelection(&source.selStart, &source.selEnd);
        source.cursor = view->GetCursor();
        source.display = view->GetDisplay(&source.channels);
    }
    source.transportBusy = [] { return GetDocHost() && GetDocHost()->IsTransportBusy(); };
    EffectProcessor* processor = command->effect ? &command->effect->Processor() : nullptr;
    CFxSheet sheet(command->caption, source, processor);
    sheet.AddPage(command->page.get());
    if (sheet.DoModal() != IDOK)
        return TRUE;
    if (processor)
        RunEffectOf(*processor);
    else
        RunConversion(command->target);
    return TRUE;
}

void CWAVEDoc::RunEffectOf(EffectProcessor& processor)
{
    IWaveDocView* view = GetFirstWaveView();
    uint64_t first = 0, last = 0;
    const bool selection = view && view->GetSelection(&first, &last);
    const EffectRange range = EffectRangeFor(selection, first, last, m_pSequence->GetFrameCount());
    SoundFailure failure;
    EffectRunResult result;
    {
        CChangeBracket bracket(view);
        result = RunEffect(*m_pSequence, processor, range, Progress(), &failure);
    }
    if (result == EffectRunResult::WriteFailed)
        ReportFailure(failure, FALSE);
    NoteChangeOutcome();
}

void CWAVEDoc::RunConversion(const FormatSettings& target)
{
    ConversionReport report;
    ConversionResult result;
    {
        CChangeBracket bracket(GetFirstWaveView());
        result = ConvertFormat(*m_pSequence, target, Progress(), &report);
    }
    if (result == ConversionResult::Refused && report.reason)
        AfxMessageBox(report.reason, MB_OK | MB_ICONEXCLAMATION);
    else if (result == ConversionResult::WriteFailed)
        ReportFailure(report.failure, FALSE);
    NoteChangeOutcome();
}
