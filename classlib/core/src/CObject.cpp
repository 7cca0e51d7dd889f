/*
 * Supplies the root class's record and defaults: Serialize and AssertValid do nothing, Dump prints
 * class and address.
 */
#include <classlib/CArchive.h>
#include <classlib/CDumpContext.h>
#include <classlib/CObject.h>

CRuntimeClass CObject::classCObject = {"CObject", sizeof(CObject), kNoSchema, nullptr, nullptr};
static const CClassRegistration classlibRegistrationCObject(RUNTIME_CLASS(CObject));

CRuntimeClass* CObject::GetRuntimeClass() const
{
    return RUNTIME_CLASS(CObject);
}

CObject::~CObject() = default;

void CObject::Serialize(CArchive&) { }

void CObject::AssertValid() const { }

void CObject::Dump(CDumpContext& dc) const
{
    // The cast picks the const void* overload; a plain this would match const CObject* and call
    // Dump again without end.
    dc << "a " << GetRuntimeClass()->m_lpszClassName << " at " << static_cast<const void*>(this) << "\n";
}

BOOL CObject::IsKindOf(const CRuntimeClass* pClass) const
{
    return GetRuntimeClass()->IsDerivedFrom(pClass);
}
