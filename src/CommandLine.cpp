/*
 * Splits and checks command-line values, tests beforehand whether an output file can be written,
 * and confirms at the end that standard output got through. The functions share no state of their
 * own. Both number parsers leave `out` untouched when they return false, so a caller's default
 * survives a bad value.
 */
#include "CommandLine.h"

#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>

namespace rr {

std::optional<std::pair<std::string, std::string>> SplitAttachedValue(const std::string& argument) {
  // The first '=' splits, so "--a=b=c" gives "--a" and "b=c", and "--a=" gives an empty value, not
  // nullopt.
  const size_t eq = argument.find('=');
  if (argument.rfind("--", 0) != 0 || eq == std::string::npos) return std::nullopt;
  return std::pair{argument.substr(0, eq), argument.substr(eq + 1)};
}

bool ParseDecimal(const std::string& text, long low, long high, long& out) {
  long value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, 10);
  // The end check refuses trailing text such as "12x"; from_chars itself takes no leading space or
  // plus sign.
  if (ec != std::errc{} || end != text.data() + text.size() || value < low || value > high) return false;
  out = value;
  return true;
}

bool ParseDecimalFraction(const std::string& text, double high, double& out) {
  const size_t dot = text.find('.');
  const bool digitsOnly = text.find_first_not_of("0123456789.") == std::string::npos &&
                          (dot == std::string::npos || text.find('.', dot + 1) == std::string::npos);
  // A lone "." passes the character test, so a digit is required too: "5." and ".5" pass, "-1" and
  // "1e3" do not.
  if (!digitsOnly || text.find_first_of("0123456789") == std::string::npos) return false;
  // strtod of plain digits cannot be hexadecimal, infinite or NaN here.
  const double value = std::strtod(text.c_str(), nullptr);
  if (value > high) return false;
  out = value;
  return true;
}

std::string WhyFileCannotBeWritten(const std::string& file) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path path(file);
  if (fs::exists(path, ec) && !fs::is_regular_file(path, ec)) return "not a regular file";
  const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
  if (!fs::is_directory(folder, ec)) return "no folder " + folder.string();
  if (::access(folder.c_str(), W_OK) != 0 || (fs::exists(path, ec) && ::access(path.c_str(), W_OK) != 0))
    return "not writable";
  return {};
}

bool StandardOutputWritten(const char* program) {
  // Cleared so that an earlier call's error is not reported as the reason here.
  errno = 0;
  std::cout.flush();  // through stdout's own buffer: the first failure sets errno
  const bool flushed = std::fflush(stdout) == 0;
  const int reason = errno;
  if (flushed && !std::ferror(stdout) && std::cout.good()) return true;
  std::fprintf(stderr, "%s: cannot write the output: %s\n", program, reason ? std::strerror(reason) : "write error");
  return false;
}

}  // namespace rr
