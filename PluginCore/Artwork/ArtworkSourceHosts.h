#pragma once
// The web hosts of the curated image sources. They are configuration data: the paths that the
// catalogue joins to them are fixed.

#include <string_view>

namespace qel::artwork_hosts {

inline constexpr std::string_view aconDigital = "acondigital.com";
inline constexpr std::string_view ikMultimedia = "www.ikmultimedia.com";
inline constexpr std::string_view nativeInstrumentsNewsroom = "native-instruments.prezly.com";
inline constexpr std::string_view fabFilter = "www.fabfilter.com";
inline constexpr std::string_view uhe = "u-he.com";
inline constexpr std::string_view arturia = "www.arturia.com";
inline constexpr std::string_view blueCatAudio = "www.bluecataudio.com";
inline constexpr std::string_view softube = "www.softube.com";
inline constexpr std::string_view soundtoys = "www.soundtoys.com";
inline constexpr std::string_view mcdsp = "www.mcdsp.com";
inline constexpr std::string_view mcdspDownloads = "downloads.mcdsp.com";
inline constexpr std::string_view valhalla = "valhalladsp.com";
inline constexpr std::string_view waves = "www.waves.com";
inline constexpr std::string_view vochlea = "vochlea.com";
inline constexpr std::string_view goyo = "goyo.app";
inline constexpr std::string_view pluginNews = "www.pluginsforest.com";
inline constexpr std::string_view productionBlog = "bedroomproducersblog.com";
inline constexpr std::string_view pluginShop = "www.pluginboutique.com";
inline constexpr std::string_view searchEngine = "www.google.com";

// The domains of the two site-restricted searches, in the order they are named.
inline constexpr std::string_view shopDomains[] = {"pluginboutique.com", "sweetwater.com", "thomann.de"};
// A plug-in database, a music-technology magazine and a music-production blog.
inline constexpr std::string_view editorialDomains[] = {"kvraudio.com", "soundonsound.com",
                                                        "bedroomproducersblog.com"};

} // namespace qel::artwork_hosts
