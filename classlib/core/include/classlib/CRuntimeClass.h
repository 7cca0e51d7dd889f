#pragma once
// The run-time description of a class: its name, schema, base and factory. Every class that carries
// one is entered, when its module loads, in one process-wide registry by name, and leaves it when
// its module unloads; archives find the classes they load there.
#include <classlib/Export.h>
#include <classlib/Types.h>

class CObject;
class CArchive;

// Schema of a class that has no stored form.
constexpr UINT kNoSchema = 0xFFFF;

struct CLASSLIB_API CRuntimeClass {
    LPCSTR m_lpszClassName;
    int m_nObjectSize;
    UINT m_wSchema; // kNoSchema for classes that are not serializable
    CObject* (*m_pfnCreateObject)(); // null for classes that cannot be made by name
    CRuntimeClass* (*m_pfnGetBaseClass)(); // null for CObject only

    CRuntimeClass* GetBaseClass() const { return m_pfnGetBaseClass ? m_pfnGetBaseClass() : nullptr; }
    // A new object of the class, or null when the class has no factory.
    CObject* CreateObject() const;
    BOOL IsDerivedFrom(const CRuntimeClass* pBaseClass) const;

    // The class tag's body in an archive: WORD schema, WORD name length, the name.
    void Store(CArchive& ar) const;
    // Reads that body and finds the class by name; null when no loaded module offers it.
    static CRuntimeClass* Load(CArchive& ar, UINT* pwSchemaNum);

    // The registered class of that exact name; the one registered last wins.
    static CRuntimeClass* FromName(LPCSTR lpszClassName);
};

// Joins a class to the registry for as long as this object lives (the life of its module).
class CLASSLIB_API CClassRegistration {
public:
    explicit CClassRegistration(CRuntimeClass* pClass);
    ~CClassRegistration();
    CClassRegistration(const CClassRegistration&) = delete;
    CClassRegistration& operator=(const CClassRegistration&) = delete;

private:
    CRuntimeClass* m_pClass;
};

#define RUNTIME_CLASS(class_name) (&class_name::class##class_name)

#define DECLARE_DYNAMIC(class_name)                                                                                    \
protected:                                                                                                             \
    static CRuntimeClass* _GetBaseClass();                                                                             \
                                                                                                                       \
public:                                                                                                                \
    static CRuntimeClass class##class_name;                                                                            \
    CRuntimeClass* GetRuntimeClass() const override;

#define DECLARE_DYNCREATE(class_name)                                                                                  \
    DECLARE_DYNAMIC(class_name)                                                                                        \
    static CObject* CreateObject();

// Reading a pointer of the class from an archive checks the class of what is read.
#define DECLARE_SERIAL(class_name)                                                                                     \
    DECLARE_DYNCREATE(class_name)                                                                                      \
    friend CArchive& operator>>(CArchive& ar, class_name*& pOb)                                                        \
    {                                                                                                                  \
        pOb = static_cast<class_name*>(ar.ReadObject(RUNTIME_CLASS(class_name)));                                      \
        return ar;                                                                                                     \
    }

#define CLASSLIB_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, schema, factory)                                  \
    CRuntimeClass* class_name::_GetBaseClass()                                                                         \
    {                                                                                                                  \
        return RUNTIME_CLASS(base_class_name);                                                                         \
    }                                                                                                                  \
    CRuntimeClass class_name::class##class_name                                                                        \
        = {#class_name, sizeof(class_name), schema, factory, &class_name::_GetBaseClass};                              \
    CRuntimeClass* class_name::GetRuntimeClass() const                                                                 \
    {                                                                                                                  \
        return RUNTIME_CLASS(class_name);                                                                              \
    }                                                                                                                  \
    static const CClassRegistration classlibRegistration##class_name(RUNTIME_CLASS(class_name));

#define IMPLEMENT_DYNAMIC(class_name, base_class_name)                                                                 \
    CLASSLIB_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, kNoSchema, nullptr)

#define IMPLEMENT_DYNCREATE(class_name, base_class_name)                                                               \
    CObject* class_name::CreateObject()                                                                                \
    {                                                                                                                  \
        return new class_name;                                                                                         \
    }                                                                                                                  \
    CLASSLIB_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, kNoSchema, &class_name::CreateObject)

#define IMPLEMENT_SERIAL(class_name, base_class_name, wSchema)                                                         \
    CObject* class_name::CreateObject()                                                                                \
    {                                                                                                                  \
        return new class_name;                                                                                         \
    }                                                                                                                  \
    CLASSLIB_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, wSchema, &class_name::CreateObject)
