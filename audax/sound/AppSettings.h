#pragma once
// The editor's settings record: defaults at construction, read from the current user's registry at
// start, edited in place by the preference pages, written back at exit. Its key also holds the list
// of temporary files, so that files a crashed run left behind go at the next start.
#include "sound/ClassLibrary.h"
#include "sound/TempFileList.h"

#include <cstdint>

// Under HKEY_CURRENT_USER.
inline constexpr const char* kSettingsKey = "Software\\Veltrix\\Sonara";

// The ranges a stored value must lie in; outside them it takes its default. The block size must
// also be a multiple of 8, so that it holds whole frames of every editable format.
struct SettingRanges {
    static constexpr uint32_t kMinBlockSize = 32 * 1024, kMaxBlockSize = 1024 * 1024;
    static constexpr uint32_t kMinBlocks = 2, kMaxBlocks = 100;
    static constexpr uint16_t kMinPreview = 1, kMaxPreview = 999;
    static constexpr uint32_t kMinZoom = 1, kMaxZoom = 16384;
};

class CAppSettings {
public:
    // `key` is the settings key under HKEY_CURRENT_USER; tests give one of their own.
    explicit CAppSettings(const char* key = kSettingsKey);

    void Load();
    // Writes every field, unless m_bSaveOnExit was cleared. Registry errors are ignored.
    void Save() const;
    // The "/UNREGSERVER" removal: the editor's file type, ".wav" when it points to the editor, and
    // the whole settings key. Clears m_bSaveOnExit.
    void Unregister();
    void CleanTempFiles() const { m_tempFiles.Clean(); }
    void RemoveTempFile(const char* path) const { m_tempFiles.Remove(path); }
    const CTempFileList& GetTempFiles() const { return m_tempFiles; }

    BOOL GetBackgroundProcessing() const { return m_bBackgroundProcessing; }
    BOOL GetEnableWorkCopy() const { return m_bEnableWorkCopy; }
    BOOL GetEnableUndo() const { return m_bEnableUndo; }
    uint16_t GetSamplingRate() const { return m_nSamplingRate; }
    uint16_t GetNumberOfChannels() const { return m_nNumberOfChannels; }
    uint16_t GetBytesPerSample() const { return m_nBytesPerSample; }
    uint16_t GetWaveFormat() const { return m_nWaveFormat; }
    uint32_t GetBlockSize() const { return m_nBlockSize; }
    uint32_t GetNumberOfBlocks() const { return m_nNumberOfBlocks; }
    uint16_t GetPreviewLength() const { return m_nPreviewLength; }
    uint32_t GetMaxZoomOnOpen() const { return m_nMaxZoomOnOpen; }
    BOOL GetShowMainToolbar() const { return m_bShowMainToolbar; }
    BOOL GetShowTransportToolbar() const { return m_bShowTransportToolbar; }
    BOOL GetShowLevelMeter() const { return m_bShowLevelMeter; }
    // Always ends with a backslash once loaded.
    CString GetWorkingDirectory() const { return m_strWorkingDirectory; }
    BOOL GetSaveOnExit() const { return m_bSaveOnExit; }

    // The preference pages write these fields directly.
    BOOL m_bBackgroundProcessing;
    BOOL m_bEnableWorkCopy;
    BOOL m_bEnableUndo;
    uint16_t m_nSamplingRate;
    uint16_t m_nNumberOfChannels;
    uint16_t m_nBytesPerSample;
    uint16_t m_nWaveFormat;
    uint32_t m_nBlockSize;
    uint32_t m_nNumberOfBlocks;
    uint16_t m_nPreviewLength;
    uint32_t m_nMaxZoomOnOpen;
    BOOL m_bShowMainToolbar;
    BOOL m_bShowTransportToolbar;
    BOOL m_bShowLevelMeter;
    CString m_strWorkingDirectory;
    BOOL m_bSaveOnExit;

private:
    void LoadPerformance();
    void LoadDefaults();
    void LoadDisplay();
    void LoadDirectories();

    std::string m_key;
    CTempFileList m_tempFiles;
};
