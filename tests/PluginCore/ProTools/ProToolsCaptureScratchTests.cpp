#include "PluginCore/ProTools/ProToolsCaptureScratch.h"
#include "PluginCore/ProTools/ProToolsCaptureStop.h"
#include "support/SimulatedWorkspace.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <regex>

using namespace qel;
using qel::test::SimulatedWorkspace;
using qel::test::TempDir;
namespace fs = std::filesystem;

namespace {

constexpr const char* notASession = "Wähle die PTX-Datei einer separaten Testsession ohne Audiomedien.";

// The "QEL AAX " folders below the temporary folder.
std::vector<fs::path> scratchFolders(const fs::path& temporary) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(temporary))
        if (entry.path().filename().string().starts_with("QEL AAX "))
            found.push_back(entry.path());
    return found;
}

// The simulated workspace, whose open requests may be refused.
class OpeningWorkspace final : public platform::Workspace {
public:
    std::vector<platform::RunningApp> running(std::optional<std::string_view> bundleID) const override {
        return inner.running(bundleID);
    }
    std::optional<platform::Pid> frontmost() const override { return inner.frontmost(); }
    Subscription observe(Observer observer) override { return inner.observe(std::move(observer)); }
    bool activate(platform::Pid pid) override { return inner.activate(pid); }
    bool yieldActivation(platform::Pid pid) override { return inner.yieldActivation(pid); }
    bool terminate(platform::Pid pid) override { return inner.terminate(pid); }
    void launch(std::string path, platform::LaunchOptions options, LaunchCompletion completion) override {
        inner.launch(std::move(path), std::move(options), std::move(completion));
    }
    bool open(std::vector<std::string> files, std::optional<std::string> appBundle) override {
        return openSucceeds && inner.open(std::move(files), std::move(appBundle));
    }
    platform::OwnApp& self() override { return inner.self(); }

    SimulatedWorkspace inner;
    bool openSucceeds = true;
    const auto& opened() const { return inner.opened; }
};

struct ProToolsCaptureScratchTest : ::testing::Test {
    TempDir sources;
    TempDir temporary;
    OpeningWorkspace workspace;

    ProToolsCaptureScratch prepare(const fs::path& source) {
        return ProToolsCaptureScratch::prepare(source, workspace, temporary.path());
    }
    std::string refusal(const fs::path& source) {
        try {
            prepare(source);
        } catch (const ProToolsCaptureStop& stop) {
            return stop.what();
        }
        return "accepted";
    }
};

} // namespace

TEST_F(ProToolsCaptureScratchTest, OnlyARegularFileWithThePtxExtensionInAnyCaseIsAccepted) {
    fs::create_directories(sources / "Bundle.ptx");
    struct Case {
        std::string file;
        bool makeFile;
        std::string expected;
    };
    const std::vector<Case> cases{
        {"Test.PTX", true, "accepted"}, {"Test.Ptx", true, "accepted"},     {"Test.ptf", true, notASession},
        {"Test", true, notASession},    {"Bundle.ptx", false, notASession},
    };
    for (const auto& c : cases) {
        const fs::path source = sources / c.file;
        if (c.makeFile)
            sources.write(c.file, "session");
        EXPECT_EQ(refusal(source), c.expected) << c.file;
    }
    // Only the two accepted ones left a copy behind, and nothing was opened for the others.
    EXPECT_EQ(scratchFolders(temporary.path()).size(), 2u);
    EXPECT_EQ(workspace.opened().size(), 2u);
}

TEST_F(ProToolsCaptureScratchTest, EachPreparationMakesItsOwnPrivateCopyAndOpensIt) {
    const fs::path source = sources.write("Capture Session.ptx", "the test session");
    const ProToolsCaptureScratch first = prepare(source);
    const ProToolsCaptureScratch second = prepare(source);
    ASSERT_NE(first.session, second.session);
    const std::regex name("QEL AAX [0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}");
    for (const auto& scratch : {first, second}) {
        const fs::path folder = scratch.session.parent_path();
        EXPECT_EQ(folder.parent_path(), temporary.path());
        EXPECT_TRUE(std::regex_match(folder.filename().string(), name)) << folder;
        EXPECT_EQ(scratch.session.filename().string(), folder.filename().string() + ".ptx");
        EXPECT_EQ(test::permissions(folder), 0700u);
        EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
        EXPECT_EQ(test::readFile(scratch.session), "the test session");
    }
    // The copies are opened, never the chosen file.
    ASSERT_EQ(workspace.opened().size(), 2u);
    EXPECT_EQ(workspace.opened()[0].first, std::vector<std::string>{first.session.string()});
    EXPECT_EQ(workspace.opened()[0].second, std::nullopt);
    EXPECT_EQ(test::readFile(source), "the test session");
}

TEST_F(ProToolsCaptureScratchTest, ARefusedOpenOrAFailedCopyLeavesNoFolder) {
    const fs::path source = sources.write("Session.ptx", "s");
    workspace.openSucceeds = false;
    EXPECT_EQ(refusal(source), "Die Testkopie konnte nicht in Pro Tools geöffnet werden.");
    EXPECT_TRUE(scratchFolders(temporary.path()).empty());

    // An unreadable source: the copy's own error, and again no folder.
    workspace.openSucceeds = true;
    fs::permissions(source, fs::perms::none);
    if (::geteuid() != 0) {
        EXPECT_THROW(prepare(source), fs::filesystem_error);
        EXPECT_TRUE(scratchFolders(temporary.path()).empty());
    }
    // A temporary folder that is not there is the file system's error; nothing is made on the way.
    EXPECT_THROW(
        ProToolsCaptureScratch::prepare(sources.write("B.ptx", "s"), workspace, temporary / "missing"),
        fs::filesystem_error);
    EXPECT_FALSE(fs::exists(temporary / "missing"));
}

TEST_F(ProToolsCaptureScratchTest, DiscardRemovesOnlyAFolderThatPrepareMade) {
    const ProToolsCaptureScratch scratch = prepare(sources.write("Session.ptx", "s"));
    EXPECT_TRUE(scratch.discard());
    EXPECT_FALSE(fs::exists(scratch.session.parent_path()));
    EXPECT_FALSE(scratch.discard());

    // A folder of the same shape someone else opened up, a link in its place, or another name: untouched.
    const fs::path shared = temporary / "QEL AAX 1";
    fs::create_directories(shared);
    fs::permissions(shared, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
    EXPECT_FALSE(ProToolsCaptureScratch{shared / "QEL AAX 1.ptx"}.discard());
    EXPECT_TRUE(fs::exists(shared));

    const fs::path target = temporary / "precious";
    fs::create_directories(target);
    fs::permissions(target, fs::perms::owner_all, fs::perm_options::replace);
    sources.write("keep.txt", "k");
    fs::copy_file(sources / "keep.txt", target / "keep.txt");
    fs::create_directory_symlink(target, temporary / "QEL AAX 2");
    EXPECT_FALSE(ProToolsCaptureScratch{temporary / "QEL AAX 2" / "QEL AAX 2.ptx"}.discard());
    EXPECT_TRUE(fs::exists(target / "keep.txt"));

    EXPECT_FALSE(ProToolsCaptureScratch{sources / "Session.ptx"}.discard());
    EXPECT_TRUE(fs::exists(sources / "Session.ptx"));
}
