#pragma once
// Message digests (OpenSSL's libcrypto).
#include <string>
#include <string_view>

namespace engine {

// The MD5 digest of the bytes, as 32 upper-case hexadecimal digits, most significant first.
std::string Md5HexUpper(std::string_view bytes);

}  // namespace engine
