#pragma once
#include <string>
#include <string_view>

// UTF-8 <-> code points. Malformed bytes decode as U+FFFD so that bad text still shows.
namespace Utf8 {
std::u32string Decode(std::string_view s);
std::string Encode(std::u32string_view s);
void Append(std::string& out, char32_t cp);
// Number of code points (what a player counts as characters).
size_t Length(std::string_view s);
}  // namespace Utf8
