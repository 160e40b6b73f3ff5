#pragma once

#include <string>

typedef void CURL;

namespace engine {

// Where libcurl finds the certificates a server's is checked against. A phone's libcurl has no
// store of its own, so Android names the system's folder; a desktop keeps libcurl's default.
struct CertificateStore {
  std::string file;    // a PEM bundle (CURLOPT_CAINFO)
  std::string folder;  // hashed certificates, one a file (CURLOPT_CAPATH)
  bool operator==(const CertificateStore&) const = default;
};

inline constexpr const char* kAndroidCertificateFolder = "/system/etc/security/cacerts";

// RR_CA_BUNDLE (a file) wins, then RR_CA_PATH (a folder), then the platform's choice.
CertificateStore ChooseCertificateStore(const char* bundleSetting, const char* folderSetting, bool android);
// The store for this run, from the environment and the platform, chosen once.
const CertificateStore& RunCertificateStore();

// Hands the store to a transfer. A store that is named but missing is still handed over (HTTPS
// then fails, and nothing is sent unchecked), with one logged line a run; false then.
bool ApplyCertificateStore(CURL* curl, const CertificateStore& store);

}  // namespace engine
