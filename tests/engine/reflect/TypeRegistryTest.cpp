// Types by name: short names, full names, and short names shared by several types.
#include <gtest/gtest.h>

#include "engine/reflect/Fields.h"
#include "engine/reflect/TypeInfo.h"

namespace engine_test {
namespace {

// Checks how the registry resolves names to TypeInfo entries. MakeInfo fills in only the two
// names, so clashes can be staged without declaring real types. Nothing registered here is taken
// out again, so the invented names need to stay distinct from real ones.
engine::TypeInfo MakeInfo(const char* fullName)
{
    engine::TypeInfo ti;
    ti.fullName = fullName;
    ti.name = engine::detail::ShortName(ti.fullName);
    return ti;
}

TEST(TypeRegistryTest, AShortNameSharedByTypesMustBeGivenInFull)
{
    // Static, because Find hands back the address that was registered, and the registry outlives
    // this function.
    static const engine::TypeInfo a = MakeInfo("TestRegA.TestRegShared");
    static const engine::TypeInfo b = MakeInfo("TestRegB.TestRegShared");
    static const engine::TypeInfo c = MakeInfo("TestRegC.TestRegShared");
    engine::TypeRegistry::Register(a);
    EXPECT_EQ(engine::TypeRegistry::Find("TestRegShared"), &a);
    engine::TypeRegistry::Register(b);
    engine::TypeRegistry::Register(c);  // a third one with the same short name
    engine::TypeRegistry::Register(b);  // twice: no change
    // With several candidates the short name finds nothing, rather than the first or last one
    // registered.
    EXPECT_EQ(engine::TypeRegistry::Find("TestRegShared"), nullptr);
    EXPECT_EQ(engine::TypeRegistry::Find("TestRegA.TestRegShared"), &a);
    EXPECT_EQ(engine::TypeRegistry::Find("TestRegB.TestRegShared"), &b);
    EXPECT_EQ(engine::TypeRegistry::Find("TestRegC.TestRegShared"), &c);

    // A type of the global namespace owns its short name, whatever the order.
    static const engine::TypeInfo global = MakeInfo("TestRegShared");
    engine::TypeRegistry::Register(global);
    EXPECT_EQ(engine::TypeRegistry::Find("TestRegShared"), &global);
    static const engine::TypeInfo late = MakeInfo("TestRegD.TestRegShared");
    // Arriving after the owner, this must not make the short name ambiguous again.
    engine::TypeRegistry::Register(late);
    EXPECT_EQ(engine::TypeRegistry::Find("TestRegShared"), &global);
}

TEST(TypeRegistryTest, NamesComeFromTheCppType)
{
    EXPECT_EQ(engine::detail::DottedName(typeid(engine::Node).name()), "engine.Node");
    EXPECT_EQ(engine::detail::ShortName("Varn.Toolkit.Pooling.PooledObject"), "PooledObject");
    // The cut is at the last dot outside the angle brackets; the very last dot would leave
    // "Item>".
    EXPECT_EQ(engine::detail::ShortName("Varn.Toolkit.Box<Varn.Toolkit.Item>"), "Box<Varn.Toolkit.Item>");
    EXPECT_EQ(engine::TypeRegistry::Find("Node"), &engine::TypeOf<engine::Node>());
    EXPECT_EQ(engine::TypeRegistry::Find("engine.Node"), &engine::TypeOf<engine::Node>());
    EXPECT_EQ(engine::TypeRegistry::Find("NoSuchTypeAnywhere"), nullptr);
}

}  // namespace
}  // namespace engine_test
