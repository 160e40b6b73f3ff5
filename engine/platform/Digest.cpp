/*
 * Hashes bytes with OpenSSL and spells each digest byte as two hex digits, high half first, so
 * 0x4F gives "4F"; a failed digest gives an empty string.
 */
#include "engine/platform/Digest.h"

#include <openssl/evp.h>

namespace engine {

std::string Md5HexUpper(std::string_view bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (!EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_md5(), nullptr)) return {};
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  for (unsigned int i = 0; i < length; ++i) {
    out += hex[digest[i] >> 4];
    out += hex[digest[i] & 15];
  }
  return out;
}

}  // namespace engine
