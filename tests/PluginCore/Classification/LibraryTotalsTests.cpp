/*
 * Checks which plug-ins a library shows and what its purchases and market prices add up to. The
 * helpers build plug-ins whose ids key the library's details, where the tests store visibility
 * settings and price quotes. Visibility combines the plug-in's own setting, its maker's setting
 * and automatic hiding of system components. The totals are kept per currency in exact decimals,
 * and the market total counts a product once even when several plug-ins belong to it.
 */
#include "PluginCore/Model/Library.h"

#include <gtest/gtest.h>

using namespace qel;

namespace {

using Totals = std::map<std::string, Decimal>;

Plugin plugin(std::string name, std::string manufacturer) {
    Plugin p;
    // Must run before the moves below, which leave both parameters without a usable value. The
    // library finds a plug-in's details by this id.
    p.id = Plugin::identity(name, manufacturer);
    p.name = std::move(name);
    p.manufacturer = std::move(manufacturer);
    p.installations.emplace_back("/VST3/" + p.name + ".vst3", PluginFormat::vst3, "1.0", "com.example",
                                 std::vector<std::string>{"arm64"});
    return p;
}

// Marking the only installation as a bundle reference is what makes the library hide this plug-in
// automatically. Another call gives the same id, as name and maker are fixed.
Plugin systemComponent() {
    Plugin p = plugin("Bridge", "Acme");
    p.installations[0].isBundleReference = true;
    return p;
}

PluginDetails withVisibility(LibraryVisibility visibility) {
    PluginDetails d;
    d.visibility = visibility;
    return d;
}

// The result is dereferenced unchecked, so pass only text that parses. Amounts are written as text
// because a floating-point literal could already be rounded.
Decimal dec(const char* text) {
    return *Decimal::parse(text);
}

Money money(const char* amount, const char* currency) {
    return Money(dec(amount), currency);
}

// Replaces only the quote and creates the record if there is none, so a visibility set earlier
// survives a second call. A larger checkedAt means a later price, which matters when plug-ins
// share a product.
void quote(Library& library, const Plugin& p, const char* amount, const char* currency, double checkedAt) {
    library.details[p.id].quote =
        MarketQuote(money(amount, currency), "https://shop.example.com/", p.name, Date{checkedAt});
}

} // namespace

TEST(LibraryTotals, MakerVisibilityByNameAndByMakerKey) {
    Library library;
    const Plugin p = plugin("Verb", "Acme Audio");
    EXPECT_EQ(library.makerVisibility(p), LibraryVisibility::active);
    // Both entries fit this plug-in, and the one under the "maker:" key wins over the one under
    // the plain name.
    library.manufacturerVisibility = std::map<std::string, LibraryVisibility>{
        {"Acme Audio", LibraryVisibility::hidden}, {"maker:acmeaudio", LibraryVisibility::archived}};
    EXPECT_EQ(library.makerVisibility(p), LibraryVisibility::archived);
    // The key follows the user's maker aliases once.
    library.manufacturerVisibility =
        std::map<std::string, LibraryVisibility>{{"maker:acme", LibraryVisibility::hidden}};
    // The maker's own key is "acmeaudio", so a setting for "maker:acme" does not reach it until an
    // alias links the two.
    EXPECT_EQ(library.makerVisibility(p), LibraryVisibility::active);
    // The alias turns "acmeaudio" into "Acme", whose key "acme" then finds the hidden entry.
    library.manufacturerAliases = std::map<std::string, std::string>{{"acmeaudio", "Acme"}};
    EXPECT_EQ(library.makerVisibility(p), LibraryVisibility::hidden);
    EXPECT_EQ(library.makerVisibility(plugin("Verb", "Other")), LibraryVisibility::active);
}

TEST(LibraryTotals, EffectiveVisibilityAndTheBrowser) {
    Library library;
    const Plugin own = plugin("Hidden Verb", "Acme");
    const Plugin archived = plugin("Old Verb", "Acme");
    const Plugin system = systemComponent();
    const Plugin plain = plugin("Verb", "Acme");
    library.details[own.id] = withVisibility(LibraryVisibility::hidden);
    library.details[archived.id] = withVisibility(LibraryVisibility::archived);

    // The flags come in pairs, without and with system components: first whether the browser shows
    // the plug-in, then whether it counts as hidden.
    struct Case {
        const Plugin* plugin;
        LibraryVisibility visibility;
        bool shows, showsWithSystem, hidden, hiddenWithSystem;
    };
    // An archived plug-in is neither shown nor counted as hidden, so the two answers are not
    // opposites. The system component remains active, and only the flag moves it from hidden to
    // shown.
    const Case cases[] = {
        {&plain, LibraryVisibility::active, true, true, false, false},
        {&own, LibraryVisibility::hidden, false, false, true, true},
        {&archived, LibraryVisibility::archived, false, false, false, false},
        {&system, LibraryVisibility::active, false, true, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.plugin->name);
        EXPECT_EQ(library.visibility(*c.plugin), c.visibility);
        EXPECT_EQ(library.showsInBrowser(*c.plugin, false), c.shows);
        EXPECT_EQ(library.showsInBrowser(*c.plugin, true), c.showsWithSystem);
        EXPECT_EQ(library.isHiddenInBrowser(*c.plugin, false), c.hidden);
        EXPECT_EQ(library.isHiddenInBrowser(*c.plugin, true), c.hiddenWithSystem);
    }

    // An explicit "active" switches automatic hiding off; details without a setting do not.
    library.details[system.id] = PluginDetails();
    EXPECT_TRUE(library.isAutomaticallyHidden(system));
    library.details[system.id] = withVisibility(LibraryVisibility::active);
    EXPECT_FALSE(library.isAutomaticallyHidden(system));
    // Shown even though system components are off, because the explicit setting lifts the
    // automatic hiding.
    EXPECT_TRUE(library.showsInBrowser(system, false));

    // The maker's setting counts as much as the plug-in's own.
    library.manufacturerVisibility =
        std::map<std::string, LibraryVisibility>{{"Acme", LibraryVisibility::hidden}};
    // This plug-in has no details of its own, so "hidden" can only come from the maker.
    EXPECT_EQ(library.visibility(plain), LibraryVisibility::hidden);
    // Archived outranks hidden: the maker's setting does not weaken the plug-in's own.
    EXPECT_EQ(library.visibility(archived), LibraryVisibility::archived);
}

TEST(LibraryTotals, TotalsArePerCurrencyAndExact) {
    // No amounts give an empty map, not a currency with a zero total.
    EXPECT_EQ(Library::totals({}), Totals{});
    EXPECT_EQ(Library::totals({money("10.50", "CHF"), money("2.25", "CHF"), money("5", "EUR")}),
              (Totals{{"CHF", dec("12.75")}, {"EUR", dec("5")}}));
    // Binary floating point would miss 0.3 here, so this fails if a sum ever passes through a
    // double.
    EXPECT_EQ(Library::totals({money("0.1", "USD"), money("0.2", "USD")}), (Totals{{"USD", dec("0.3")}}));
    // The sum has 22 significant digits, more than a double can hold, and the cents must still
    // come out right.
    EXPECT_EQ(Library::totals({money("12345678901234567890.01", "CHF"), money("0.02", "CHF")}),
              (Totals{{"CHF", dec("12345678901234567890.03")}}));

    Library library;
    library.purchases.emplace_back("A", money("99.90", "CHF"), Date{}, std::vector<std::string>{});
    library.purchases.emplace_back("B", money("0.10", "CHF"), Date{}, std::vector<std::string>{});
    library.purchases.emplace_back("C", money("49", "EUR"), Date{}, std::vector<std::string>{});
    // 99.90 + 0.10 must equal 100 written without decimals, so amounts compare by value and not by
    // their digits. No plug-ins are in the library, so purchases count on their own.
    EXPECT_EQ(library.paidTotals(), (Totals{{"CHF", dec("100")}, {"EUR", dec("49")}}));
}

TEST(LibraryTotals, MarketTotalsCountEachProductOnceAtItsLatestPrice) {
    Library library;
    const Plugin mono = plugin("Foo Mono", "Acme");
    const Plugin stereo = plugin("Foo Stereo", "Acme");
    const Plugin plainFoo = plugin("Foo", "Acme"); // joins the variants' product
    const Plugin euro = plugin("Bar", "Acme");
    const Plugin hidden = plugin("Hidden", "Acme");
    const Plugin archived = plugin("Archived", "Acme");
    Plugin shell = plugin("Shell", "Acme");
    shell.installations[0].warning = "Shell-Bundle: enthält mehrere Plugins";
    Plugin included = plugin("Included", "Acme");
    included.includedIn = "Suite";
    const Plugin unpriced = plugin("Unpriced", "Acme");
    // The order matters twice: mono stands before its siblings and wins when dates are equal, and
    // the system component stands last so that back() finds it below.
    library.plugins = {mono,     stereo, plainFoo, euro,     hidden,
                       archived, shell,  included, unpriced, systemComponent()};

    quote(library, mono, "49", "CHF", 100);
    quote(library, stereo, "59", "CHF", 200);
    quote(library, plainFoo, "10", "CHF", 150);
    quote(library, euro, "29.50", "EUR", 100);
    // Hidden plug-ins still count. The odd amount makes this share visible in the total.
    quote(library, hidden, "1.25", "CHF", 100);
    library.details[hidden.id].visibility = LibraryVisibility::hidden;
    // The entries priced at 1000 must stay out of the total: archived, shell, included in a suite,
    // and system component. If one slipped in, the sum would jump by 1000.
    quote(library, archived, "1000", "CHF", 100);
    library.details[archived.id].visibility = LibraryVisibility::archived;
    quote(library, shell, "1000", "CHF", 100);
    quote(library, included, "1000", "CHF", 100);
    quote(library, library.plugins.back(), "1000", "CHF", 100);
    // A record without a quote adds nothing to the total.
    library.details[unpriced.id] = PluginDetails();

    // The three Foo entries count once, at the price checked last: 59 at time 200 beats 10 at 150
    // and 49 at 100. With 1.25 for the hidden plug-in that makes 60.25 CHF, and Bar adds its own
    // 29.50 EUR.
    EXPECT_EQ(library.marketTotals(), (Totals{{"CHF", dec("60.25")}, {"EUR", dec("29.50")}}));

    // Equal dates: the first member in library order wins.
    quote(library, stereo, "59", "CHF", 100);
    quote(library, plainFoo, "10", "CHF", 100);
    // Now the three dates are equal and mono comes first, so 49 + 1.25 = 50.25.
    EXPECT_EQ(library.marketTotals(), (Totals{{"CHF", dec("50.25")}, {"EUR", dec("29.50")}}));
}

TEST(LibraryTotals, MarketTotalsTellWavesProductsApartByResearchName) {
    Library library;
    const Plugin q6 = plugin("Q6 (m)", "Waves");
    const Plugin q10 = plugin("Q10 (s)", "Waves"); // both are sold as the Q10 Equalizer
    const Plugin c4 = plugin("C4 (s)", "Waves");
    library.plugins = {q6, q10, c4};
    quote(library, q6, "29", "USD", 100);
    quote(library, q10, "35", "USD", 200);
    quote(library, c4, "49", "USD", 100);
    // Q6 and Q10 share one product, and the later price of 35 counts. With 49 for C4 the total is
    // 84, where counting the three apart would give 113.
    EXPECT_EQ(library.marketTotals(), (Totals{{"USD", dec("84")}}));
}

TEST(LibraryTotals, MarketTotalsCountAProductFamilyOnce) {
    Library library;
    const Plugin zl = plugin("Celestial ZL", "Acustica Audio");
    const Plugin mb = plugin("Celestial MB", "Acustica");
    const Plugin ash = plugin("Ash", "Acustica Audio");
    library.plugins = {zl, mb, ash};
    quote(library, zl, "99", "EUR", 300);
    quote(library, mb, "79", "EUR", 100);
    quote(library, ash, "29", "EUR", 100);
    // ZL and MB belong to one family although their maker is spelled in two ways. The later price
    // of 99 counts for both, and 29 for Ash makes 128.
    EXPECT_EQ(library.marketTotals(), (Totals{{"EUR", dec("128")}}));
}
