/*
 * Keeps one process-wide list of runtime classes and uses it to find a class by name, also when an
 * archive names it. A CClassRegistration enters its class on construction and takes it out on
 * destruction, so FromName finds a class only while a registration of it lives. Both take the
 * registry's lock, as FromName does. Store and Load must keep the same layout: schema, name
 * length, then the name without a terminator.
 */
#include <classlib/CArchive.h>
#include <classlib/CRuntimeClass.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

namespace {

// Every class of every loaded module, in the order the modules registered them. Made once and never
// destroyed, so that modules unloading at any time during exit can still leave it.
struct Registry {
    std::mutex lock;
    std::vector<CRuntimeClass*> classes;
};

Registry& TheRegistry()
{
    static Registry* registry = new Registry;
    return *registry;
}

} // namespace

CClassRegistration::CClassRegistration(CRuntimeClass* pClass)
    : m_pClass(pClass)
{
    Registry& r = TheRegistry();
    std::lock_guard<std::mutex> guard(r.lock);
    r.classes.push_back(pClass);
}

CClassRegistration::~CClassRegistration()
{
    Registry& r = TheRegistry();
    std::lock_guard<std::mutex> guard(r.lock);
    const auto it = std::find(r.classes.rbegin(), r.classes.rend(), m_pClass);
    // A reverse iterator's base() points one element past its own, so it is advanced first to
    // erase the element found.
    if (it != r.classes.rend())
        r.classes.erase(std::next(it).base());
}

CRuntimeClass* CRuntimeClass::FromName(LPCSTR lpszClassName)
{
    if (!lpszClassName)
        return nullptr;
    Registry& r = TheRegistry();
    std::lock_guard<std::mutex> guard(r.lock);
    // Newest first: of two classes with one name, the later registered one is found until it
    // leaves.
    for (auto it = r.classes.rbegin(); it != r.classes.rend(); ++it) {
        if (std::strcmp((*it)->m_lpszClassName, lpszClassName) == 0)
            return *it;
    }
    return nullptr;
}

CObject* CRuntimeClass::CreateObject() const
{
    return m_pfnCreateObject ? m_pfnCreateObject() : nullptr;
}

BOOL CRuntimeClass::IsDerivedFrom(const CRuntimeClass* pBaseClass) const
{
    // The walk starts at the class itself, so a class counts as derived from itself. Descriptors
    // are compared by address, not by name.
    for (const CRuntimeClass* p = this; p; p = p->GetBaseClass()) {
        if (p == pBaseClass)
            return TRUE;
    }
    return FALSE;
}

// Longest class name an archive may name; longer ones are refused unread.
constexpr WORD kMaxClassName = 64;

void CRuntimeClass::Store(CArchive& ar) const
{
    const size_t n = std::strlen(m_lpszClassName);
    // Checked before anything is written, so a refused name leaves no half header in the archive.
    if (n > kMaxClassName)
        AfxThrowArchiveException(CArchiveException::badClass);
    ar << static_cast<WORD>(m_wSchema) << static_cast<WORD>(n);
    ar.Write(m_lpszClassName, static_cast<UINT>(n));
}

CRuntimeClass* CRuntimeClass::Load(CArchive& ar, UINT* pwSchemaNum)
{
    WORD schema = 0;
    WORD length = 0;
    ar >> schema >> length;
    if (length == 0 || length > kMaxClassName)
        return nullptr;
    char name[kMaxClassName + 1] = {};
    ar.ReadExact(name, length);
    // FromName compares up to the first NUL, so a name with one inside could match a shorter class
    // name.
    if (std::memchr(name, '\0', length))
        return nullptr;
    // Set before the lookup, so the caller learns the schema even when the class is unknown.
    if (pwSchemaNum)
        *pwSchemaNum = schema;
    return FromName(name);
}
