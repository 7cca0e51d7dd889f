#pragma once
// The opening and closing steps of every change of a sound.
#include "document/DocumentHost.h"

// Brackets a change of the sound: the worker stops before; after it the display is rebuilt and the
// progress display ends, however the operation ended.
class CChangeBracket {
public:
    explicit CChangeBracket(IWaveDocView* view)
        : m_view(view)
    {
        if (m_view)
            m_view->StopWorker();
    }
    ~CChangeBracket()
    {
        if (m_view)
            m_view->RestartWorker();
        if (IWaveDocHost* host = GetDocHost())
            host->SettleProgress();
    }
    CChangeBracket(const CChangeBracket&) = delete;
    CChangeBracket& operator=(const CChangeBracket&) = delete;

private:
    IWaveDocView* m_view;
};
