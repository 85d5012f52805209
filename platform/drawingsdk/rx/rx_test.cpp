/*
 * Exercises the runtime layer from outside: counted pointers and checked casts, the class
 * dictionary, error texts, the module linker, property dictionaries and string conversion. Three
 * small classes form the hierarchy for the cast tests, a fake host supplies messages, and a module
 * that counts its starts and stops stands in for a real one. Services and modules are
 * process-wide, so the tests that install them also take them down again.
 */
#include <gtest/gtest.h>

#include "platform/drawingsdk/rx/rx_class.h"
#include "platform/drawingsdk/rx/rx_module.h"
#include "platform/drawingsdk/rx/rx_system_services.h"
#include "platform/drawingsdk/rx/rx_variant.h"

namespace rxtest {

class Animal : public OdRxObject {
    ODRX_DECLARE_MEMBERS(Animal);
};
class Dog : public Animal {
    ODRX_DECLARE_MEMBERS(Dog);
};
class Stone : public OdRxObject {
    ODRX_DECLARE_MEMBERS(Stone);
};
ODRX_CONS_DEFINE_MEMBERS(Animal, OdRxObject, Animal, L"", L"")
ODRX_CONS_DEFINE_MEMBERS(Dog, Animal, Dog, L"", L"")
ODRX_CONS_DEFINE_MEMBERS(Stone, OdRxObject, Stone, L"", L"")

}  // namespace rxtest
using namespace rxtest;

namespace {

// Answers code 9 with its own text and everything else with an empty string, which is how a host
// says that it has no text for a code.
class HostMessages : public OdStaticRxObject<OdRxSystemServices> {
public:
    OdString formatMessage(unsigned int code) override { return code == 9 ? L"Kein Speicher" : L""; }
};

class CountingModule : public OdRxModule {
public:
    // Static, so the counts outlive the module object and can be read after it has been unloaded.
    static inline int inits = 0, uninits = 0;
    void initApp() override { ++inits; }
    void uninitApp() override { ++uninits; }
};

}  // namespace

TEST(RxObjects, SmartPointerCountsAndChecksCasts) {
    OdSmartPtr<Dog> dog = Dog::createObject();
    EXPECT_EQ(dog->numRefs(), 1);
    {
        OdSmartPtr<Animal> animal = dog;  // up-cast
        OdRxObjectPtr plain = animal;
        // The three holders are dog, animal and plain; leaving the block releases all but dog.
        EXPECT_EQ(dog->numRefs(), 3);
        OdSmartPtr<Dog> back = plain;  // checked down-cast that succeeds
        EXPECT_EQ(back.get(), dog.get());
    }
    EXPECT_EQ(dog->numRefs(), 1);
    EXPECT_TRUE(dog->isKindOf(Animal::desc()));
    EXPECT_FALSE(dog->isKindOf(Stone::desc()));
    // cast() answers an unrelated class with null, while the pointer conversion below throws for
    // the same kind of mismatch.
    EXPECT_TRUE(Stone::cast(dog.get()).isNull());

    OdRxObjectPtr stone = Stone::createObject();
    try {
        OdSmartPtr<Animal> wrong = stone;
        FAIL() << "cast of a stone to an animal must throw";
    } catch (const OdError_NotThatKindOfClass& e) {
        EXPECT_EQ(e.code(), eNotThatKindOfClass);
        // The text must name the class of the object that was refused, so that a failed cast can
        // be traced.
        EXPECT_NE(e.description().str().find(L"Stone"), std::wstring::npos);
    }
}

TEST(RxObjects, ClassDictionaryCreatesAndRegistersClasses) {
    OdRxClassPtr dogClass = odrxClassDictionary()->getAt(L"Dog");
    ASSERT_FALSE(dogClass.isNull());
    EXPECT_EQ(dogClass->myParent(), Animal::desc());
    EXPECT_TRUE(dogClass->create()->isKindOf(Dog::desc()));

    OdRxClass* custom = newOdRxClass(L"CustomThing", Animal::desc());
    // A class made at run time without a constructor function can be looked up and inherited from,
    // but create() gives null.
    EXPECT_TRUE(custom->create().isNull());
    // A name can be registered once; the second attempt throws and leaves the first class in place
    // for the delete that follows.
    EXPECT_THROW(newOdRxClass(L"CustomThing", Animal::desc()), OdError);
    deleteOdRxClass(custom);
    EXPECT_FALSE(odrxClassDictionary()->has(L"CustomThing"));
}

TEST(RxErrors, DescriptionsComeFromTheHostTableWhenStarted) {
    // Nothing is installed at this point, so these texts come from the kernel itself; the test
    // relies on no earlier test leaving services behind.
    EXPECT_EQ(OdError(eOutOfMemory).description(), L"Out of memory");
    EXPECT_EQ(OdError(eCantOpenFile, L"/tmp/x.dwg").description(), L"Can't open file: /tmp/x.dwg");
    EXPECT_EQ(OdError(OdString(L"The file is encrypted")).description(), L"The file is encrypted");
    HostMessages host;
    odInitialize(&host);
    EXPECT_EQ(OdError(eOutOfMemory).description(), L"Kein Speicher");
    EXPECT_EQ(OdError(eNoFileName).description(), L"No filename");  // host has no text: kernel's own
    // host is a local object and the kernel does not count references to it, so it must be
    // uninstalled before it goes out of scope.
    odUninitialize();
    EXPECT_EQ(odSystemServices(), nullptr);
}

TEST(RxModules, LinkerLoadsRegisteredModulesAndHonoursTheMissingSwitch) {
    OdRxDynamicLinker* linker = odrxDynamicLinker();
    // Registering stores a factory under the name; the module is created and initialised at the
    // first load.
    linker->registerModule(L"TestPlot.txv", [] { return OdRxObjectImpl<CountingModule, OdRxModule>::createObject(); });
    OdRxModulePtr a = linker->loadModule(L"TestPlot.txv", false);
    // Neither the extension nor the case matters to loadApp: it finds the module already loaded,
    // so inits stays at 1.
    OdRxModulePtr b = linker->loadApp(L"testplot", false);
    EXPECT_EQ(a.get(), b.get());
    EXPECT_EQ(CountingModule::inits, 1);
    EXPECT_TRUE(linker->unloadModule(L"TestPlot.txv"));
    EXPECT_EQ(CountingModule::uninits, 1);
    EXPECT_FALSE(linker->unloadModule(L"TestPlot.txv"));

    // The switch makes a registered module behave as if it were not there. With true as second
    // argument loading then answers null; with false it throws an error that names the module.
    linker->setModuleMissing(L"TestPlot.txv", true);
    EXPECT_TRUE(linker->loadModule(L"TestPlot.txv", true).isNull());
    try {
        linker->loadApp(L"TestPlot", false);
        FAIL();
    } catch (const OdError& e) {
        EXPECT_NE(e.description().str().find(L"TestPlot"), std::wstring::npos);
    }
    linker->setModuleMissing(L"TestPlot.txv", false);
    EXPECT_FALSE(linker->loadModule(L"TestPlot.txv").isNull());
    linker->unloadAll();
    EXPECT_TRUE(linker->getModule(L"TestPlot.txv").isNull());
}

TEST(RxProperties, DictionaryKeepsTypedValuesInOrder) {
    OdRxDictionaryPtr props = odrxCreateRxDictionary();
    props->putAt(L"DwfPath", OdRxVariantValue::createObject(OdString(L"/tmp/a.dwf")));
    props->putAt(L"PreserveColorIndices", OdRxVariantValue::createObject(false));
    props->putAt(L"DwgPalette", OdRxVariantValue::createObject(int64_t{0x1234}));
    OdRxVariantValuePtr palette = props->getAt(L"DwgPalette");
    EXPECT_EQ(palette->value().getInt64(), 0x1234);
    // Numbers are not turned into text: reading an integer as a string throws.
    EXPECT_THROW(palette->value().getString(), OdError);
    std::vector<std::wstring> keys;
    for (auto it = props->newIterator(); !it->done(); it->next()) keys.push_back(it->getKey().str());
    // The keys come back in the order they were put; sorted, DwgPalette would be second.
    EXPECT_EQ(keys, (std::vector<std::wstring>{L"DwfPath", L"PreserveColorIndices", L"DwgPalette"}));
    EXPECT_TRUE(props->getAt(L"Nothing").isNull());
}

TEST(RxStrings, Utf8RoundTripAndCaseInsensitiveCompare) {
    OdString s = OdString::fromUtf8("图层 Ä 😀");
    // Two Chinese characters, a space, Ä, a space and the emoji make 6, which counts the emoji as
    // one place and so needs a 32-bit wchar_t.
    EXPECT_EQ(s.getLength(), 6);
    EXPECT_EQ(s.toUtf8(), "图层 Ä 😀");
    // The literal is split because a is a hex digit and would otherwise be read as part of the
    // \xff escape.
    EXPECT_EQ(OdString::fromUtf8("\xff"
                                 "a")
                  .str(),
              L"\xFFFD"
              L"a");
    EXPECT_EQ(OdString(L"Layer1").iCompare(L"LAYER1"), 0);
    EXPECT_LT(OdString(L"A").iCompare(L"b"), 0);
}
