#pragma once
// Durations and byte counts worded in a locale by ICU. Formatters are made once per locale and kept.
#include <cstdint>
#include <string>

namespace quorvel::QuantityTexts {

// Hours, minutes and seconds with their full unit names, units of value zero left out: "1 hour,
// 5 seconds". Negative counts read as zero.
std::string duration(std::int64_t seconds, const std::string& locale);

// A file size in decimal units (1 kB = 1000 bytes): whole bytes and kilobytes, megabytes to one
// decimal, larger units to two. Zero is spelled out ("zero bytes"); a negative count reads as zero.
std::string byteCount(std::int64_t bytes, const std::string& locale);

}  // namespace quorvel::QuantityTexts
