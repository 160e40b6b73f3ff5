/*
 * Picks where libcurl looks for certificates and sets that on a transfer. The choice is made from
 * plain arguments, so it can be tried without touching the environment; the run's own choice is
 * cached at first use.
 */
#include "engine/platform/CertificateStore.h"

#include <curl/curl.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>

#include "engine/core/Log.h"

namespace engine {

// A setting that is present but empty counts as unset, and the result names a file or a folder,
// not both.
CertificateStore ChooseCertificateStore(const char* bundleSetting, const char* folderSetting, bool android) {
  if (bundleSetting && *bundleSetting) return {bundleSetting, {}};
  if (folderSetting && *folderSetting) return {{}, folderSetting};
  if (android) return {{}, kAndroidCertificateFolder};
  return {};
}

const CertificateStore& RunCertificateStore() {
#ifdef __ANDROID__
  constexpr bool kAndroid = true;
#else
  constexpr bool kAndroid = false;
#endif
  // Later changes to the environment have no effect.
  static const CertificateStore store =
      ChooseCertificateStore(std::getenv("RR_CA_BUNDLE"), std::getenv("RR_CA_PATH"), kAndroid);
  return store;
}

bool ApplyCertificateStore(CURL* curl, const CertificateStore& store) {
  namespace fs = std::filesystem;
  std::error_code ec;
  bool present = true;
  if (!store.file.empty()) {
    curl_easy_setopt(curl, CURLOPT_CAINFO, store.file.c_str());
    present = fs::is_regular_file(store.file, ec);
  } else if (!store.folder.empty()) {
    // Clears libcurl's built-in bundle, which would otherwise be consulted beside the folder.
    curl_easy_setopt(curl, CURLOPT_CAINFO, nullptr);
    curl_easy_setopt(curl, CURLOPT_CAPATH, store.folder.c_str());
    present = fs::is_directory(store.folder, ec);
  }
  static std::atomic<bool> told{false};
  if (!present && !told.exchange(true))
    LogWarning("HTTPS: no certificate store at " + (store.file.empty() ? store.folder : store.file) +
               "; secure requests will fail");
  return present;
}

}  // namespace engine
