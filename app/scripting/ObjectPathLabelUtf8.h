#pragma once

#include <optional>
#include <string>
#include <string_view>

// ObjectPathLabel on UTF-8 bytes, without Qt: the one implementation, shared by the service
// and by quillary-cli, which links no Qt (its start is most of a shell command's time).
namespace ObjectPathLabel {

std::string escapeUtf8(std::string_view identifier);
// None for text that escapeUtf8() never gives, as unescape().
std::optional<std::string> unescapeUtf8(std::string_view label);

} // namespace ObjectPathLabel
