#pragma once
// A broken content file: names the file and the place in it. Stops the program with a message.
#include <stdexcept>
#include <string>

namespace engine {

class ContentError : public std::runtime_error {
 public:
  ContentError(std::string file, std::string place, const std::string& message)
      : std::runtime_error(file + (place.empty() ? "" : ": " + place) + ": " + message),
        file_(std::move(file)), place_(std::move(place)) {}
  const std::string& File() const { return file_; }
  const std::string& Place() const { return place_; }

 private:
  std::string file_, place_;
};

}  // namespace engine
