#include <gtest/gtest.h>

#include <curl/curl.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Log.h"
#include "engine/platform/CertificateStore.h"

using engine::CertificateStore;

TEST(CertificateStoreTest, ASettingWinsThenThePlatformChooses) {
  struct Case {
    const char* bundle;
    const char* folder;
    bool android;
    CertificateStore expected;
  } cases[] = {
      {nullptr, nullptr, false, {}},  // a desktop keeps libcurl's own store
      {nullptr, nullptr, true, {{}, engine::kAndroidCertificateFolder}},
      {"/tmp/ca.pem", nullptr, true, {"/tmp/ca.pem", {}}},
      {"/tmp/ca.pem", "/etc/ssl/certs", false, {"/tmp/ca.pem", {}}},
      {"", "/etc/ssl/certs", true, {{}, "/etc/ssl/certs"}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(engine::ChooseCertificateStore(c.bundle, c.folder, c.android), c.expected)
        << (c.bundle ? c.bundle : "-") << " " << (c.folder ? c.folder : "-") << " " << c.android;
}

// A named store that is missing is still handed over (so HTTPS fails rather than goes unchecked)
// and told once a run, however many transfers use it.
TEST(CertificateStoreTest, TheChosenStoreIsHandedToTheTransferAndAMissingOneIsToldOnce) {
  int warnings = 0;
  const int id = engine::Logger::Subscribe([&](engine::LogLevel level, const std::string& message, const std::string&) {
    if (level == engine::LogLevel::Warning && message.find("no certificate store") != std::string::npos) ++warnings;
  });
  CURL* curl = curl_easy_init();
  ASSERT_NE(curl, nullptr);
  const auto dir = std::filesystem::temp_directory_path() / "rr-certificate-store-test";
  std::filesystem::create_directories(dir);
  const auto bundle = dir / "ca.pem";
  std::ofstream(bundle) << "";
  EXPECT_TRUE(engine::ApplyCertificateStore(curl, {bundle.string(), {}}));
  EXPECT_FALSE(engine::ApplyCertificateStore(curl, {(dir / "missing.pem").string(), {}}));
  EXPECT_FALSE(engine::ApplyCertificateStore(curl, {{}, (dir / "missing").string()}));

  curl_easy_cleanup(curl);
  engine::Logger::Unsubscribe(id);
  EXPECT_LE(warnings, 1);  // once a run: another test of this run may have been the one told
  std::filesystem::remove_all(dir);
}
