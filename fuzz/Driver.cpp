// One libFuzzer target: RR_FUZZ_ENTRY names the function of tests/fuzz/FuzzEntries.h it feeds.
#include <cstddef>
#include <cstdint>

#include "engine/core/Log.h"
#include "fuzz/FuzzEntries.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::Logger::SetEcho(false);  // most inputs are logged as bad content: millions of lines
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  rr::fuzz::RR_FUZZ_ENTRY({reinterpret_cast<const char*>(data), size});
  return 0;
}
