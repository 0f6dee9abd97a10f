// The terminal's bytes through the key decoder: every call takes at least one
// byte and no more than it was given, and a final decode never waits for more.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/keydecode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  for (bool final : {false, true}) {
    std::string_view rest = bytes;
    while (!rest.empty()) {
      plat::kbd::Decoded d = plat::kbd::Decode(rest, final);
      if (d.kind == plat::kbd::Decoded::kMore) {
        if (final) std::abort();
        break;
      }
      if (d.length == 0 || d.length > rest.size()) std::abort();
      rest.remove_prefix(d.length);
    }
  }
  plat::kbd::KeyBytes buffer;
  while (!bytes.empty() && buffer.Room() > 0) {
    std::size_t n = std::min(buffer.Room(), bytes.size());
    buffer.Append(bytes.substr(0, n));
    bytes.remove_prefix(n);
    plat::kbd::Decoded d = plat::kbd::Decode(buffer.Waiting(), bytes.empty());
    if (d.kind != plat::kbd::Decoded::kMore) buffer.Consume(d.length);
  }
  return 0;
}
