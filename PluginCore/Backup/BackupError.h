#pragma once
// The one refusal of a library backup that decodes but breaks a limit or a rule.

#include <stdexcept>

namespace qel {

class BackupError : public std::runtime_error {
public:
    enum class Kind { invalid };

    explicit BackupError(Kind kind = Kind::invalid);

    Kind kind() const { return kind_; }
    bool operator==(const BackupError& other) const { return kind_ == other.kind_; }

    static constexpr const char* invalidDescription =
        "Die Datei ist keine gültige Orrelin-Sicherung oder enthält ungültige Kaufdaten.";

private:
    Kind kind_;
};

} // namespace qel
