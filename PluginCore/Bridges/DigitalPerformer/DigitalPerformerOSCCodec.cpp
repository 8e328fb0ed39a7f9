#include "PluginCore/Bridges/DigitalPerformer/DigitalPerformerOSCCodec.h"

#include "PluginCore/Support/Text.h"

#include <bit>
#include <cstring>

namespace qel::dposc {

namespace {

void appendBigEndian(std::string& out, std::uint32_t v) {
    out.push_back(char((v >> 24) & 0xFF));
    out.push_back(char((v >> 16) & 0xFF));
    out.push_back(char((v >> 8) & 0xFF));
    out.push_back(char(v & 0xFF));
}

std::uint32_t readBigEndian(const unsigned char* p) {
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) |
           std::uint32_t(p[3]);
}

[[noreturn]] void malformed() {
    throw OSCError(Failure::malformed);
}

std::string readString(std::string_view bytes, std::size_t& p) {
    std::size_t zero = bytes.find('\0', p);
    if (zero == std::string_view::npos)
        malformed();
    std::string_view text = bytes.substr(p, zero - p);
    if (!text::isValidUTF8(text))
        malformed();
    std::size_t next = (zero + 4) & ~std::size_t(3);
    if (next > bytes.size())
        malformed();
    p = next;
    return std::string(text);
}

std::uint32_t readWord(std::string_view bytes, std::size_t& p) {
    if (bytes.size() - p < 4)
        malformed();
    auto v = readBigEndian(reinterpret_cast<const unsigned char*>(bytes.data() + p));
    p += 4;
    return v;
}

} // namespace

OSCError::OSCError(Failure failure, std::string address)
    : std::runtime_error(message(failure, address)), failure_(failure), address_(std::move(address)) {}

OSCError OSCError::naming(const std::string& address) const {
    return address_.empty() ? OSCError(failure_, address) : *this;
}

std::string OSCError::message(Failure failure, const std::string& address) {
    const std::string at = address.empty() ? std::string("einer OSC-Anfrage") : "«" + address + "»";
    switch (failure) {
    case Failure::connect:
        return "Vellumo kann die OSC-Verbindung zu Digital Performer nicht öffnen.";
    case Failure::timeout:
        return "Digital Performer hat bei " + at +
               " nicht rechtzeitig geantwortet. Bitte in DP prüfen und erneut versuchen.";
    case Failure::malformed:
        return "Digital Performer hat bei " + at +
               " eine unlesbare oder unerwartete OSC-Antwort geschickt. Bitte in DP prüfen und erneut "
               "versuchen.";
    case Failure::closed:
        return "Die OSC-Verbindung zu Digital Performer ist bei " + at +
               " abgebrochen. Bitte in DP prüfen und erneut versuchen.";
    }
    return {};
}

std::string pad(std::string_view text) {
    std::string out(text);
    std::size_t zeros = 4 - text.size() % 4;
    out.append(zeros, '\0');
    return out;
}

std::string encode(std::string_view address, const std::vector<Value>& arguments) {
    std::string body = pad(address);
    std::string tags = ",";
    for (const auto& a : arguments)
        tags.push_back(a.asInt() ? 'i' : a.asFloat() ? 'f' : 's');
    body += pad(tags);
    for (const auto& a : arguments) {
        if (const auto* i = a.asInt())
            appendBigEndian(body, std::uint32_t(*i));
        else if (const auto* f = a.asFloat())
            appendBigEndian(body, std::bit_cast<std::uint32_t>(*f));
        else
            body += pad(*a.asString());
    }
    std::string packet;
    packet.reserve(body.size() + 4);
    appendBigEndian(packet, std::uint32_t(body.size()));
    packet += body;
    return packet;
}

Message decode(std::string_view bytes) {
    std::size_t p = 0;
    Message m;
    m.address = readString(bytes, p);
    std::string tags = readString(bytes, p);
    if (tags.empty() || tags.front() != ',')
        malformed();
    for (std::size_t k = 1; k < tags.size(); ++k) {
        switch (tags[k]) {
        case 'i':
            m.arguments.push_back(Value::int32(std::int32_t(readWord(bytes, p))));
            break;
        case 'f':
            m.arguments.push_back(Value::float32(std::bit_cast<float>(readWord(bytes, p))));
            break;
        case 's':
            m.arguments.push_back(Value::string(readString(bytes, p)));
            break;
        default:
            malformed();
        }
    }
    return m;
}

std::uint32_t checkedLength(const unsigned char header[4], std::uint32_t maximum) {
    std::uint32_t length = readBigEndian(header);
    if (length % 4 != 0 || length < 8 || length > maximum)
        malformed();
    return length;
}

} // namespace qel::dposc
