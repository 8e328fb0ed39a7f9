#pragma once
// The blocks of the value section that come from elsewhere: each makes the content of its titled
// block over the section's model (its plug-in, draft, save action and shared state) once, when the
// section is built. The section frames each in its block and gives it its place; an unset one shows
// a line saying what will be there.

#include <functional>

class QWidget;

namespace qel {

class CatalogueViewModel;

struct CatalogueBlocks {
    using Make = std::function<QWidget*(CatalogueViewModel& model)>;

    Make price;        // "Öffentlicher Vergleichspreis": the comparison price and its editor
    Make research;     // "Bilder und Preise beim Hersteller suchen", with the product candidate cards
    Make imageSources; // "Bildquellen für dieses Plugin"
    Make ownImages;    // "Eigene Bilder"
};

} // namespace qel
