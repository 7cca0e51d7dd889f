#pragma once
// What an image source needs of the program around it, so that sources run without windows: the
// display kind, messages, the status-area progress, the tool bar's combo box, the thumbnail option
// and the program's strings. The main frame implements it; tests give a recording one.
#include <classlib/CString.h>
#include <windows.h>

#include <memory>

// The status-area progress of one long operation; ends when deleted.
class CSourceProgress {
public:
    virtual ~CSourceProgress() = default;
    virtual int BlockCount() const = 0;
    virtual void Advance(int position, int range) = 0;
};

// The tool bar's combo box that lists descriptions or series (it sorts what it is given).
class CSourceCombo {
public:
    virtual ~CSourceCombo() = default;
    virtual void Reset() = 0;
    virtual int AddString(const CString& text, DWORD_PTR data) = 0; // -1 when adding fails
    virtual int GetCount() const = 0;
    virtual DWORD_PTR GetItemData(int index) const = 0;
    virtual CString GetText(int index) const = 0;
    virtual void Select(int index) = 0;
    virtual void Show(BOOL show) = 0;
};

class CSourceHost {
public:
    virtual ~CSourceHost() = default;
    // The program's halftone palette exists: pictures are made at 8 bits.
    virtual BOOL IsPaletteDisplay() const = 0;
    // Message box of a string of the program's table, with an icon (MB_ICONSTOP ...).
    virtual void ShowMessage(UINT stringId, UINT icon) = 0;
    // A message box of a text of its own.
    virtual void ShowText(const CString& text) = 0;
    virtual std::unique_ptr<CSourceProgress> StartProgress(const CString& text) = 0;
    virtual CSourceCombo* SourceCombo() = 0; // null when there is none
    virtual int ThumbnailSizeOption() const = 0; // 3 asks for large Photo CD thumbnails
    virtual CString LoadString(UINT id) const = 0;
};

// Strings of the program's table that the sources use.
enum SourceString : UINT {
    IDS_PCD_DISC_ERROR = 20, // "An error occurred accessing the PhotoCD disc's images."
    IDS_KODAK_PHOTOCD = 21,
    IDS_PCD_OVERVIEW_ERROR = 22, // "An error occurred accessing the PhotoCD overview file."
    IDS_CATALOG_DISC = 23, // "Marny Professional Photos"
    IDS_PCD_FILE = 25,
    IDS_PCD_IMAGE_ERROR = 30, // "An error occured accessing the PhotoCD image file"
    IDS_CATALOG_DISC_LONG = 38, // "Marny Pro Photos CD"
    IDS_READING = 63, // "Reading "
    IDS_STOCK_LIBRARY = 67, // "Stock Photo Library Database"
};
