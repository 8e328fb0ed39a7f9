#include "Orrelin/Maintenance/PluginPlacementMove.h"

#include <chrono>

namespace qel {

const std::string& PluginPlacementMove::script() {
    // Checks written for GNU stat. Exit codes 3–9 name the check that failed; 126 and 127 stay
    // the prompt's own.
    static const std::string text = R"sh(set -eu
umask 022
owner=$1
base=$2
source=$3
destination=$4
active_root=$5
disabled_root=$6
case "$active_root" in "$base"/?*) ;; *) exit 3 ;; esac
case "${active_root##*/}" in Components|VST|VST3|Plug-Ins) ;; *) exit 3 ;; esac
[ "$disabled_root" = "$active_root (Unused)" ] || exit 3
for path in "$source" "$destination" "$active_root"; do
    case "$path" in /*) ;; *) exit 3 ;; esac
    case "$path" in *//*|*/./*|*/../*|*/.|*/..|*/) exit 3 ;; esac
done
case "$source" in
"$active_root"/?*) relative=${source#"$active_root"/}; target_root=$disabled_root ;;
"$disabled_root"/?*) relative=${source#"$disabled_root"/}; target_root=$active_root ;;
*) exit 3 ;;
esac
[ "$destination" = "$target_root/$relative" ] || exit 3
verify_directory() {
    [ -d "$1" ] && [ ! -L "$1" ] || exit 4
    set -- "$1" $(/usr/bin/stat -c '%u %g %a' -- "$1")
    [ "$2" = "$owner" ] || exit 4
    mode=$((0$4))
    if [ "$3" != 0 ] && [ $((mode & 020)) -ne 0 ]; then exit 4; fi
    [ $((mode & 02)) -eq 0 ] || exit 4
}
verify_parent() {
    if [ "$1" != "$base" ]; then
        case "$1" in "$base"/?*) ;; *) exit 5 ;; esac
        verify_parent "${1%/*}"
        if [ ! -e "$1" ] && [ ! -L "$1" ]; then /bin/mkdir -- "$1"; fi
    fi
    verify_directory "$1"
}
[ -d "$source" ] && [ ! -L "$source" ] || exit 6
if [ -e "$destination" ] || [ -L "$destination" ]; then exit 7; fi
verify_parent "${source%/*}"
verify_parent "${destination%/*}"
[ "$(/usr/bin/stat -c '%d' -- "$source")" = "$(/usr/bin/stat -c '%d' -- "${destination%/*}")" ] || exit 8
/bin/mv -n -- "$source" "${destination%/*}/"
if [ -e "$source" ] || [ -L "$source" ]; then exit 9; fi
[ -d "$destination" ] && [ ! -L "$destination" ] || exit 9
)sh";
    return text;
}

void PluginPlacementMove::run(const PluginFilePlacement& placement) const {
    try {
        placement.move();
        return;
    } catch (const PlacementMoveFailure& failure) {
        const std::string base = settings_.systemBase.native() + "/";
        if (!failure.isPermissionFailure() || !placement.activeRoot.native().starts_with(base))
            throw;
    }
    placement.validateBeforeMove();
    administratorMove(placement);
}

void PluginPlacementMove::administratorMove(const PluginFilePlacement& placement) const {
    std::vector<std::string> argv = settings_.elevate;
    for (const std::string& argument :
         {settings_.shell, std::string("-c"), script(), std::string("orrelin-placement-move"),
          std::to_string(settings_.ownerUid), settings_.systemBase.string(), placement.source().string(),
          placement.destination().string(), placement.activeRoot.string(), placement.disabledRoot.string()})
        argv.push_back(argument);
    std::string error;
    auto child = processes_.spawn(std::move(argv), {}, {}, &error);
    if (!child)
        throw PlacementMoveFailure(errorDomain, -1,
                                   "Das Verschieben konnte nicht gestartet werden: " + error);
    const auto status = child->wait(std::chrono::steady_clock::time_point::max());
    if (status && status->succeeded())
        return;
    const int code = status && status->exitCode ? *status->exitCode : -1;
    if (code == cancelledStatus)
        throw PlacementMoveFailure(errorDomain, code, "Das Verschieben wurde abgebrochen.");
    throw PlacementMoveFailure(errorDomain, code,
                               "Das System konnte die Datei nicht verschieben. Prüfe im Dateimanager die "
                               "Rechte und ob der Zielname bereits existiert.");
}

} // namespace qel
