#pragma once
// Where objects describe themselves for diagnosis (CObject::Dump): into a string the caller owns,
// or, without one, to the debugger's output.
#include <classlib/Export.h>
#include <classlib/Types.h>
#include <string>

class CObject;

class CLASSLIB_API CDumpContext {
public:
    // With a sink, text is appended to it; without one it goes to the debugger line by line.
    explicit CDumpContext(std::string* pSink = nullptr);
    ~CDumpContext();
    CDumpContext(const CDumpContext&) = delete;
    CDumpContext& operator=(const CDumpContext&) = delete;

    CDumpContext& operator<<(LPCSTR lpsz);
    CDumpContext& operator<<(const std::string& text) { return *this << text.c_str(); }
    CDumpContext& operator<<(int n);
    CDumpContext& operator<<(UINT n);
    CDumpContext& operator<<(long n);
    CDumpContext& operator<<(unsigned long n);
    CDumpContext& operator<<(double d);
    CDumpContext& operator<<(const void* p);
    CDumpContext& operator<<(const CObject* pOb);
    CDumpContext& operator<<(const CObject& ob);
    void Flush();

private:
    std::string* m_pSink;
    std::string m_pending;
};
