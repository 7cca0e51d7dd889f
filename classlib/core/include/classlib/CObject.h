#pragma once
// The root of the class library's objects. Its five virtual operations come first in every derived
// class's table, in this order: GetRuntimeClass, the destructor, Serialize, AssertValid, Dump.
// Objects are not copyable through CObject; a derived class that wants copies says so itself.
#include <classlib/CRuntimeClass.h>
#include <classlib/Export.h>

class CArchive;
class CDumpContext;

class CLASSLIB_API CObject {
public:
    virtual CRuntimeClass* GetRuntimeClass() const;
    virtual ~CObject();
    // Writes or reads the object's own data; CObject has none.
    virtual void Serialize(CArchive& ar);
    virtual void AssertValid() const;
    virtual void Dump(CDumpContext& dc) const;

    BOOL IsKindOf(const CRuntimeClass* pClass) const;

    static CRuntimeClass classCObject;

protected:
    CObject() = default;

private:
    CObject(const CObject&) = delete;
    CObject& operator=(const CObject&) = delete;
};
