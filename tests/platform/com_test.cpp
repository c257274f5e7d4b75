/*
 * Tests COM-style activation: the sample component library is opened with dlopen, and its
 * DllRegisterServer and DllUnregisterServer entry points add or remove its class id, after which
 * CreateInstance and GetClassObject find the library through that registration. Each fixture test
 * builds a fresh TempConfig, and the tests expect no class to be registered at their start.
 * Failures are checked both as HRESULT codes and as the text CannotCreateText builds from them.
 * Guid parsing and formatting are checked on their own.
 */
#include "platform/com.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

#include "platform/config_folder.h"
#include "sample_component/sample_adder.h"
#include "temp_config.h"

using namespace pellorin::platform::com;

namespace {

class ComActivation : public ::testing::Test {
protected:
    pellorin::testing::TempConfig config_;
    // folder_ must be declared after config_, because members are initialised in declaration order
    // and folder_ is taken from config_.Root().
    const std::filesystem::path folder_ = config_.Root();

    // Loads the sample component and runs one of its exported entry points.
    static HRESULT CallEntry(const char* name) {
        // RTLD_NOW resolves every symbol at load, so a library with unresolved references fails
        // here rather than at its first call; RTLD_LOCAL keeps its symbols out of lookups by
        // libraries loaded later.
        void* library = dlopen(SAMPLE_COMPONENT_PATH, RTLD_NOW | RTLD_LOCAL);
        // A library that cannot be opened maps to CO_E_DLLNOTFOUND, the code activation also gives
        // for a missing library.
        if (library == nullptr) return CO_E_DLLNOTFOUND;
        auto entry = reinterpret_cast<PfnDllEntry>(dlsym(library, name));
        // A missing export answers E_FAIL; otherwise the entry point's own HRESULT is returned.
        return entry == nullptr ? E_FAIL : entry();
    }
};

TEST(Guid, ParsesAndFormats) {
    // Parse accepts the text with or without braces and in either case, and ToString writes braces
    // and upper-case hex digits.
    const auto g = Guid::Parse("{c574f227-a463-433f-982a-f823fce1144c}");
    ASSERT_TRUE(g);
    EXPECT_EQ(g->ToString(), "{C574F227-A463-433F-982A-F823FCE1144C}");
    EXPECT_EQ(Guid::Parse("C574F227-A463-433F-982A-F823FCE1144C"), g);
    // Each of these is malformed by its length, its dash placement, a non-hex digit or an unclosed
    // brace.
    for (const char* bad : {"", "{C574F227-A463-433F-982A-F823FCE1144}", "{C574F227A463-433F-982A-F823FCE1144CC}",
                            "{G574F227-A463-433F-982A-F823FCE1144C}", "{C574F227-A463-433F-982A-F823FCE1144C"}) {
        EXPECT_FALSE(Guid::Parse(bad)) << bad;
    }
}

TEST_F(ComActivation, RegisteredComponentIsCreatedByClassId) {
    ASSERT_EQ(CallEntry("DllRegisterServer"), S_OK);
    // The registration holds the library's absolute path, even when SAMPLE_COMPONENT_PATH is
    // relative.
    ASSERT_EQ(RegisteredServer(CLSID_SampleAdder), std::filesystem::absolute(SAMPLE_COMPONENT_PATH).string());

    ComPtr<ISampleAdder> adder;
    ASSERT_EQ(CreateInstance(CLSID_SampleAdder, IID_ISampleAdder, adder), S_OK);
    EXPECT_EQ(adder->Add(40, 2), 42);

    ComPtr<IUnknown> unknown;
    EXPECT_EQ(adder->QueryInterface(IID_IUnknown, unknown.put()), S_OK);
    EXPECT_EQ(adder->QueryInterface(IID_IClassFactory, unknown.put()), E_NOINTERFACE);
    // After the refused query the pointer is empty, so a failing QueryInterface leaves nothing in
    // the slot that put() handed out.
    EXPECT_FALSE(unknown);
}

TEST_F(ComActivation, AClassFactoryMakesNewObjectsOfItsClass) {
    ComPtr<IClassFactory> factory;
    // Before registration no factory is handed out and the out parameter stays empty.
    EXPECT_EQ(GetClassObject(CLSID_SampleAdder, factory), REGDB_E_CLASSNOTREG);
    EXPECT_FALSE(factory);
    ASSERT_EQ(CallEntry("DllRegisterServer"), S_OK);
    ASSERT_EQ(GetClassObject(CLSID_SampleAdder, factory), S_OK);
    ASSERT_EQ(CallEntry("DllUnregisterServer"), S_OK);  // the factory needs the registration no more
    ComPtr<ISampleAdder> first, second;
    // Both objects come from the factory obtained while the class was registered, after the
    // registration is gone.
    ASSERT_EQ(factory->CreateInstance(nullptr, IID_ISampleAdder, first.put()), S_OK);
    ASSERT_EQ(factory->CreateInstance(nullptr, IID_ISampleAdder, second.put()), S_OK);
    // Each CreateInstance call makes a separate object.
    EXPECT_NE(first.get(), second.get());
    EXPECT_EQ(second->Add(40, 2), 42);
}

TEST_F(ComActivation, UnregisteredOrBrokenClassesAreRefused) {
    ComPtr<ISampleAdder> adder;
    EXPECT_EQ(CreateInstance(CLSID_SampleAdder, IID_ISampleAdder, adder), REGDB_E_CLASSNOTREG);

    ASSERT_EQ(CallEntry("DllRegisterServer"), S_OK);
    ASSERT_EQ(CallEntry("DllUnregisterServer"), S_OK);
    EXPECT_EQ(CreateInstance(CLSID_SampleAdder, IID_ISampleAdder, adder), REGDB_E_CLASSNOTREG);

    ASSERT_EQ(RegisterServer(CLSID_SampleAdder, (folder_ / "missing.so").string(), "Missing"), S_OK);
    // A registration that names a missing file fails with CO_E_DLLNOTFOUND and leaves the pointer
    // empty.
    EXPECT_EQ(CreateInstance(CLSID_SampleAdder, IID_ISampleAdder, adder), CO_E_DLLNOTFOUND);
    EXPECT_FALSE(adder);
}

// The description of an object that cannot be created names the class, why
// it cannot be made and how to register its library.
TEST_F(ComActivation, AClassThatCannotBeCreatedIsDescribedWithItsRemedy) {
    const std::string missing = (folder_ / "missing.so").string();
    const std::string sample = std::filesystem::absolute(SAMPLE_COMPONENT_PATH).string();
    const Guid other = GuidFromLiteral("{00000000-0000-0000-0000-000000000002}");
    // The Guid references bind to CLSID_SampleAdder, the interface ids and other, all of which
    // outlive the loop.
    const struct {
        const char* what;
        std::function<void()> arrange;
        const Guid& clsid;
        const Guid& iid;
        std::string why;
    } cases[] = {
        {"not registered", [] {}, CLSID_SampleAdder, IID_ISampleAdder, "it is not registered in " + RegistrationFile()},
        {"library gone", [&] { RegisterServer(CLSID_SampleAdder, missing, "Missing"); }, CLSID_SampleAdder,
         IID_ISampleAdder, "the library registered for it, " + missing + ", does not exist"},
        {"no component library",
         [&] {
             // The file now exists but holds plain text, so loading fails for a reason other than
             // its absence.
             std::ofstream(missing) << "not a library";
             RegisterServer(CLSID_SampleAdder, missing, "Missing");
         },
         CLSID_SampleAdder, IID_ISampleAdder,
         "the library registered for it, " + missing + ", cannot be loaded as a component library"},
        {"another class", [&] { RegisterServer(other, sample, "Other"); }, other, IID_ISampleAdder,
         "the library registered for it, " + sample + ", does not serve it"},
        {"another interface", [] { CallEntry("DllRegisterServer"); }, CLSID_SampleAdder, IID_IClassFactory,
         "the library registered for it, " + sample + ", serves it without the interface the program needs"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts with the sample class unregistered, which undoes what the previous
        // arrange registered for it.
        ASSERT_EQ(UnregisterServer(CLSID_SampleAdder), S_OK);
        c.arrange();
        ComPtr<IUnknown> object;
        const HRESULT hr = CreateInstance(c.clsid, c.iid, object);
        ASSERT_TRUE(Failed(hr));
        // The text is the caller's name, the class id in braces, the reason chosen from the
        // HRESULT, and the remedy naming the library and pellorin_regsvr.
        EXPECT_EQ(CannotCreateText("The sample adder", c.clsid, hr, "the sample library"),
                  "The sample adder (class id " + c.clsid.ToString() + ") could not be created: " + c.why +
                      ". Register the sample library with: pellorin_regsvr LIBRARY");
    }
}

TEST_F(ComActivation, RegistrationKeepsOtherClassesAndRejectsUnsafeText) {
    const Guid other = GuidFromLiteral("{00000000-0000-0000-0000-000000000001}");
    ASSERT_EQ(RegisterServer(other, "/opt/other.so", "Other"), S_OK);
    ASSERT_EQ(CallEntry("DllRegisterServer"), S_OK);
    // The sample library's register and unregister touch only its own class id, so the entry for
    // other survives both.
    ASSERT_EQ(CallEntry("DllUnregisterServer"), S_OK);
    EXPECT_EQ(RegisteredServer(other), "/opt/other.so");
    // A path holding a newline and a tab is refused with E_INVALIDARG, and the refused call
    // registers nothing, so the sample class id stays absent.
    EXPECT_EQ(RegisterServer(other, "/opt/x.so\n{6F1C2A10-3B4D-4E5F-8A9B-0C1D2E3F4A5B}\t/evil.so", "x"), E_INVALIDARG);
    EXPECT_EQ(RegisteredServer(CLSID_SampleAdder), std::nullopt);
}

TEST_F(ComActivation, ComPtrReleasesAndWrongInterfaceIsRefused) {
    ASSERT_EQ(CallEntry("DllRegisterServer"), S_OK);
    ComPtr<IClassFactory> notServed;
    // Asking for an interface the class does not serve fails with E_NOINTERFACE and leaves the
    // pointer empty.
    EXPECT_EQ(CreateInstance(CLSID_SampleAdder, IID_IClassFactory, notServed), E_NOINTERFACE);
    EXPECT_FALSE(notServed);
}

}  // namespace
