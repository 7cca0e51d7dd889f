#pragma once
// The background worker that fills a view's low-resolution store, and the one start and one stop
// routine its owner uses.
//
// Guarantees a caller may rely on:
// - The worker runs at idle priority and holds the sound's mutex for one step of 2048 frames at a
//   time, so an edit or a playback read waits at most one step.
// - Stop returns once the worker has ended and its store is empty; it returns at once when no
//   worker runs, however often it is called. Start while a worker runs only restarts its pass.
// - Signalling the work event during a pass makes the worker start over; the signal is not lost.
// Start and Stop belong to the user-interface thread.
#include "sound/DataBlock.h"
#include "sound/LowResData.h"

#include <classlib/CWinThread.h>

class CAudioSequence;

// What the worker asks of its view at the start of every pass. Called on the worker's thread; the
// owner stops the worker before the answers' objects go away.
class ILowResSource {
public:
    virtual ~ILowResSource() = default;
    // The sound to read, or null when there is none.
    virtual CAudioSequence* GetLowResSequence() = 0;
    // The sound is a new document that holds nothing yet: nothing to build.
    virtual bool IsLowResEmpty() = 0;
    // The zoom at which the whole sound fits the screen: the top level wanted.
    virtual unsigned GetLowResTop() = 0;
};

class CLowResThread : public CWinThread {
    DECLARE_DYNCREATE(CLowResThread)
public:
    CLowResThread() = default;
    // Signals the store's finished event: from then on the worker touches neither store nor sound.
    ~CLowResThread() override;

    BOOL InitInstance() override;
    int Run() override;
    int ExitInstance() override;

    CLowResData* m_pStore = nullptr;
    ILowResSource* m_pSource = nullptr;

private:
    enum class PassEnd { Done, Restart, Stop };
    PassEnd RunPass(CAudioSequence& sequence, unsigned top);
    CBlockFormat* m_pFormat = nullptr;
    CDataBlock* m_pBlock = nullptr;
};

class CLowResWorker {
public:
    explicit CLowResWorker(CLowResData& store)
        : m_store(store)
    {
    }
    // Stops a worker that still runs.
    ~CLowResWorker() { Stop(); }
    CLowResWorker(const CLowResWorker&) = delete;
    CLowResWorker& operator=(const CLowResWorker&) = delete;

    // Starts a worker over the source when `background` is set (the setting BackgroundProcessing);
    // `mainWnd` becomes its main window. A running worker only starts its pass over.
    void Start(ILowResSource& source, CWnd* mainWnd, bool background);
    // Ends the worker and waits until it has; the store is then empty. At once when none runs.
    void Stop();
    bool IsRunning() const { return m_bRunning; }

private:
    CLowResData& m_store;
    bool m_bRunning = false;
};
