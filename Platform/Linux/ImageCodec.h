#pragma once
// PNG reading and writing of images, through Qt's image reader and writer.

#include "Platform/Image.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace qel::platform::linux_impl {

// None when the data is no readable image or has more pixels than the limit (checked before decoding).
std::optional<Image> decodeImage(const std::vector<std::uint8_t>& data, std::int64_t maxPixels);
std::vector<std::uint8_t> encodePng(const Image& image);

} // namespace qel::platform::linux_impl
