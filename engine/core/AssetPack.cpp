/*
 * Turns a folder into one pack and writes it to disk. PackFolder collects and checks the names,
 * sorts them, reads all contents into memory and then lays out header, index and bytes. Offsets
 * count from the start of the file, so the size of the whole index is worked out before its first
 * entry is written. WritePack turns the exceptions of PackFolder into an error text and renames a
 * finished temporary file over the target.
 */
#include "engine/core/AssetPack.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace engine {

namespace fs = std::filesystem;

namespace {

// Writes the low byte first on any machine: 258 in 2 bytes becomes 2, 1. Higher bytes are dropped,
// so the value must fit.
void Put(std::string& out, uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

}  // namespace

bool IsPackName(std::string_view name) {
  if (name.empty() || name.size() > kPackMaxName || name.front() == '/' || name.back() == '/') return false;
  if (name.find('\\') != std::string_view::npos || name.find('\0') != std::string_view::npos) return false;
  size_t start = 0;
  // In "a/b" the parts end at 1 and 3, and start = 4 then ends the loop. A double slash yields an
  // empty part and is refused.
  while (start <= name.size()) {
    size_t end = name.find('/', start);
    if (end == std::string_view::npos) end = name.size();
    const std::string_view part = name.substr(start, end - start);
    if (part.empty() || part == "." || part == "..") return false;
    start = end + 1;
  }
  return true;
}

std::string PackFolder(const fs::path& folder) {
  std::vector<std::pair<std::string, fs::path>> files;
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) throw std::runtime_error(folder.string() + ": not a folder");
  for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    const std::string leaf = it->path().filename().string();
    if (!leaf.empty() && leaf[0] == '.') {
      // Without this the walk would enter a hidden folder and pack its files, as only each entry's
      // own leaf name is tested.
      if (it->is_directory()) it.disable_recursion_pending();
      continue;
    }
    if (!it->is_regular_file()) continue;
    const std::string name = fs::relative(it->path(), folder).generic_string();
    if (!IsPackName(name)) throw std::runtime_error(it->path().string() + ": a name a pack cannot hold");
    files.emplace_back(name, it->path());
  }
  if (ec) throw std::runtime_error(folder.string() + ": " + ec.message());
  // The structure (scenes, templates, records, texts) before pictures, sounds and fonts, each part
  // by name: a pack cut short then loses media first, and a game that misses a picture or a sound
  // still starts and plays, where one that misses a scene cannot.
  auto media = [](const fs::path& p) {
    const auto ext = p.extension();
    return !(ext.empty() || ext == ".json" || ext == ".txt");
  };
  std::sort(files.begin(), files.end(), [&](const auto& a, const auto& b) {
    // false sorts before true, so non-media comes first, and names decide within each group.
    return std::make_pair(media(a.second), a.first) < std::make_pair(media(b.second), b.first);
  });

  std::vector<std::string> contents;
  size_t indexSize = 0;
  for (const auto& [name, path] : files) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    // An empty file sets the failure flag on `bytes`, not on `in`, so it passes the check below.
    bytes << in.rdbuf();
    if (!in) throw std::runtime_error(path.string() + ": cannot be read");
    contents.push_back(bytes.str());
    // Must match the Put calls below: an 8-letter name takes 2 + 8 + 24 = 34 bytes. With that file
    // alone, its contents start at 20 + 34 = 54.
    indexSize += 2 + name.size() + 8 + 8 + 8;
  }
  uint64_t offset = kPackHeaderSize + indexSize, total = offset;
  for (const auto& c : contents) total += c.size();

  std::string out(kPackMagic);
  Put(out, files.size(), 4);
  Put(out, total, 8);
  for (size_t i = 0; i < files.size(); ++i) {
    Put(out, files[i].first.size(), 2);
    out += files[i].first;
    Put(out, offset, 8);
    Put(out, contents[i].size(), 8);
    Put(out, PackHash(contents[i].data(), contents[i].size()), 8);
    // Offsets grow in index order, so the contents must be appended in that same order.
    offset += contents[i].size();
  }
  out.reserve(total);
  for (const auto& c : contents) out += c;
  return out;
}

bool WritePack(const fs::path& folder, const fs::path& out, std::string& error) {
  std::string bytes;
  try {
    bytes = PackFolder(folder);
  } catch (const std::exception& e) {
    error = e.what();
    return false;
  }
  fs::path tmp = out;
  tmp += ".tmp";
  {
    std::ofstream file(tmp, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Flushing brings a failed write to light before the rename; leaving the block closes the
    // file, which Windows needs before it can be renamed.
    if (!file.flush()) {
      error = tmp.string() + ": cannot be written";
      return false;
    }
  }
  std::error_code ec;
  fs::rename(tmp, out, ec);
  if (ec) error = out.string() + ": " + ec.message();
  return !ec;
}

}  // namespace engine
