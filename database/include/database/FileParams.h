#pragma once
// The record through which the host and the plug-in describe an entry to add or update. It crosses
// into the host, so its layout is fixed.
#include <classlib/CString.h>

#include <cstdint>

struct FileParams {
    int32_t familyID = 0; // family of a file
    int32_t size = 0; // bytes
    int32_t time = 0; // seconds since 1970
    int32_t lbn = 0; // logical block number
    BOOL alreadyOnFSys = FALSE; // already on the disc (imported from an earlier session)
    BOOL onRemovableMedia = FALSE; // source on removable media
    CString name;
    CString sourcePath; // source of a file; for DNode::AddItem the layout path
    CString volumeLabel; // label of the source volume
    BYTE attributes = 0; // DOS attributes (bit 1 hidden)
    BYTE reserved[3] = {};
    int32_t embeddedSubheaders = 0; // the source already carries 8-byte block subheaders
    int32_t dataMode = 0; // DataMode
    int32_t spare = 0; // carried along, never stored
};
