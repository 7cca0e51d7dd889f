#pragma once
// The numbers of the file dialogs' panel, the preference pages and the default-application
// prompt: their templates, controls and the texts they load. Texts the editor's string table
// already names are taken from there; the three below are this folder's own.
#include "res/AudaxIds.h"

// Templates.
#define IDD_PREF_MEMORY 138
#define IDD_PREF_DEFAULTS 141
#define IDD_PREF_TOOLBARS 142
#define IDD_PREF_DISPLAY 143
#define IDD_PREF_DIRECTORIES 144
#define IDD_ASSOCIATE 192
#define IDD_OPEN_FILE "OpenFile"
#define IDD_OPEN_FILE_NT "OpenFileNT"

// The file dialogs' panel. 1119 is the place holder of the Explorer dialog's own controls.
#define IDC_FD_PLACEHOLDER 1119
#define IDC_FD_PREVIEW 1041
#define IDC_FD_RATE 1139
#define IDC_FD_SIZE 1140
#define IDC_FD_CHANNELS 1141
#define IDC_FD_DATA 1142
#define IDC_FD_DURATION 1143
#define IDC_FD_DATE 1144
// The old-style dialog's own controls, under their system ids.
#define IDC_FD_FOLDER 1088
#define IDC_FD_FILE_LIST 1120

// Resource Usage.
#define IDC_MEM_BLOCK_SIZE 1160
#define IDC_MEM_BLOCK_COUNT 1161
#define IDC_MEM_WORK_COPY 1162
#define IDC_MEM_UNDO 1163
#define IDC_MEM_MAX_ZOOM 1165
#define IDC_MEM_PREVIEW_LENGTH 1166
#define IDC_MEM_BACKGROUND 1167
#define IDC_MEM_SPIN_BLOCK_SIZE 1128
#define IDC_MEM_SPIN_BLOCK_COUNT 1129
#define IDC_MEM_SPIN_MAX_ZOOM 1130
#define IDC_MEM_SPIN_PREVIEW_LENGTH 1131

// Directories.
#define IDC_DIR_TREE 1128
#define IDC_DIR_COLLAPSE_ALL 1040

// Display.
#define IDC_DISP_MAIN_TOOLBAR 1177
#define IDC_DISP_TRANSPORT_TOOLBAR 1178
#define IDC_DISP_LEVEL_METER 1195

// Defaults.
#define IDC_GEN_CURRENT_FORMAT 1168
#define IDC_GEN_NEW_FORMAT 1169
#define IDC_GEN_RATE 1170
#define IDC_GEN_SPIN_RATE 1171
#define IDC_GEN_RATE_LIST 1172
#define IDC_GEN_8BIT 1173
#define IDC_GEN_16BIT 1174
#define IDC_GEN_MONO 1175
#define IDC_GEN_STEREO 1176

// The default-application prompt.
#define IDC_ASSOC_DONT_SHOW 1205
#define IDC_ASSOC_YES 1206
#define IDC_ASSOC_NO 1207

// Texts of this folder that the editor's string table does not hold yet.
#define IDS_MY_COMPUTER 5007
#define IDS_PREVIEW_BUTTON 61229
#define IDS_STOP_BUTTON 61230
