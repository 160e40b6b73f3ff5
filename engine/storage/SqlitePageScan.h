#pragma once
// Reads the records of an SQLite database file page by page, without going through its tree:
// what a damaged file still holds where its header, the root of a table or a part of the file is
// lost. Every b-tree page found is read on its own (the newest copy in the WAL, when given, in
// place of the file's), its cells' records decoded with their overflow pages. Bounds are checked
// everywhere: any bytes are safe to scan.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct ScannedField {
  enum class Type { Null, Integer, Real, Text, Blob };
  Type type = Type::Null;
  int64_t integer = 0;
  double real = 0;
  std::string bytes;  // text or blob
};

using ScannedRecord = std::vector<ScannedField>;

// Every record whole on the b-tree pages of `database`, in page order. `wal` is the file's WAL
// (empty when none): its committed pages stand in for the file's. With an unreadable header every
// page size is tried and the one that finds the most records kept.
std::vector<ScannedRecord> ScanSqliteRecords(std::string_view database, std::string_view wal);

}  // namespace engine
