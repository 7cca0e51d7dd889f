#pragma once
// What a WAVE document needs of the program and of the view that shows it. The application and the
// waveform view implement these; the document finds them at run time, so it never includes a
// window class of theirs.
#include "sound/AppSettings.h"
#include "sound/OperationProgress.h"

#include <cstdint>
#include <vector>

class CTransport;
class CWnd;

class IWaveDocHost {
public:
    virtual ~IWaveDocHost() = default;
    virtual CAppSettings& GetSettings() = 0;
    // The main frame's progress bar, Stop button and pump.
    virtual IOperationProgress& GetProgress() = 0;
    // A long operation runs: commands that change, save or close a document are refused meanwhile.
    virtual bool IsBusy() const = 0;
    // Ends whatever progress display is still shown: called when an operation has returned, also
    // one that failed between its progress start and end.
    virtual void SettleProgress() = 0;
    // A playback or recording runs somewhere in the editor: the one wave device is taken.
    virtual bool IsTransportBusy() const = 0;
    // The editor's one transport: playback and recording of the views, the file dialogs' preview.
    virtual CTransport& GetTransport() = 0;
};

// Asks for a WAVE file's path with the editor's Open (open TRUE) or Save As dialog, the style the
// system supports; false when the user cancelled or the dialog failed.
bool PromptWavePath(BOOL open, CString* path);

// The application object's host, or null when the program has none.
IWaveDocHost* GetDocHost();

class IWaveDocView {
public:
    virtual ~IWaveDocView() = default;
    // Stops the waveform worker and waits until it has; returns at once when none runs.
    virtual void StopWorker() = 0;
    // After a change: the display is rebuilt (cursor, selection and scroll position kept within the
    // sound) and a new worker starts when the settings ask for one.
    virtual void RestartWorker() = 0;
    // Stops playback or recording of this view and waits until the device is closed.
    virtual void StopTransport() = 0;
    virtual bool IsRecording() const = 0;
    // The selection in frames, first to last; `selection` false when there is none.
    virtual bool GetSelection(uint64_t* first, uint64_t* last) const = 0;
    virtual uint64_t GetCursor() const = 0;
    // The display samples: one signed byte per pixel column and channel, channels interleaved.
    virtual std::vector<int8_t> GetDisplay(unsigned* channels) const = 0;
};
