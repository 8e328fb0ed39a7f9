#pragma once
// Small Mach-O files for tests: thin headers and universal (fat) headers in either byte order.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qel::test::macho {

constexpr std::uint32_t i386 = 7;
constexpr std::uint32_t x86_64 = 0x01000007;
constexpr std::uint32_t arm64 = 0x0100000C;
constexpr std::uint32_t powerPC = 18;

enum class ByteOrder { big, little };

// A thin header (magic, processor type, zeros) padded to `size` bytes.
std::string thin(std::uint32_t cpuType, ByteOrder order = ByteOrder::little, bool is64 = true,
                 std::size_t size = 64);

struct FatOptions {
    ByteOrder order = ByteOrder::big;
    bool entries64 = false; // 32-byte entries (0xCAFEBABF) instead of 20-byte ones
    std::optional<std::uint32_t> announced = std::nullopt; // entry count in the header, when not the real one
    std::size_t size = 0; // pad or cut the file to this size (0: header and entries only)
};

// A universal header with one entry per processor type.
std::string fat(const std::vector<std::uint32_t>& cpuTypes, const FatOptions& options = {});

} // namespace qel::test::macho
