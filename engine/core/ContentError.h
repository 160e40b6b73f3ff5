#pragma once
// A broken content file: names the file and the place in it. Stops the program with a message.
// The names are made printable (a NUL or another control character in a name is written as an
// escape, so a printed message is never cut short), and a file always has a name.
#include <stdexcept>
#include <string>

namespace engine {

class ContentError : public std::runtime_error {
 public:
  ContentError(std::string file, std::string place, const std::string& message)
      : std::runtime_error(Text(file, place, message)), file_(Printable(file)), place_(Printable(place)),
        message_(Printable(message)) {
    if (file_.empty()) file_ = kUnnamed;
  }
  const std::string& File() const { return file_; }
  const std::string& Place() const { return place_; }
  const std::string& Message() const { return message_; }

  static constexpr const char* kUnnamed = "(a file with an empty name)";
  static std::string Printable(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (unsigned char ch : text) {
      if (ch >= 0x20 && ch != 0x7F) {
        out += static_cast<char>(ch);
        continue;
      }
      static const char kHex[] = "0123456789abcdef";
      out += "\\x";
      out += kHex[ch >> 4];
      out += kHex[ch & 15];
    }
    return out;
  }

 private:
  static std::string Text(const std::string& file, const std::string& place, const std::string& message) {
    const std::string f = Printable(file);
    return (f.empty() ? std::string(kUnnamed) : f) + (place.empty() ? "" : ": " + Printable(place)) + ": " +
           Printable(message);
  }
  std::string file_, place_, message_;
};

}  // namespace engine
