#include "bench/SyntheticLibrary.h"

namespace qel::bench {

Library syntheticLibrary(int count) {
    Library l;
    for (int i = 0; i < count; ++i) {
        Plugin p;
        p.name = "Plugin " + std::to_string(i);
        p.manufacturer = "Maker " + std::to_string(i % 300);
        p.id = Plugin::identity(p.name, p.manufacturer);
        for (auto f : {PluginFormat::au, PluginFormat::vst3, PluginFormat::aax})
            p.installations.emplace_back("/Library/Audio/Plug-Ins/" + rawValue(f) + "/" + p.name, f,
                                         "1.0." + std::to_string(i), "com.maker.plugin" + std::to_string(i),
                                         std::vector<std::string>{"x86_64", "arm64"});
        p.category = "EQ";
        PluginDetails d;
        d.favorite = i % 7 == 0;
        d.notes = "Notizen zu " + p.name;
        d.tags = std::vector<std::string>{"mix", "bus"};
        d.quote = MarketQuote(Money(*Decimal::parse("49.90"), "CHF"), "https://maker.example/p", p.name,
                              Date{700000000.0 + i});
        d.addImage(PluginImage(p.id + "-cover.png", std::string("capture"), std::nullopt));
        l.details[p.id] = d;
        l.plugins.push_back(std::move(p));
    }
    return l;
}

} // namespace qel::bench
