#pragma once
// The driver back end: every primitive is one request packet to the optical-drive driver. The
// driver handle, the instance count, the drive lists and (on NT) the devices and the table from
// letters to devices are process-wide, shared by every drive object of the process, unlocked: one
// user-interface thread uses them. cWin95cd opens the Windows 95 driver, cWinNTcd the NT devices;
// on NT one drive object at a time is supported (a second one reports IsAvailable FALSE).
#include "cdrom/extCdrom_cl.h"

// The family's result for a driver status: 0, or 0x8000 | DOS device-driver error code.
int MapDriverStatus(uint32_t status);

class cWin32cd : public extCdrom_cl {
    DECLARE_DYNAMIC(cWin32cd)
public:
    cWin32cd();

    BOOL IsDriverDrive() override;
    int CanReadAudio() override;
    int CanReadMode2() override;
    int GetCapabilities(uint16_t* caps) override;
    int GetMediaStatus(uint16_t* status, int* audio) override;
    int Reserved30() override;
    int CanReadMultiSession() override;
    int SetReadBufferSize(uint16_t bytes) override;
    void ResetReadBufferSize() override;

    int DrvGetDriveCount(uint16_t* count) override;
    int DrvGetDriveList(uint8_t* list26) override;
    int DrvGetScsiAddress(uint8_t* adapter, uint8_t* target, uint8_t* lun) override;
    int DrvGetFeatureFlags(uint16_t* flags) override;
    int DrvReadSectors(int lba, int count, void* buffer, uint8_t addressMode, uint8_t raw) override;
    int DrvPlayAudio(int start, int length, uint8_t addressMode) override;
    int DrvStopAudio() override;
    int DrvResumeAudio() override;
    int DrvGetHeadLocation(uint8_t addressMode, int* position) override;
    int DrvGetChannelInfo(uint8_t* input0, uint8_t* volume0, uint8_t* input1, uint8_t* volume1) override;
    int DrvGetDeviceStatus(uint32_t* status) override;
    int DrvGetMediaChanged(uint8_t* answer) override;
    int DrvGetDiscInfo(uint8_t* first, uint8_t* last, uint32_t* leadOut) override;
    int DrvGetTrackInfo(uint8_t track, uint32_t* start, uint8_t* control) override;
    int DrvGetQChannel(uint8_t* control, uint8_t* track, uint8_t* index, uint8_t* min, uint8_t* sec, uint8_t* frame,
        uint8_t* absMin, uint8_t* absSec, uint8_t* absFrame) override;
    int DrvGetAudioStatus(uint16_t* status, int* start, int* end) override;
    int DrvEject() override;
    int DrvLockDoor(uint8_t lock) override;
    int DrvSetChannelInfo(uint8_t input0, uint8_t volume0, uint8_t input1, uint8_t volume1) override;
    BOOL DrvIsAudioPlaying() override;
    int DrvRequest83(int a, int b, int c) override;
    int DrvGetSessionInfo(uint8_t session, cdSessionInfo* info, uint32_t* flags) override;
    int DrvRequest86() override;
    int DrvGetUnitStatus() override;
    BOOL DrvRequest88(uint16_t drive) override;

    virtual int GetUnitStatus();
    virtual int GetOtherDriveCount(uint16_t* count);
    virtual int GetOtherDriveList(uint8_t* list26);
    virtual BOOL QueryDriverDrive(uint16_t letterIndex);
    virtual int GetDriverDriveCount(uint16_t* count);
    virtual int GetDriverDriveList(uint8_t* list26);
    virtual int GetInfoWord110(int* value);
    virtual int GetInfoDword112(int* value);
    virtual int GetChangeFlags(int* flags);
    virtual int LockDrive(BOOL lock);
    virtual void RefreshVolume();
    // Whether a request succeeded, by the call's own flag or by the packet's status.
    virtual BOOL CheckDriverResult(BOOL ok, uint32_t status) = 0;

    int m_codeSet = 0; // 0 Windows 95 request codes, 1 NT request codes
    int m_isDriverDrive = 0;

protected:
    // Sends one packet of `size` bytes for request r; 0 or the family's result code.
    int Send(uint8_t r, void* packet, uint32_t size);
    template<class P> int Send(uint8_t r, P& packet) { return Send(r, &packet, sizeof packet); }
    // The drive information of drive number `drive` (a letter index or a CD ordinal).
    int QueryDriveInfo(uint32_t drive, void* info360);
    // The driver's drive number of a letter: its index (Windows 95) or its CD ordinal (NT).
    uint32_t DriveNumberOfLetter(uint16_t letterIndex) const;
    // Fills either drive list once, with the CD-ROM letters the driver serves or does not serve.
    void BuildList(bool served);
    // After SelectDrive: remembers the letter and asks the driver about the chosen drive.
    int FinishSelect(int selected, uint16_t n);

    uint16_t m_letterIndex = 0xFFFF; // the selected drive's letter, beside m_drive
};

class cWin95cd : public cWin32cd {
    DECLARE_DYNAMIC(cWin95cd)
public:
    cWin95cd();
    ~cWin95cd() override;

    BOOL IsAvailable() override;
    int SelectDrive(uint16_t n) override;
    int ReleaseDrive() override;
    BOOL CheckDriverResult(BOOL ok, uint32_t status) override;
};

class cWinNTcd : public cWin32cd {
    DECLARE_DYNAMIC(cWinNTcd)
public:
    cWinNTcd();
    ~cWinNTcd() override;

    BOOL IsAvailable() override;
    int SelectDrive(uint16_t n) override;
    int ReleaseDrive() override;
    BOOL CheckDriverResult(BOOL ok, uint32_t status) override;

    uint8_t m_deviceCount = 0;
};
