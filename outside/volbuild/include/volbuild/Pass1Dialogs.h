#pragma once
// The two questions the first planning pass may ask on the worker thread: a source that is
// missing, and a source that changed since it was added. IDOK ("Stop") stops the generation; the
// other button ("Continue") goes on, for this file and every later one. Both are modal, made
// without a parent, from templates of their own in memory.
#include <classlib/CDialog.h>

#include <vector>

class Pass1Prompt : public CDialog {
public:
    // The file the question is about (shown in the dialog).
    void SetFileName(const CString& name) { m_file = name; }
    INT_PTR DoModal() override;
    BOOL OnInitDialog() override;

    static constexpr int kTextId = 1000;

protected:
    Pass1Prompt(const char* caption, const char* question);

private:
    const char* m_caption;
    const char* m_question;
    CString m_file;
    std::vector<WORD> m_template;
};

class CPass1MissingPrompt : public Pass1Prompt {
public:
    explicit CPass1MissingPrompt(CWnd* parent = nullptr);
};

class CPass1Validation : public Pass1Prompt {
public:
    explicit CPass1Validation(CWnd* parent = nullptr);
};
