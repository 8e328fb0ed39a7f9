#pragma once
// An inspector over a real store on a library folder, in virtual time, with a passive vault
// session; it counts the library writes the store announces and the overview requests.

#include "Orrelin/PluginInspector/InspectorCredentials.h"
#include "Orrelin/PluginInspector/InspectorVaultSession.h"
#include "Orrelin/PluginInspector/PluginInspector.h"
#include "Orrelin/Store/StoreFixture.h"

#include <chrono>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace qel {

// Failures show the details as the library stores them.
inline void PrintTo(const PluginDetails& details, std::ostream* out) {
    *out << json::write(details.toJson(), json::Style::compact);
}

} // namespace qel

namespace qel::test {

// A credentials record of the shape the vault keeps: a few texts compared as a whole.
struct TestCredentials {
    std::string username;
    std::string password;
    std::string privateNotes;

    bool operator==(const TestCredentials&) const = default;
};

using TestVault = InspectorVault<TestCredentials>;

class InspectorTest : public StoreTest {
protected:
    InspectorTest() {
        services.ensureProductOverview = [this](Store&, const Plugin& plugin) -> QCoro::Task<> {
            overviewRequests.push_back(plugin.id);
            co_return;
        };
    }

    ~InspectorTest() override { inspector.reset(); }

    Store& openWith(const Library& library, bool readOnly = false) {
        writeLibrary(library);
        Store& s = open(readOnly);
        QObject::connect(&s, &Store::changed, [this](Store::Property property) {
            if (property == Store::Property::library)
                ++libraryChanges;
        });
        return s;
    }

    PluginInspector& show(PluginInspectorInputs inputs) {
        inspector.reset();
        auto credentials = std::make_unique<TestVault>(session, scheduler, inputs.plugin);
        vault = credentials.get();
        inspector =
            std::make_unique<PluginInspector>(*store, scheduler, std::move(inputs), std::move(credentials));
        inspector->shown();
        return *inspector;
    }

    PluginInspector& show(const Plugin& plugin) {
        return show(PluginInspectorInputs::fromDetailBrowser(plugin, 800, 0));
    }

    void edit(const std::function<void(PluginDetails&)>& change) {
        PluginDetails draft = inspector->draft();
        change(draft);
        inspector->setDraft(std::move(draft));
    }

    // What another part of the application writes into the store meanwhile.
    void storeChanges(const std::string& id, const std::function<void(PluginDetails&)>& change) {
        PluginDetails details = store->document().details(id);
        change(details);
        ASSERT_TRUE(store->document().update(id, details));
    }

    void wait(std::chrono::milliseconds time) { scheduler.advance(time); }

    PassiveInspectorVaultSession<TestCredentials> session;
    std::unique_ptr<PluginInspector> inspector;
    TestVault* vault = nullptr;
    int libraryChanges = 0;
    std::vector<std::string> overviewRequests;
};

} // namespace qel::test
