// The four filter fields over a window state of the test's own, connected the way the main window
// connects them: value texts, offered choices, and what choosing writes.

#include "Orrelin/MainWindow/Browser/FilterFields.h"
#include "Orrelin/MainWindow/Browser/FilterFieldsView.h"
#include "Orrelin/StyleKit/StudioMenuField.h"
#include "Orrelin/StyleKit/StyleKitTesting.h"
#include "PluginCore/Classification/PluginChannels.h"

#include <QAction>
#include <QMenu>
#include <gtest/gtest.h>
#include <map>
#include <memory>

using namespace qel;

namespace {

// The bindings capture the address of this object, so it must outlive the fields built on it and
// stay where it is. The tests declare it before them for that reason.
struct WindowState {
    std::set<std::string> categories;
    // Starts with an entry so that a write which clears it can be told from one that does not.
    std::map<std::string, std::set<std::string>> makerCategories{{"FabFilter", {"EQ"}}};
    std::string format = "Alle Formate";
    PluginChannels::Filter channels = PluginChannels::Filter::all;
    ProToolsDSP::Filter engine = ProToolsDSP::Filter::all;
    // Without a value the format choices are not narrowed; a list limits them to its formats.
    std::optional<std::vector<PluginFormat>> compatible;

    // As the window's bindings do: write, then drop the per-maker filters.
    template <typename T> Binding<T> binding(T WindowState::*member) {
        // The member pointer lets one function serve fields of different types. The getter reads
        // the member when asked, so later changes to the state are seen without connecting again.
        return {[this, member] { return this->*member; },
                [this, member](const T& value) {
                    this->*member = value;
                    makerCategories.clear();
                }};
    }

    FilterFieldsBindings bindings() {
        FilterFieldsBindings result;
        // This setter leaves the per-maker filters alone, unlike the ones from binding(); choosing
        // "Alle Funktionen" goes through it.
        result.selectedCategories = {[this] { return categories; },
                                     [this](const std::set<std::string>& value) { categories = value; }};
        result.toggleCategory = [this](const std::string& name) {
            makerCategories.clear();
            // Erasing reports how many names it removed: none means the category was off and is
            // now inserted, one means it was on and is now gone.
            if (!categories.erase(name))
                categories.insert(name);
        };
        result.format = binding(&WindowState::format);
        result.channels = binding(&WindowState::channels);
        result.engine = binding(&WindowState::engine);
        // Handed over as a callable, so a change of the compatible formats reaches fields that
        // exist already.
        result.compatibleFormats = [this] { return compatible; };
        return result;
    }
};

// Marks checked items with a star, so one comparison covers the texts, their order and which of
// them is checked.
QStringList labels(const StudioSelectModel& select) {
    QStringList list;
    for (const auto& item : select.items())
        list << item.label + (item.checked ? "*" : "");
    return list;
}

TEST(FunctionFilterField, ReadsAllOrTheAbbreviationsInCategoryOrder) {
    // The last row would read REST + REV + SONST in the set's own alphabetical order; the expected
    // text puts Reverb before Restaurierung.
    const std::vector<std::pair<std::set<std::string>, QString>> cases{
        {{}, "Alle Funktionen"},
        {{"EQ"}, "EQ"},
        {{"Dynamik", "EQ"}, "EQ + DYN"},
        {{"Sonstiges", "Reverb", "Restaurierung"}, "REV + REST + SONST"},
    };
    for (const auto& [selected, text] : cases) {
        WindowState state;
        state.categories = selected;
        FilterFields fields(state.bindings());
        EXPECT_EQ(fields.function().valueText(), text);
    }
}

TEST(FunctionFilterField, AllClearsOnlyTheCategoriesWhileAToggleAlsoClearsThePerMakerFilters) {
    WindowState state;
    state.categories = {"EQ", "Delay"};
    FilterFields fields(state.bindings());
    auto entries = fields.function().entries();
    // One entry for all functions and fifteen categories. The check must stop the test, because
    // the lines below read up to index 15.
    ASSERT_EQ(entries.size(), 16u);
    EXPECT_EQ(entries[0], (FunctionFilterField::Entry{"Alle Funktionen", "", false, false}));
    EXPECT_EQ(entries[1], (FunctionFilterField::Entry{"EQ", "EQ", true, true}));
    EXPECT_EQ(entries[6], (FunctionFilterField::Entry{"Delay", "Delay", true, true}));
    EXPECT_EQ(entries[15].title, "Sonstiges");
    EXPECT_FALSE(entries[15].checked);

    // Entry 0 empties the selection but keeps the one per-maker filter.
    fields.function().activate(0);
    EXPECT_TRUE(state.categories.empty());
    EXPECT_EQ(state.makerCategories.size(), 1u);

    // The numbers are positions in the entries, where 0 is the entry for all, so "EQ" is 1 and
    // "Dynamik" is 2.
    fields.function().activate(2); // "Dynamik" on
    fields.function().activate(1); // "EQ" on
    EXPECT_EQ(state.categories, (std::set<std::string>{"Dynamik", "EQ"}));
    EXPECT_TRUE(state.makerCategories.empty());
    fields.function().activate(2); // and off again
    EXPECT_EQ(state.categories, std::set<std::string>{"EQ"});
}

TEST(FilterFields, FormatChoicesFollowTheSidebarDAW) {
    WindowState state;
    FilterFields fields(state.bindings());
    auto all = fields.format();
    EXPECT_EQ(all->title(), "Format");
    EXPECT_EQ(all->displayValue(), "Alle Formate");
    EXPECT_EQ(labels(*all), (QStringList{"Alle Formate*", "AU", "VST", "VST3", "AAX", "Logic", "REAPER"}));

    // Set after the fields were built; the next model asks for the compatible formats again and is
    // shorter.
    state.compatible = std::vector<PluginFormat>{PluginFormat::au, PluginFormat::vst3};
    auto daw = fields.format();
    EXPECT_EQ(labels(*daw), (QStringList{"Alle Formate*", "AU", "VST3"}));
    // The position counts in the narrowed list, where 2 is "VST3". In the full list the same
    // position would be "VST", so a choice must be resolved against the list that was shown.
    daw->choose(2);
    EXPECT_EQ(state.format, "VST3");
    EXPECT_TRUE(state.makerCategories.empty());
    // Asks for a new model, which reads the format just written.
    EXPECT_EQ(fields.format()->displayValue(), "VST3");
}

TEST(FilterFields, ChannelsShowTheShortFormWhileTheMenuReadsInFull) {
    WindowState state;
    FilterFields fields(state.bindings());
    EXPECT_EQ(fields.channels()->title(), "Kanäle");
    // The menu text for several channels carries an addition in brackets that the closed field
    // leaves out, as the table below expects.
    EXPECT_EQ(labels(*fields.channels()),
              (QStringList{"Alle Kanäle*", "Mono", "Stereo", "Mehrkanal (5.1 und mehr)"}));
    const std::vector<std::pair<PluginChannels::Filter, QString>> texts{
        {PluginChannels::Filter::all, "Alle Kanäle"},
        {PluginChannels::Filter::mono, "Mono"},
        {PluginChannels::Filter::stereo, "Stereo"},
        {PluginChannels::Filter::multichannel, "Mehrkanal"},
    };
    for (const auto& [filter, text] : texts) {
        state.channels = filter;
        EXPECT_EQ(fields.channels()->displayValue(), text);
    }
    // Back to the start value, since the loop ended on the very filter that is chosen next.
    state.channels = PluginChannels::Filter::all;
    fields.channels()->choose(3);
    EXPECT_EQ(state.channels, PluginChannels::Filter::multichannel);
    EXPECT_TRUE(state.makerCategories.empty());
}

TEST(FilterFields, DSPOffersTheThreeEngineFilters) {
    WindowState state;
    FilterFields fields(state.bindings());
    EXPECT_EQ(fields.engine()->title(), "DSP");
    EXPECT_EQ(fields.engine()->displayValue(), "AAX Native & DSP");
    EXPECT_EQ(labels(*fields.engine()), (QStringList{"AAX Native & DSP*", "AAX mit DSP", "AAX ohne DSP"}));
    // Position 2 is "AAX ohne DSP", which stands for the native filter, and the field then shows
    // the same text.
    fields.engine()->choose(2);
    EXPECT_EQ(state.engine, ProToolsDSP::Filter::native);
    EXPECT_EQ(fields.engine()->displayValue(), "AAX ohne DSP");
    // The raw values the stored search criteria use.
    EXPECT_EQ(ProToolsDSP::filterFromRaw("dsp"), ProToolsDSP::Filter::dsp);
    EXPECT_EQ(ProToolsDSP::rawValue(ProToolsDSP::Filter::native), "native");
    // The raw value must match exactly; other capitals give no filter at all.
    EXPECT_EQ(ProToolsDSP::filterFromRaw("DSP"), std::nullopt);
}

TEST(FilterFieldsView, TheFunctionMenuTogglesAndTheFieldsFollowTheState) {
    // Qt needs its application object before any widget is created, so this comes ahead of the
    // view.
    test::styleKitApplication();
    WindowState state;
    FilterFieldsView view(state.bindings());
    EXPECT_EQ(view.functionField()->toolTip(), "Mehrere Funktionen auswählen: alle müssen zutreffen (UND).");
    EXPECT_EQ(view.channelsField()->toolTip(),
              "Nach Spurbreite filtern: Mono, Stereo oder Mehrkanal wie 5.1 und 7.1");
    EXPECT_EQ(view.functionField()->accessibleDescription(), "Alle Funktionen");

    // Sends the signal that precedes the opening of a menu, so the actions are up to date without
    // showing anything. Each use looks the action up afresh, because a pointer from an earlier
    // search may not survive the next signal.
    auto find = [&](const QString& text) -> QAction* {
        emit view.functionMenu()->aboutToShow();
        for (auto* action : view.functionMenu()->actions())
            if (action->text() == text)
                return action;
        return nullptr;
    };
    // Guards the triggers below, which call straight through the returned pointer.
    ASSERT_NE(find("Dynamik"), nullptr);
    find("Dynamik")->trigger();
    find("EQ")->trigger();
    EXPECT_EQ(state.categories, (std::set<std::string>{"Dynamik", "EQ"}));
    // After a trigger in its own menu the field is up to date without a refresh.
    EXPECT_EQ(view.functionField()->accessibleDescription(), "EQ + DYN");
    EXPECT_TRUE(find("EQ")->isChecked());
    find("Alle Funktionen")->trigger();
    EXPECT_TRUE(state.categories.empty());

    // The filter menu writes the same state; the view shows it after a refresh.
    state.format = "AAX";
    state.engine = ProToolsDSP::Filter::dsp;
    // Writing to the state directly tells the view nothing, so it has to be asked to read its
    // bindings again.
    view.refresh();
    EXPECT_EQ(view.formatField()->accessibleDescription(), "AAX");
    EXPECT_EQ(view.engineField()->accessibleDescription(), "AAX mit DSP");
    // The caller owns the built menu, and the pointer deletes it at the end of the test.
    std::unique_ptr<QMenu> menu(view.channelsField()->buildMenu());
    // Position 0 is "Alle Kanäle", so 1 is "Mono". The choice updates both the state and the
    // field's description.
    menu->actions().at(1)->trigger();
    EXPECT_EQ(state.channels, PluginChannels::Filter::mono);
    EXPECT_EQ(view.channelsField()->accessibleDescription(), "Mono");
}

} // namespace
