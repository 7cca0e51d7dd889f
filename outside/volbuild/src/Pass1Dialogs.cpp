/*
 * Asks the user whether to stop or go on when a source file is missing or has changed. Pass1Prompt
 * lays out its dialog template in memory as 16-bit words, so it needs no dialog resource; DoModal
 * hands the template to MFC, and OnInitDialog joins the question and the file name. The derived
 * classes supply only the caption and the question.
 */
#include "volbuild/Pass1Dialogs.h"

#include <cstring>

namespace {

// Appends a text as the UTF-16 a dialog template holds (the texts here are ASCII).
void PutText(std::vector<WORD>& t, const char* text)
{
    for (; *text; ++text)
        t.push_back(WORD(BYTE(*text)));
    t.push_back(0);
}

// Windows expects each item of a template on a 4-byte boundary, so an odd count of words gets one
// more.
void Align(std::vector<WORD>& t)
{
    if (t.size() % 2)
        t.push_back(0);
}

void PutDword(std::vector<WORD>& t, DWORD v)
{
    t.push_back(LOWORD(v));
    t.push_back(HIWORD(v));
}

void PutItem(
    std::vector<WORD>& t, DWORD style, short x, short y, short cx, short cy, WORD id, WORD atom, const char* text)
{
    Align(t);
    PutDword(t, style | WS_CHILD | WS_VISIBLE);
    PutDword(t, 0);
    for (short v : {x, y, cx, cy})
        t.push_back(WORD(v));
    t.push_back(id);
    // 0xFFFF announces that the next word is a predefined class atom and not the first letter of a
    // class name.
    t.push_back(0xFFFF);
    t.push_back(atom);
    PutText(t, text);
    t.push_back(0); // no creation data
}

constexpr WORD kButton = 0x0080, kStatic = 0x0082;

} // namespace

Pass1Prompt::Pass1Prompt(const char* caption, const char* question)
    : m_caption(caption)
    , m_question(question)
{
    std::vector<WORD>& t = m_template;
    PutDword(t, DS_MODALFRAME | DS_SETFONT | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU);
    PutDword(t, 0);
    // Must equal the number of PutItem calls below.
    t.push_back(3); // items
    for (short v : {0, 0, 240, 74})
        t.push_back(WORD(v));
    t.push_back(0); // no menu
    t.push_back(0); // the standard dialog class
    PutText(t, caption);
    // Point size and typeface belong here only because DS_SETFONT is set.
    t.push_back(8);
    PutText(t, "MS Sans Serif");
    PutItem(t, SS_LEFT, 7, 7, 226, 40, kTextId, kStatic, "");
    // Stop is the default button and returns IDOK. Continue returns IDCANCEL, as do Escape and the
    // close box.
    PutItem(t, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 129, 53, 50, 14, IDOK, kButton, "Stop");
    PutItem(t, BS_PUSHBUTTON | WS_TABSTOP, 183, 53, 50, 14, IDCANCEL, kButton, "Continue");
}

INT_PTR Pass1Prompt::DoModal()
{
    InitModalIndirect(reinterpret_cast<LPCDLGTEMPLATE>(m_template.data()), nullptr);
    return CDialog::DoModal();
}

BOOL Pass1Prompt::OnInitDialog()
{
    CDialog::OnInitDialog();
    CString text(m_question);
    text += "\r\n\r\n";
    text += m_file;
    SetDlgItemText(kTextId, text);
    return TRUE;
}

CPass1MissingPrompt::CPass1MissingPrompt(CWnd*)
    : Pass1Prompt("Source File Missing",
        "A source file of the layout cannot be found. Stop the recording, or continue without this file "
        "and every other missing file?")
{
}

CPass1Validation::CPass1Validation(CWnd*)
    : Pass1Prompt("Source File Changed",
        "A source file has changed since it was added to the layout. Stop the recording, or continue with "
        "its new size and date, and those of every other changed file?")
{
}
