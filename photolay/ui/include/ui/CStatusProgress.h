#pragma once
// The progress of one long operation, drawn into the status bar: its text at the left, then a row
// of small navy blocks that fills as the operation advances. Without a status bar nothing is drawn
// and every call does nothing. The blocks stay until End (or the destructor) lets the bar repaint.
#include "sources/SourceHost.h"

#include <pcdlib32/PcdTypes.h>

#include <classlib/CDC.h>
#include <classlib/CWnd.h>

#include <memory>

class CStatusProgress : public CSourceProgress {
public:
    CStatusProgress(const CString& text, CWnd* pStatusBar);
    ~CStatusProgress() override;
    CStatusProgress(const CStatusProgress&) = delete;
    CStatusProgress& operator=(const CStatusProgress&) = delete;

    // The number of blocks that fit; 0 without a status bar.
    int BlockCount() const override { return m_nFit; }
    // Blocks up to position / range of the row, both taken as 16-bit signed numbers; a range of 0
    // or below draws nothing.
    void Advance(int position, int range) override;
    // The same, in the form the Photo CD library calls back with `data` naming the progress.
    static void PCDAPI AdvanceCallback(int position, int range, void* data);
    void End();

    // The blocks' geometry, for those who draw beside them.
    int m_nFirstX = 0, m_nTop = 0, m_nBlockWidth = 0, m_nBlockHeight = 0;
    int m_nDrawn = -1;

private:
    CWnd* m_pBar = nullptr;
    std::unique_ptr<CClientDC> m_pDC;
    CBrush m_brush;
    int m_nFit = 0;
};
