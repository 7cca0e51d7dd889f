#pragma once
// Ids of Burnwell's own strings that its plug-ins load through the resource chain.
enum BurnwellString : unsigned {
    IDS_FAMILY_DEFAULT = 213,
    IDS_FAMILY_FIXED = 229,
    IDS_STATUS_ENTRY = 1242, // %1: the name of the entry being worked on
    IDS_TEMP_WRITE_FAILED = 1301, // %1: the temporary image
    IDS_TEMP_CREATE_FAILED = 1302, // %1: the temporary image
    IDS_MISSING_BIBLIO_FILE = 10013, // %1: the file
    IDS_MISSING_ABSTRACT_FILE = 10014,
    IDS_MISSING_COPYRIGHT_FILE = 10015,
    IDS_MISSING_PUBLISHER_FILE = 10016,
    IDS_MISSING_PREPARER_FILE = 10017,
    IDS_SET_AS_DEFAULT = 10019,
    IDS_MODE_LOCKED = 10024,
    IDS_SECTOR_SIZE_LOCKED = 10025,
    IDS_PATH_TOO_LONG = 10028, // %1: the entry's name
    IDS_DATE_INVALID = 10030, // %1: the date text
    IDS_TIME_INVALID = 10031, // %1: the time text
    IDS_NO_TEMP_SPACE = 10032, // %1: the file's name
};
