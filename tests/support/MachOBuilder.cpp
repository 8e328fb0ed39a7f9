#include "support/MachOBuilder.h"

namespace qel::test::macho {

namespace {

void put32(std::string& out, std::uint32_t v, ByteOrder order) {
    for (int i = 0; i < 4; ++i) {
        int shift = order == ByteOrder::big ? 24 - 8 * i : 8 * i;
        out.push_back(static_cast<char>((v >> shift) & 0xFF));
    }
}

} // namespace

std::string thin(std::uint32_t cpuType, ByteOrder order, bool is64, std::size_t size) {
    std::string out;
    put32(out, is64 ? 0xFEEDFACF : 0xFEEDFACE, order);
    put32(out, cpuType, order);
    if (out.size() < size)
        out.resize(size, '\0');
    return out;
}

std::string fat(const std::vector<std::uint32_t>& cpuTypes, const FatOptions& options) {
    std::string out;
    put32(out, options.entries64 ? 0xCAFEBABF : 0xCAFEBABE, options.order);
    put32(out, options.announced.value_or(static_cast<std::uint32_t>(cpuTypes.size())), options.order);
    for (std::size_t i = 0; i < cpuTypes.size(); ++i) {
        put32(out, cpuTypes[i], options.order);
        put32(out, 0, options.order); // sub-type
        if (options.entries64) {
            put32(out, 0, options.order); // 64-bit offset and size
            put32(out, static_cast<std::uint32_t>(0x4000 * (i + 1)), options.order);
            put32(out, 0, options.order);
            put32(out, 0x4000, options.order);
            put32(out, 14, options.order); // alignment
            put32(out, 0, options.order);  // reserved
        } else {
            put32(out, static_cast<std::uint32_t>(0x4000 * (i + 1)), options.order);
            put32(out, 0x4000, options.order);
            put32(out, 14, options.order);
        }
    }
    if (options.size)
        out.resize(options.size, '\0');
    return out;
}

} // namespace qel::test::macho
