#pragma once
// A request that failed below HTTP: no host, no connection, a refused address, a broken secure
// connection, a time-out. Its message is the German description the user sees.

#include <stdexcept>
#include <string>

namespace qel {

class TransferError : public std::runtime_error {
public:
    enum class Kind {
        cannotFindHost,
        cannotConnect,
        refusedAddress, // the name led to this machine or a private network
        timedOut,
        secureConnectionFailed,
        connectionLost,
        tooManyRedirects,
        other,
    };

    explicit TransferError(Kind kind, const std::string& detail = {});
    Kind kind() const { return kind_; }

private:
    Kind kind_;
};

} // namespace qel
