// A key script of a headless run: parsed or refused, and every item of a
// parsed one read back.
#include <cstdint>
#include <string>

#include "platform/keyscript.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  plat::kbd::KeyScript script;
  std::string error;
  if (!plat::kbd::ParseKeyScript(text, script, error)) return 0;
  plat::kbd::ScriptView view = script.View();
  for (std::size_t i = 0; i < view.Size(); ++i) {
    plat::kbd::ScriptItem item = view.Item(i);
    if (item.kind != view.KindAt(i)) __builtin_trap();
  }
  return 0;
}
