// One plug-in of a batch through the capture policy: which formats are tried in which order, when
// a failure is worth another format, the request's dialog handling and status texts, and the
// attempts counted in the report. The capture itself is the caller's operation here.

#include "Orrelin/CaptureBatch/BatchArtworkCapture.h"
#include "Orrelin/CaptureBatch/BatchFixture.h"
#include "PluginCore/Capture/AUCaptureError.h"
#include "PluginCore/Support/Files.h"

#include <gtest/gtest.h>

namespace qel::test {
namespace {

struct NoSession final : AUCaptureSession {
    void cancel() override {}
};

// A helper run that reports categories, then answers a picture or fails.
struct CategorySession final : AUCaptureSession {
    QCoro::Task<std::string> run(AUCaptureRequest, RunOptions, std::stop_token) override {
        if (fails)
            throw AUCaptureError::failed("Das Plugin ist abgestürzt.");
        co_return std::string("png");
    }
    void cancel() override {}
    std::vector<std::string> capturedCategories() const override { return categories; }
    std::vector<std::string> categories;
    bool fails = false;
};

// What the fake capture answers for one format.
struct Answer {
    std::optional<std::string> picture; // else it throws `error`
    std::optional<AUCaptureError> error;
};

class BatchArtworkCaptureTest : public BatchTest {
protected:
    BatchArtworkCaptureTest() { good_ = files::readWhole(picture); }

    struct Run {
        std::optional<PluginFormat> format;
        std::string error;
        std::vector<PluginFormat> tried;
        std::vector<std::string> statuses;
        std::vector<AUCaptureRequest> requests;
        std::int64_t attempts = 0;
    };

    Run capture(const Plugin& plugin, std::map<PluginFormat, Answer> answers,
                LicenseInteraction interaction = LicenseInteraction::skip,
                std::optional<std::set<PluginFormat>> allowed = std::nullopt,
                std::optional<std::string> warning = std::nullopt) {
        Store& s = open();
        s.document().setLibrary(libraryWith({plugin}));
        s.captures().setAUBatchReport(AUCaptureBatchReport(1, Date{}));
        Run run;
        BatchCapture fake = [&](Plugin, AUCaptureRequest request, AUCaptureSession&,
                                std::stop_token) -> QCoro::Task<std::string> {
            run.tried.push_back(request.captureFormat());
            run.requests.push_back(request);
            run.statuses.push_back(s.captures().auBatchCurrent());
            EXPECT_EQ(s.captures().capturingPluginID(), plugin.id);
            const Answer& answer = answers.at(request.captureFormat());
            if (answer.error)
                throw *answer.error;
            co_return *answer.picture;
        };
        BatchReview review = [warning](std::string,
                                       std::stop_token) -> QCoro::Task<std::optional<std::string>> {
            co_return warning;
        };
        try {
            run.format =
                finish(BatchArtworkCapture::capture(s, plugin, session, review, fake, interaction, allowed))
                    .format;
        } catch (const std::exception& e) {
            run.error = e.what();
        }
        EXPECT_FALSE(s.captures().capturingPluginID());
        run.attempts = s.captures().auBatchReport()->hostAttempts.value_or(0);
        return run;
    }

    Plugin both(const std::string& name) {
        Plugin plugin = audioUnit(name, good());
        plugin.installations.push_back(vst3Bundle(name, good()));
        return plugin;
    }
    Answer goodAnswer() const { return {good_, std::nullopt}; }

    NoSession session;
    std::string good_;
};

TEST_F(BatchArtworkCaptureTest, AUFirstAndWhenAFailureIsWorthTheVST3) {
    const std::string warning = "Anmelde-, Aktivierungs-, Update- oder Starthinweis im Interface erkannt. "
                                "Bitte dieses Plugin einzeln prüfen.";
    struct Case {
        const char* what;
        Answer au;
        std::optional<std::string> review;
        std::vector<PluginFormat> tried;
        std::optional<PluginFormat> format;
        std::string error;
    };
    const std::vector<Case> cases{
        {"an empty picture",
         {std::string(), std::nullopt},
         std::nullopt,
         {PluginFormat::au, PluginFormat::vst3},
         PluginFormat::vst3,
         ""},
        {"a crash",
         {std::nullopt, AUCaptureError::failed("Das Plugin ist abgestürzt.")},
         std::nullopt,
         {PluginFormat::au, PluginFormat::vst3},
         PluginFormat::vst3,
         ""},
        {"a time-out",
         {std::nullopt, AUCaptureError(AUCaptureError::Kind::timeout)},
         std::nullopt,
         {PluginFormat::au},
         std::nullopt,
         AUCaptureError::message(AUCaptureError::Kind::timeout)},
        {"a licence notice",
         {std::nullopt, AUCaptureError::failed("Bitte Lizenz aktivieren.")},
         std::nullopt,
         {PluginFormat::au},
         std::nullopt,
         "Bitte Lizenz aktivieren."},
        {"a review warning", goodAnswer(), warning, {PluginFormat::au}, std::nullopt, warning},
    };
    for (const Case& c : cases) {
        const Run run = capture(both("Tape"), {{PluginFormat::au, c.au}, {PluginFormat::vst3, goodAnswer()}},
                                LicenseInteraction::skip, std::nullopt, c.review);
        EXPECT_EQ(run.tried, c.tried) << c.what;
        EXPECT_EQ(run.format, c.format) << c.what;
        EXPECT_EQ(run.error, c.error) << c.what;
        EXPECT_EQ(run.attempts, static_cast<std::int64_t>(c.tried.size())) << c.what;
    }
}

TEST_F(BatchArtworkCaptureTest, TheVST3AttemptCarriesNoAudioUnitAndTheDialogPolicy) {
    const Run skip =
        capture(both("Tape"), {{PluginFormat::au, {std::nullopt, AUCaptureError::failed("kaputt")}},
                               {PluginFormat::vst3, goodAnswer()}});
    ASSERT_EQ(skip.requests.size(), 2u);
    EXPECT_TRUE(skip.requests[1].bundlePath.ends_with(".vst3"));
    EXPECT_EQ(skip.requests[0].backgroundCapture, true);
    EXPECT_EQ(skip.requests[0].maximumWaitSeconds, 30);
    EXPECT_EQ(skip.requests[0].waitForLicenseDialogs, false);
    EXPECT_EQ(skip.statuses, (std::vector<std::string>{"Tape · AU öffnen (Hintergrund)",
                                                       "Tape · VST3 öffnen (Hintergrund)"}));

    const Run wait = capture(both("Tape"), {{PluginFormat::au, goodAnswer()}}, LicenseInteraction::wait);
    ASSERT_EQ(wait.requests.size(), 1u);
    EXPECT_EQ(wait.requests[0].backgroundCapture, false);
    EXPECT_EQ(wait.requests[0].maximumWaitSeconds, 600);
    EXPECT_EQ(wait.requests[0].waitForLicenseDialogs, true);
    EXPECT_EQ(wait.statuses, std::vector<std::string>{"Tape · AU öffnen (sichtbar)"});
}

TEST_F(BatchArtworkCaptureTest, FormatsOutsideTheAllowedOnesAndRequestsThatCannotBeBuilt) {
    // Only VST3 allowed: one attempt.
    const Run narrowed = capture(both("Tape"), {{PluginFormat::vst3, goodAnswer()}}, LicenseInteraction::skip,
                                 std::set<PluginFormat>{PluginFormat::vst3});
    EXPECT_EQ(narrowed.tried, std::vector<PluginFormat>{PluginFormat::vst3});

    // An Audio Unit without a readable bundle yields no request: straight to VST3, one attempt.
    Plugin broken = named("Broken");
    broken.installations.emplace_back((root / "missing.component").string(), PluginFormat::au, "1.0",
                                      "com.acme.b", std::vector<std::string>{"arm64"});
    broken.installations.push_back(vst3Bundle("Broken", good()));
    const Run rebuilt = capture(broken, {{PluginFormat::vst3, goodAnswer()}});
    EXPECT_EQ(rebuilt.tried, std::vector<PluginFormat>{PluginFormat::vst3});
    EXPECT_EQ(rebuilt.attempts, 1);

    // AAX only: nothing to try, nothing counted.
    Plugin aax = named("Only AAX");
    aax.installations.emplace_back("/Library/Application Support/Avid/Audio/Plug-Ins/Only.aaxplugin",
                                   PluginFormat::aax, "1.0", "com.acme.aax",
                                   std::vector<std::string>{"arm64"});
    const Run none = capture(aax, {});
    EXPECT_TRUE(none.tried.empty());
    EXPECT_EQ(none.error, AUCaptureError::message(AUCaptureError::Kind::unsupported));
    EXPECT_EQ(none.attempts, 0);
}

TEST_F(BatchArtworkCaptureTest, TheSessionCaptureGivesTheReportedCategoriesAlsoWhenItFails) {
    Plugin plugin = audioUnit("Tape", good());
    plugin.categories = std::vector<std::string>{"MIDI", "Delay"};
    Store& s = open();
    s.document().setLibrary(libraryWith({plugin}));
    const BatchCapture capture = BatchArtworkCapture::sessionCapture(s);
    const AUCaptureRequest request = AUCaptureRequest::make(plugin, true);

    CategorySession reporting;
    reporting.categories = {"Reverb", "Effekt"};
    EXPECT_EQ(finish(capture(plugin, request, reporting, {})), "png");
    EXPECT_EQ(saved().plugins.at(0).categories, (std::vector<std::string>{"Reverb", "Delay"}));

    // A generic effect says nothing new: the library is not written again.
    const int before = writes;
    reporting.categories = {"Effekt"};
    finish(capture(plugin, request, reporting, {}));
    settle();
    EXPECT_EQ(writes, before);

    reporting.fails = true;
    reporting.categories = {"MIDI"};
    EXPECT_THROW(finish(capture(plugin, request, reporting, {})), AUCaptureError);
    EXPECT_EQ(saved().plugins.at(0).categories, (std::vector<std::string>{"Reverb", "Delay", "MIDI"}));
}

} // namespace
} // namespace qel::test
