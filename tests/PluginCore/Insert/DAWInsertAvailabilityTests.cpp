#include "InsertFixtures.h"
#include "PluginCore/Insert/DAWInsertAvailability.h"

#include <gtest/gtest.h>

using namespace qel;
using namespace qel::insertfixtures;
using F = PluginFormat;
using T = DAWTarget;

TEST(DAWInsertAvailability, ReasonsPerTarget) {
    const std::vector<std::string> effect{"Dynamik"};
    const DAWInsertAvailability nothingRuns{{}, std::nullopt};
    const auto aaxOnly = plugin({F::aax});
    const std::pair<T, const char*> missing[] = {
        {T::proTools, nullptr},
        {T::logic, "Keine AU- oder Logic-Installation vorhanden"},
        {T::reaper, "Keine AU-, VST3- oder VST2-Installation vorhanden"},
        {T::flStudio, "Keine AU-, VST3- oder VST2-Installation vorhanden"},
        {T::cubase, "Keine VST3-Installation vorhanden"},
        {T::nuendo, "Keine VST3-Installation vorhanden"},
        {T::studioPro, "Keine AU-, VST3- oder VST2-Installation vorhanden"},
        {T::ableton, "Keine AU-, VST3- oder VST2-Installation vorhanden"},
        {T::reason, "Keine VST3-Installation vorhanden"},
        {T::bitwig, "Bitwig benötigt eine eindeutig erkannte VST3-Installation."},
        {T::luna, "Keine AU-Installation vorhanden"},
        {T::digitalPerformer, "Keine AU-Installation vorhanden"},
        {T::mixbus, "Keine AU-, VST3- oder VST2-Installation vorhanden"},
    };
    for (const auto& [target, text] : missing) {
        if (!text)
            continue;
        EXPECT_EQ(nothingRuns.unavailableReason(aaxOnly, effect, target), text) << rawValue(target);
    }
    EXPECT_EQ(nothingRuns.unavailableReason(plugin({F::au}), effect, T::proTools),
              "Keine AAX-Installation vorhanden");

    // The format comes first, even when the DAW runs.
    const DAWInsertAvailability cubaseRuns{{T::cubase}, T::cubase};
    EXPECT_EQ(cubaseRuns.unavailableReason(plugin({F::au}), effect, T::cubase),
              "Keine VST3-Installation vorhanden");
    EXPECT_EQ(cubaseRuns.unavailableReason(plugin({F::vst3}), effect, T::cubase), std::nullopt);
    EXPECT_EQ(nothingRuns.unavailableReason(aaxOnly, effect, T::proTools),
              "Öffne Pro Tools, um dieses Plugin einzusetzen.");
    EXPECT_EQ(nothingRuns.unavailableReason(plugin({F::vst3}), effect, T::studioPro),
              "Öffne Fender Studio Pro, um dieses Plugin einzusetzen.");

    // Instruments go into REAPER only.
    const std::vector<std::string> instrument{"Instrument"};
    const DAWInsertAvailability bothRun{{T::reaper, T::ableton}, std::nullopt};
    EXPECT_EQ(bothRun.unavailableReason(plugin({F::vst3}), instrument, T::reaper), std::nullopt);
    EXPECT_EQ(bothRun.unavailableReason(plugin({F::vst3}), instrument, T::ableton),
              "Diese DAW-Anbindung unterstützt diesen Plugin-Typ noch nicht.");
}

TEST(DAWInsertAvailability, AutomaticTarget) {
    const DAWInsertAvailability reaperInFront{{T::cubase, T::logic, T::reaper}, T::reaper};
    const DAWInsertAvailability logicInFront{{}, T::logic};
    const DAWInsertAvailability noneInFront{{T::logic}, std::nullopt};
    EXPECT_EQ(reaperInFront.automaticTarget({T::cubase, T::logic}), std::nullopt);
    EXPECT_EQ(logicInFront.automaticTarget({T::cubase, T::logic}), T::logic);
    EXPECT_EQ(reaperInFront.automaticTarget({T::reason}), T::reason);
    EXPECT_EQ(noneInFront.automaticTarget({T::cubase, T::logic}), std::nullopt);
    EXPECT_EQ(logicInFront.automaticTarget({}), std::nullopt);
}
