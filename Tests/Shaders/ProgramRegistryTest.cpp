// The registry of named programs: what initAllShaders registers, first entry wins, and the
// rebuild in place after a lost context (here on the null renderer; on GL in the render tests).
#include <algorithm>

#include "ShaderTestSupport.h"
#include "VexaShaderProgram.h"

namespace {

using rendertest::LogCapture;
using shadertest::NullRendererTest;

// The order matches the build order of initAllShaders, and the restore test pairs its saved
// pointers and handles with these names by index.
const char* const kRegisteredNames[] = {"brightpass", "blurx", "blury", "default", "blur"};

TEST_F(NullRendererTest, InitAllShadersRegistersTheFiveProgramsLinked) {
    LogCapture log;
    VexaShaders::initAllShaders();
    VexaProgramRegistry& registry = VexaProgramRegistry::getInstance();
    EXPECT_EQ(registry.size(), 5u);
    for (const char* name : kRegisteredNames) {
        VexaShaderProgram* p = registry.getVexaProgram(name);
        ASSERT_NE(p, nullptr) << name;
        EXPECT_TRUE(p->isLinked()) << name;
    }
    // Looking up an unknown name gives null and does not create an entry.
    EXPECT_EQ(registry.getVexaProgram("glow"), nullptr);
    // Built in table order, each announcing itself.
    std::vector<std::string> lines = log.lines();
    // rfind with position 0 matches only at the start of a line, so log lines of other kinds are
    // left out of the comparison.
    std::vector<std::string> reloads;
    for (const std::string& l : lines)
        if (l.rfind("Reloading shader: ", 0) == 0) reloads.push_back(l);
    EXPECT_EQ(reloads, (std::vector<std::string>{"Reloading shader: bright pass", "Reloading shader: blur X",
                                                 "Reloading shader: blur Y", "Reloading shader: default",
                                                 "Reloading shader: blur generic"}));
}

TEST_F(NullRendererTest, ASecondProgramUnderANameKeepsTheFirst) {
    VexaShaders::initAllShaders();
    VexaProgramRegistry& registry = VexaProgramRegistry::getInstance();
    VexaShaderProgram* first = registry.getVexaProgram("blurx");
    // The RefPtr keeps this program alive through the drain below, which drops the reference left
    // to the autorelease pool by create. That leaves one reference, so the count checked later
    // would show 2 if the registry had kept the program.
    engine::RefPtr<VexaShaderProgram> second(VexaShaderProgram::create());
    VexaShaders::reloadShader_blurY(second.get());
    engine::AutoreleasePool::instance().drain();
    // A taken name is refused with false, even though this program was built by a different reload
    // function.
    EXPECT_FALSE(registry.addVexaProgram(second.get(), "blurx", &VexaShaders::reloadShader_blurY));
    EXPECT_EQ(registry.getVexaProgram("blurx"), first);
    EXPECT_EQ(registry.size(), 5u);
    // Turned away, so not held either.
    EXPECT_EQ(second->referenceCount(), 1u);
    // Running initAllShaders again changes nothing.
    VexaShaders::initAllShaders();
    EXPECT_EQ(registry.getVexaProgram("blurx"), first);
}

TEST_F(NullRendererTest, TheRegistryHoldsItsProgramsAlive) {
    VexaShaders::initAllShaders();
    // Without the drain, references still waiting in the pool could be counted too. The single one
    // left is the registry's own.
    engine::AutoreleasePool::instance().drain();
    for (const char* name : kRegisteredNames)
        EXPECT_EQ(VexaProgramRegistry::getInstance().getVexaProgram(name)->referenceCount(), 1u) << name;
}

TEST_F(NullRendererTest, ContextRestoreRebuildsEveryEntryInNameOrderKeepingTheObjects) {
    VexaShaders::initAllShaders();
    VexaProgramRegistry& registry = VexaProgramRegistry::getInstance();
    std::vector<VexaShaderProgram*> before;
    std::vector<engine::ProgramHandle> handlesBefore;
    for (const char* name : kRegisteredNames) {
        before.push_back(registry.getVexaProgram(name));
        handlesBefore.push_back(before.back()->getHandle());
    }
    // Capture starts after the first build, so its lines do not mix with those of the reload.
    LogCapture log;
    registry.reloadVexaPrograms();
    std::vector<std::string> lines = log.lines();
    // One heading, then two lines for each of five entries, 11 in all: the registry's line with
    // the entry name and the line of that entry's reload function. "default" appears twice because
    // both use the same word. The whole log is compared, so an extra line fails the test.
    std::vector<std::string> want = {
        "Reloading Vexa Shaders!!!",      "Reloading shader: blur",      "Reloading shader: blur generic",
        "Reloading shader: blurx",        "Reloading shader: blur X",    "Reloading shader: blury",
        "Reloading shader: blur Y",       "Reloading shader: brightpass", "Reloading shader: bright pass",
        "Reloading shader: default",      "Reloading shader: default"};
    EXPECT_EQ(lines, want);
    for (size_t i = 0; i < before.size(); ++i) {
        VexaShaderProgram* p = registry.getVexaProgram(kRegisteredNames[i]);
        // Pointers fetched before the reload must stay valid, so the rebuild happens inside the
        // same object and only the handle changes.
        EXPECT_EQ(p, before[i]) << kRegisteredNames[i];
        EXPECT_TRUE(p->isLinked()) << kRegisteredNames[i];
        // Reset, then built afresh.
        EXPECT_NE(p->getHandle(), handlesBefore[i]) << kRegisteredNames[i];
    }
}

TEST_F(NullRendererTest, AMissingFragmentFileLeavesTheProgramUnlinkedAndSaysWhich) {
    // This replaces the root chosen in SetUp, so it has to come before initAllShaders reads the
    // fragment files. The SetUp of the next test on this fixture points the root back at the
    // resources.
    engine::FileUtils::getInstance().setAssetRoot("/nonexistent-asset-root");
    LogCapture log;
    VexaShaders::initAllShaders();
    VexaShaderProgram* p = VexaProgramRegistry::getInstance().getVexaProgram("blurx");
    // A program that could not be built is still registered under its name, so callers must check
    // isLinked and not just for null.
    ASSERT_NE(p, nullptr);
    EXPECT_FALSE(p->isLinked());
    EXPECT_EQ(log.countContaining("misc/frag_blur_hor.csh"), 1u);
}

}  // namespace
