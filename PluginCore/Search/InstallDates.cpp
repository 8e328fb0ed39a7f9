#include "PluginCore/Search/InstallDates.h"

#include <fcntl.h>
#include <sys/stat.h>

namespace qel::InstallDates {

std::optional<Date> creationDate(const std::filesystem::path& item) {
    if (item.empty())
        return std::nullopt;
    struct statx facts {};
    if (::statx(AT_FDCWD, item.c_str(), AT_SYMLINK_NOFOLLOW | AT_STATX_SYNC_AS_STAT, STATX_BTIME, &facts) !=
        0)
        return std::nullopt;
    if (!(facts.stx_mask & STATX_BTIME))
        return std::nullopt;
    const double seconds =
        static_cast<double>(facts.stx_btime.tv_sec) + static_cast<double>(facts.stx_btime.tv_nsec) / 1e9;
    return Date::fromSecondsSince1970(seconds);
}

std::optional<Date> earliest(const std::vector<std::string>& paths) {
    std::optional<Date> first;
    for (const auto& path : paths)
        if (auto date = creationDate(path);
            date && (!first || date->secondsSinceReference < first->secondsSinceReference))
            first = date;
    return first;
}

std::optional<Date> of(const Plugin& plugin) {
    std::vector<std::string> paths;
    for (const auto& installation : plugin.installations)
        paths.push_back(installation.path);
    return earliest(paths);
}

std::map<std::string, std::optional<Date>> compute(const std::vector<Request>& requests) {
    std::map<std::string, std::optional<Date>> dates;
    for (const auto& [id, paths] : requests)
        dates[id] = earliest(paths);
    return dates;
}

} // namespace qel::InstallDates
