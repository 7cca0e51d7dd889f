#pragma once
// The program's answer to messages that arrive while a call to Burnwell waits: the wizard keeps
// being painted and the user can still switch tasks; other input waits until the call returns, and
// timer messages are dropped.
#include <classlib/COleMessageFilter.h>

class CBusyMessageFilter : public COleMessageFilter {
public:
    BOOL OnMessagePending(const MSG* pMsg) override;
};
