// What to type into Pro Tools' insert search field, and how to judge the rows it shows.

#include "PluginCore/Classification/ChannelVariants.h"
#include "PluginCore/Insert/DAWInsertPlan.h"
#include "PluginCore/Insert/HostPluginName.h"
#include "PluginCore/ProTools/ProToolsMenuIdentity.h"
#include "PluginCore/ProTools/ProToolsMenuIdentityDetail.h"
#include "PluginCore/Research/ManufacturerSources.h"
#include "PluginCore/Support/Text.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

namespace qel::ProToolsMenuIdentity {

namespace {

constexpr std::size_t maxTerms = 8;

struct Word {
    std::size_t begin = 0;
    std::size_t end = 0;
    std::size_t characters = 0;
};

// Runs of letters and digits with their byte positions in the text.
std::vector<Word> words(std::string_view text) {
    std::vector<Word> out;
    const auto length = static_cast<int32_t>(text.size());
    int32_t i = 0;
    std::optional<Word> current;
    while (i < length) {
        const int32_t start = i;
        UChar32 c;
        U8_NEXT(text.data(), i, length, c);
        const bool wordCharacter = c >= 0 && (u_isalpha(c) || u_isdigit(c));
        if (wordCharacter) {
            if (!current)
                current = Word{static_cast<std::size_t>(start), 0, 0};
            current->end = static_cast<std::size_t>(i);
            ++current->characters;
        } else if (current) {
            out.push_back(*current);
            current.reset();
        }
    }
    if (current)
        out.push_back(*current);
    return out;
}

std::string searchBase(std::string_view product, std::string_view manufacturer) {
    const std::string maker = ManufacturerSources::canonicalKey(manufacturer);
    if (maker == "bluecataudio") {
        if (auto bare = HostPluginName::blueCatProduct(product))
            return *bare;
    } else if (maker == "waves") {
        if (auto split = ChannelVariants::split(product, ChannelVariants::wavesSuffix()))
            return split->product;
    }
    return std::string(product);
}

std::string expectedWavesLabel(const DAWChannel& channel, DAWInsertVariant variant) {
    switch (variant) {
    case DAWInsertVariant::monoToStereo:
        return ChannelVariants::monoToStereoLabel();
    case DAWInsertVariant::multiMono:
        return ChannelVariants::monoLabel();
    case DAWInsertVariant::native:
        break;
    }
    return channel.rawValue;
}

} // namespace

std::vector<std::string> insertSearchTerms(std::string_view product, std::string_view manufacturer) {
    const std::string base = searchBase(product, manufacturer);
    const auto baseWords = words(base);
    if (baseWords.empty())
        return {};
    std::set<std::string> makerWords;
    const std::string lowerMaker = text::lowercased(manufacturer);
    for (const auto& w : words(lowerMaker))
        makerWords.insert(lowerMaker.substr(w.begin, w.end - w.begin));

    std::size_t start = 0;
    bool found = false;
    for (std::size_t i = 0; i < baseWords.size() && !found; ++i) {
        const auto& w = baseWords[i];
        if (w.characters < 2)
            continue;
        if (makerWords.contains(text::lowercased(std::string_view(base).substr(w.begin, w.end - w.begin))))
            continue;
        start = i;
        found = true;
    }
    std::vector<std::string> terms;
    for (std::size_t i = start; i < baseWords.size() && terms.size() < maxTerms; ++i)
        terms.push_back(base.substr(baseWords[start].begin, baseWords[i].end - baseWords[start].begin));
    return terms;
}

bool InsertSearchRow::isNonEffectLabel(std::string_view label) {
    const std::string t = text::lowercased(text::trimmed(label));
    static const std::set<std::string, std::less<>> exact{"track preset", "track presets", "spur-preset",
                                                          "spur-presets", "dsp",           "dsp plug-ins"};
    return exact.contains(t) || t.starts_with("track preset:") || t.ends_with("(track preset)") ||
           t.ends_with("(dsp)");
}

InsertSearchResults::InsertSearchResults(const std::vector<InsertSearchRow>& rows,
                                         const std::map<DAWInsertVariant, std::vector<std::string>>& names,
                                         const DAWInsertPlan& plan, const std::optional<std::string>& query) {
    std::vector<const InsertSearchRow*> effectRows;
    std::set<std::string> labels;
    for (const auto& row : rows) {
        if (row.labels.empty())
            continue;
        ++count;
        if (row.excludesEffect)
            continue;
        effectRows.push_back(&row);
        labels.insert(row.labels.begin(), row.labels.end());
    }
    std::map<DAWInsertVariant, std::set<std::string>> forms;
    for (const auto& [variant, list] : names)
        for (const auto& name : list)
            forms[variant].insert(Plugin::normalized(name));
    const std::string maker = ManufacturerSources::canonicalKey(plan.manufacturer);
    const std::optional<std::string> q = query ? std::optional(Plugin::normalized(*query)) : std::nullopt;
    const DAWChannel& channel = plan.snapshot.channel;

    for (const auto& label : labels) {
        const std::string trimmedLabel = text::trimmed(label);
        for (const auto& [variant, variantForms] : forms) {
            const auto product = productLabel(trimmedLabel, channel, variant);
            std::string candidate;
            if (maker == "waves") {
                const auto split =
                    ChannelVariants::split(product ? *product : trimmedLabel, ChannelVariants::wavesSuffix());
                if (split) {
                    if (split->label != expectedWavesLabel(channel, variant))
                        continue;
                    candidate = split->product;
                } else if (product) {
                    candidate = *product;
                } else {
                    continue;
                }
            } else if (product) {
                candidate = *product;
            } else {
                continue;
            }
            std::vector<std::string> candidateForms{Plugin::normalized(candidate)};
            if (!maker.empty())
                if (auto unbranded = detail::removingManufacturerPrefix(candidate, maker))
                    candidateForms.push_back(Plugin::normalized(*unbranded));
            for (const auto& form : candidateForms) {
                if (variantForms.contains(form))
                    matchingLabels.insert(label);
                if (q && *q == form)
                    queryProductVisible = true;
            }
        }
    }
    for (const auto* row : effectRows)
        for (const auto& label : row->labels)
            if (matchingLabels.contains(label)) {
                ++matchingRowCount;
                break;
            }
}

std::optional<std::string> refineInsertSearch(const std::vector<std::string>& terms,
                                              const ReplaceSearchText& replace,
                                              const ReadSearchResults& results) {
    if (terms.empty())
        return std::nullopt;
    std::size_t index = 0;
    std::string current = terms.front();
    std::string fallback = current;
    std::optional<std::string> best;
    if (!replace("", current))
        return std::nullopt;
    auto r = results(current);
    if (!r)
        return std::nullopt;
    for (;;) {
        if (r->matchingRowCount >= 1)
            best = current;
        std::size_t next = index + 1;
        if (next >= terms.size())
            break;
        if (r->matchingRowCount == 0 && r->queryProductVisible) {
            fallback = current;
            next = terms.size() - 1;
        } else if (r->count >= 20) {
            // too many rows: type more
        } else if (r->count < 2) {
            break;
        } else {
            const std::string nextLower = text::lowercased(terms[next]);
            bool narrows = false;
            for (const auto& label : r->matchingLabels)
                if (text::contains(text::lowercased(label), nextLower))
                    narrows = true;
            if (!narrows)
                break;
        }
        if (!replace(current, terms[next]))
            return std::nullopt;
        index = next;
        current = terms[next];
        r = results(current);
        if (!r)
            return std::nullopt;
    }
    const std::string final = best ? *best : fallback;
    if (final == current)
        return final;
    if (!replace(current, final))
        return std::nullopt;
    if (!results(final))
        return std::nullopt;
    return final;
}

} // namespace qel::ProToolsMenuIdentity
