#pragma once
// Ids of the plug-in's own strings (res/joliet.rc).
enum JolietString : unsigned {
    IDS_README_NAME = 12001, // the primary volume's one file, without its version
    IDS_README_TEXT = 12002, // that file's text: one sector at most
    IDS_SHEET_CAPTION = 12003,
    IDS_FILE_SYSTEM_NAME = 12006,
};
