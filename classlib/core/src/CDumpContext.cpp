/*
 * Turns values into text and adds it to a caller's string or, when there is none, to the debugger
 * output on Windows and stderr elsewhere. Numbers and pointers become text in Printed first. Text
 * without a sink waits in m_pending until a newline, a call of Flush or the destructor sends it
 * on, so a line built from several << calls goes out whole.
 */
#include <classlib/CDumpContext.h>
#include <classlib/CObject.h>

#include <cstdio>

#if defined(_WIN32)
#include <windows.h>
#endif

CDumpContext::CDumpContext(std::string* pSink)
    : m_pSink(pSink)
{
}

CDumpContext::~CDumpContext()
{
    Flush();
}

CDumpContext& CDumpContext::operator<<(LPCSTR lpsz)
{
    if (!lpsz)
        lpsz = "(null)";
    if (m_pSink) {
        *m_pSink += lpsz;
        return *this;
    }
    m_pending += lpsz;
    // Everything pending goes, not just the part up to the newline: "a\nb" leaves no "b" behind.
    if (m_pending.find('\n') != std::string::npos)
        Flush();
    return *this;
}

template<class T> static std::string Printed(const char* format, T value)
{
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

CDumpContext& CDumpContext::operator<<(int n)
{
    return *this << Printed("%d", n);
}
CDumpContext& CDumpContext::operator<<(UINT n)
{
    return *this << Printed("%u", n);
}
CDumpContext& CDumpContext::operator<<(long n)
{
    return *this << Printed("%ld", n);
}
CDumpContext& CDumpContext::operator<<(unsigned long n)
{
    return *this << Printed("%lu", n);
}
CDumpContext& CDumpContext::operator<<(double d)
{
    return *this << Printed("%g", d);
}
CDumpContext& CDumpContext::operator<<(const void* p)
{
    return *this << Printed("$%p", p);
}

CDumpContext& CDumpContext::operator<<(const CObject* pOb)
{
    if (!pOb)
        return *this << "NULL";
    pOb->Dump(*this);
    return *this;
}

CDumpContext& CDumpContext::operator<<(const CObject& ob)
{
    return *this << &ob;
}

void CDumpContext::Flush()
{
    if (m_pending.empty())
        return;
#if defined(_WIN32)
    OutputDebugStringA(m_pending.c_str());
#else
    std::fputs(m_pending.c_str(), stderr);
#endif
    m_pending.clear();
}
