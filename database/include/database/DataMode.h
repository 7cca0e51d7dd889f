#pragma once
// The enumerations a layout shares with the file-system plug-in and the host.

// A file's sector mode.
enum DataMode {
    DM_NONE = 0, // directories
    DM_MODE1 = 1, // 2048 bytes of user data a sector
    DM_XA_FORM1 = 2, // 2056-byte units in images and padding (subheader kept)
    DM_XA_FORM2 = 3, // 2332-byte padding unit
    DM_XA_MIXED = 4, // a track holding both XA forms
    DM_GLOBAL = 5, // the record follows the process-wide data mode
};

// How a file reaches the disc. 0 is stored for records never planned.
enum eCopyType : int {
    CT_COPY_FIRST = 1,
    CT_DIRECT = 2,
    CT_EMPTY = 3,
    CT_UNSET = 4,
    CT_REAL_TIME = 5,
};

// The planner's verdict on a file.
enum eThroughputCalc {
    TC_OK = 0,
    TC_TRACK_BREAK = 1,
    TC_NO_RATE = 2,
    TC_COPY_TO_TEMP = 3,
    TC_DEFER = 4,
    TC_NO_FIT = 5,
};
