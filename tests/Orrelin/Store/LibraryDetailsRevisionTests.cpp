#include "Orrelin/Store/LibraryDocument.h"
#include "Orrelin/Store/Store.h"
#include "StoreFixture.h"

#include <QObject>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

using namespace qel;
using namespace qel::test;

namespace {

class LibraryDetailsRevision : public StoreTest {};

} // namespace

// A follower that keeps the revision it saw learns of a change of the details exactly when a
// kept copy of them would: over new and equal details, other plug-ins only, removed details,
// an update and an equal update.
TEST_F(LibraryDetailsRevision, ChangesExactlyWhenTheDetailsDo) {
    const Plugin comp = makePlugin("Comp");
    const Plugin verb = makePlugin("Verb");
    Store& s = open();
    s.document().setLibrary(libraryWith({comp}));
    LibraryDocument& document = s.document();

    std::map<std::string, PluginDetails> copy = document.library().details;
    auto seen = document.detailsRevision();
    std::vector<bool> byCopy;
    std::vector<bool> byRevision;
    QObject follower;
    QObject::connect(&document, &LibraryDocument::libraryChanged, &follower, [&] {
        byCopy.push_back(document.library().details != copy);
        copy = document.library().details;
        byRevision.push_back(document.detailsRevision() != seen);
        seen = document.detailsRevision();
    });

    const auto assign = [&](const std::function<void(Library&)>& change) {
        Library next = document.library();
        change(next);
        document.setLibrary(std::move(next));
    };
    assign([&](Library& l) { l.details[comp.id] = withNotes("warm"); });
    assign([&](Library& l) { l.details[comp.id] = withNotes("warm"); });
    assign([&](Library& l) { l.plugins.push_back(verb); });
    assign([&](Library& l) { l.details[verb.id] = withNotes("hall"); });
    assign([&](Library& l) { l.details.erase(comp.id); });
    assign([](Library&) {});
    EXPECT_TRUE(document.update(verb.id, withNotes("plate")));
    EXPECT_TRUE(document.update(verb.id, withNotes("plate")));

    EXPECT_EQ(byRevision, byCopy);
    EXPECT_EQ(byCopy, (std::vector<bool>{true, false, false, true, true, false, true, false}));
}
