#pragma once
// The edit in which the layout pane's list view lets the user type an image's new name. The text
// is handed to the layout's rename on Tab, Enter or when the edit loses the focus; a refused name
// keeps the focus in the edit. Esc shows the last accepted name again. An empty edit stands for
// the image's default name.
#include <classlib/CEdit.h>

// The layout pane gives the focus to the window wParam (posted by an edit whose name was refused).
constexpr UINT UM_FOCUSEDIT = WM_USER + 16;
// The document's Undo asks the focused window first: 1034 whether it can undo, 1033 to undo.
constexpr UINT UM_EDITUNDO = WM_USER + 9;
constexpr UINT UM_EDITCANUNDO = WM_USER + 10;

class CNameEdit : public CEdit {
public:
    CNameEdit(const CString& text, int item);

    // Hands a changed text to the layout's rename; TRUE when nothing changed or the name was taken.
    BOOL Commit();
    // The name is no longer the user's to change: destroying the edit commits nothing.
    void Discard() { m_bDiscarded = TRUE; }

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    CString m_strCommitted;
    int m_nItem;
    int m_bCommitting = 0;
    int m_bRefocusing = 0;
    int m_bDiscarded = 0;

protected:
    // Back to the layout pane with this edit's item selected.
    void ReturnToPane();
};
