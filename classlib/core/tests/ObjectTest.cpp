// Run-time classes: derivation, creation by name, and a registry that modules join and leave.
#include <windows.h>

#include <classlib/core.h>

#include "Shapes.h"

#include <gtest/gtest.h>

namespace {

// Checks run-time class information on a small chain of classes, each declared with a more capable
// macro than its base: type information alone, then creation, then serialization with a schema
// number. The tests follow the base pointers, look classes up by name and create objects from what
// they find. One of them loads the shapes library to see its classes enter the registry and leave
// it again.
class CAnimal : public CObject {
    DECLARE_DYNAMIC(CAnimal)
};
IMPLEMENT_DYNAMIC(CAnimal, CObject)

class CDog : public CAnimal {
    DECLARE_DYNCREATE(CDog)
};
IMPLEMENT_DYNCREATE(CDog, CAnimal)

class CPuppy : public CDog {
    DECLARE_SERIAL(CPuppy)
};
IMPLEMENT_SERIAL(CPuppy, CDog, 3)

} // namespace

TEST(RuntimeClass, DescribesNameSchemaBaseAndFactory)
{
    const CRuntimeClass* puppy = RUNTIME_CLASS(CPuppy);
    EXPECT_STREQ(puppy->m_lpszClassName, "CPuppy");
    EXPECT_EQ(puppy->m_wSchema, 3u);
    EXPECT_EQ(puppy->m_nObjectSize, static_cast<int>(sizeof(CPuppy)));
    EXPECT_EQ(puppy->GetBaseClass(), RUNTIME_CLASS(CDog));
    EXPECT_EQ(RUNTIME_CLASS(CDog)->GetBaseClass(), RUNTIME_CLASS(CAnimal));
    EXPECT_EQ(RUNTIME_CLASS(CAnimal)->GetBaseClass(), RUNTIME_CLASS(CObject));
    EXPECT_EQ(RUNTIME_CLASS(CObject)->GetBaseClass(), nullptr);
    // DECLARE_DYNAMIC gives neither a schema nor a factory, so asking CAnimal for an object yields
    // null instead of an exception.
    EXPECT_EQ(RUNTIME_CLASS(CAnimal)->m_wSchema, kNoSchema);
    EXPECT_EQ(RUNTIME_CLASS(CAnimal)->CreateObject(), nullptr);

    // The caller owns the created object and deletes it through the CObject pointer.
    CObject* made = RUNTIME_CLASS(CPuppy)->CreateObject();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetRuntimeClass(), RUNTIME_CLASS(CPuppy));
    delete made;
}

TEST(RuntimeClass, IsKindOfFollowsTheBases)
{
    CDog dog;
    // Asking through a base reference shows that the answer depends on the object itself, not on
    // the declared type.
    const CObject& object = dog;
    EXPECT_TRUE(object.IsKindOf(RUNTIME_CLASS(CObject)));
    EXPECT_TRUE(object.IsKindOf(RUNTIME_CLASS(CAnimal)));
    EXPECT_TRUE(object.IsKindOf(RUNTIME_CLASS(CDog)));
    EXPECT_FALSE(object.IsKindOf(RUNTIME_CLASS(CPuppy)));
    EXPECT_FALSE(CMemFile().IsKindOf(RUNTIME_CLASS(CException)));
    EXPECT_TRUE(CMemFile().IsKindOf(RUNTIME_CLASS(CFile)));
}

TEST(RuntimeClass, RegistryFindsClassesOfThisProgramAndTheLibrary)
{
    EXPECT_EQ(CRuntimeClass::FromName("CPuppy"), RUNTIME_CLASS(CPuppy));
    EXPECT_EQ(CRuntimeClass::FromName("CObArray"), RUNTIME_CLASS(CObArray));
    EXPECT_EQ(CRuntimeClass::FromName("CObject"), RUNTIME_CLASS(CObject));
    // Names match by exact case, and an empty or null name finds nothing.
    EXPECT_EQ(CRuntimeClass::FromName("cpuppy"), nullptr);
    EXPECT_EQ(CRuntimeClass::FromName(""), nullptr);
    EXPECT_EQ(CRuntimeClass::FromName(nullptr), nullptr);
}

TEST(RuntimeClass, ModulesJoinAndLeaveTheRegistry)
{
    // The class must be unknown before the library loads, or finding it below would prove nothing.
    EXPECT_EQ(CRuntimeClass::FromName("CShapeNode"), nullptr);
    {
        ShapesLibrary shapes;
        ASSERT_TRUE(shapes.Loaded());
        CRuntimeClass* node = CRuntimeClass::FromName("CShapeNode");
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->m_wSchema, 2u);
        EXPECT_TRUE(node->IsDerivedFrom(RUNTIME_CLASS(CObject)));
        CObject* made = node->CreateObject();
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->GetRuntimeClass(), node);
        // The object has to go before the scope ends: its destructor is code of the library, which
        // shapes unloads there. The node pointer is of no use after that either.
        delete made;
    }
    EXPECT_EQ(CRuntimeClass::FromName("CShapeNode"), nullptr);
    EXPECT_EQ(CRuntimeClass::FromName("CShapeGroup"), nullptr);
}

TEST(DumpContext, ObjectsDescribeThemselves)
{
    std::string text;
    {
        CDumpContext dc(&text);
        CPuppy puppy;
        dc << &puppy << 42 << " " << static_cast<const CObject*>(nullptr);
    }
    // Searching backwards from 0 can match only at the very start, so this is a prefix test. The
    // address after the dollar sign differs from run to run and is left out.
    EXPECT_EQ(text.rfind("a CPuppy at $", 0), 0u) << text;
    EXPECT_NE(text.find("\n42 NULL"), std::string::npos) << text;
}
