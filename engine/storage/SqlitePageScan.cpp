/*
 * Recovers records from raw SQLite bytes by going through page numbers instead of tree links.
 * ScanSqliteRecords settles the page size, WalPages maps page numbers to their last committed
 * copies in the WAL, and FreePages collects the numbers to pass over. Scanner then takes the
 * remaining pages through ReadPage, Payload and DecodeRecord; a cell that fails at one of these
 * steps is dropped and the scan goes on. Scanner keeps views and a reference to the WAL map, so
 * the input buffers and that map must outlive it.
 */
#include "engine/storage/SqlitePageScan.h"

#include <cstring>
#include <optional>
#include <unordered_map>
#include <unordered_set>

namespace engine {
namespace {

// The length is explicit because the sixteenth byte is a zero, where conversion from a plain
// literal would stop.
constexpr std::string_view kMagic("SQLite format 3\0", 16);
constexpr size_t kHeaderSize = 100;
// b-tree page kinds, as the first byte of the page's header.
constexpr uint8_t kIndexInterior = 2, kTableInterior = 5, kIndexLeaf = 10, kTableLeaf = 13;

// Big-endian read of up to 4 bytes, so 01 00 gives 256. It does no bounds check: callers make sure
// the range is there.
uint32_t Big(std::string_view bytes, size_t at, size_t size) {
  uint32_t value = 0;
  for (size_t i = 0; i < size; ++i) value = value << 8 | static_cast<uint8_t>(bytes[at + i]);
  return value;
}

// SQLite's variable-length integer at `at`, advancing it; nothing when it runs past `end`.
std::optional<uint64_t> Varint(std::string_view bytes, size_t& at, size_t end) {
  uint64_t value = 0;
  for (int i = 0; i < 9; ++i) {
    if (at >= end) return std::nullopt;
    const auto byte = static_cast<uint8_t>(bytes[at++]);
    // The ninth byte gives all 8 of its bits, which makes 8 * 7 + 8 = 64.
    if (i == 8) return value << 8 | byte;
    value = value << 7 | (byte & 0x7f);
    // A clear high bit ends the number: 81 00 gives 1, then 1 << 7 | 0 = 128.
    if (!(byte & 0x80)) return value;
  }
  return value;
}

// The record held in `payload`; nothing when it does not decode.
std::optional<ScannedRecord> DecodeRecord(std::string_view payload) {
  size_t at = 0;
  auto headerSize = Varint(payload, at, payload.size());
  // The header size counts its own varint, so a value below `at` cannot be right.
  if (!headerSize || *headerSize < at || *headerSize > payload.size()) return std::nullopt;
  const size_t headerEnd = static_cast<size_t>(*headerSize);
  size_t body = headerEnd;
  ScannedRecord record;
  while (at < headerEnd) {
    auto serial = Varint(payload, at, headerEnd);
    // Serial types 10 and 11 are reserved by SQLite and do not occur in a well-formed file.
    if (!serial || *serial == 10 || *serial == 11) return std::nullopt;
    ScannedField field;
    size_t size = 0;
    if (*serial >= 12) {
      // Even types are blobs, odd ones text: 22 is a blob of 5 bytes, 23 a text of 5 bytes.
      size = static_cast<size_t>((*serial - 12) / 2);
      field.type = *serial % 2 ? ScannedField::Type::Text : ScannedField::Type::Blob;
    } else if (*serial == 7) {
      size = 8;
      field.type = ScannedField::Type::Real;
    } else if (*serial >= 1 && *serial <= 6) {
      constexpr size_t kSizes[] = {0, 1, 2, 3, 4, 6, 8};
      size = kSizes[*serial];
      field.type = ScannedField::Type::Integer;
    } else if (*serial == 8 || *serial == 9) {
      // Types 8 and 9 are the constants 0 and 1 and take no bytes in the body. Type 0 matches no
      // branch and stays Null.
      field.type = ScannedField::Type::Integer;
      field.integer = *serial == 9;
    }
    // `body` never passes the payload's end, so the subtraction cannot wrap, even when a damaged
    // type claims a huge size.
    if (size > payload.size() - body) return std::nullopt;
    if (field.type == ScannedField::Type::Integer && size > 0) {
      uint64_t value = 0;
      for (size_t i = 0; i < size; ++i) value = value << 8 | static_cast<uint8_t>(payload[body + i]);
      const unsigned shift = static_cast<unsigned>(64 - 8 * size);
      // One byte FF has shift 56: it moves to the top of the word and comes back down as -1.
      field.integer = static_cast<int64_t>(value << shift) >> shift;  // sign-extended
    } else if (field.type == ScannedField::Type::Real) {
      uint64_t bits = 0;
      for (size_t i = 0; i < 8; ++i) bits = bits << 8 | static_cast<uint8_t>(payload[body + i]);
      std::memcpy(&field.real, &bits, sizeof bits);
    } else if (size > 0) {
      field.bytes.assign(payload.substr(body, size));
    }
    body += size;
    record.push_back(std::move(field));
  }
  return record;
}

class Scanner {
 public:
  Scanner(std::string_view database, size_t pageSize, size_t usable,
          const std::unordered_map<uint32_t, std::string_view>& newer)
      : database_(database), pageSize_(pageSize), usable_(usable), newer_(newer) {
    pageCount_ = static_cast<uint32_t>(database.size() / pageSize);
    // The WAL can hold pages the database file has not grown to yet.
    for (const auto& entry : newer) pageCount_ = std::max(pageCount_, entry.first);
  }

  std::vector<ScannedRecord> Run(const std::unordered_set<uint32_t>& skipped) {
    std::vector<ScannedRecord> records;
    for (uint32_t number = 1; number <= pageCount_; ++number) {
      if (!skipped.contains(number)) ReadPage(number, records);
    }
    return records;
  }

  // The page (1-based), the WAL's newest copy first; empty when the file does not hold it whole.
  std::string_view Page(uint32_t number) const {
    if (auto it = newer_.find(number); it != newer_.end()) return it->second;
    const size_t start = static_cast<size_t>(number - 1) * pageSize_;
    // For page 0 `start` is meaningless, but this test returns before it is used.
    if (number == 0 || start + pageSize_ > database_.size()) return {};
    return database_.substr(start, pageSize_);
  }

  uint32_t PageCount() const { return pageCount_; }

 private:
  void ReadPage(uint32_t number, std::vector<ScannedRecord>& records) {
    const std::string_view page = Page(number);
    if (page.size() < usable_) return;
    // Page 1 starts with the 100-byte file header. Its b-tree header comes after that, while cell
    // offsets still count from the start of the page.
    const size_t header = number == 1 ? kHeaderSize : 0;
    if (page.size() < header + 12) return;
    const auto kind = static_cast<uint8_t>(page[header]);
    if (kind != kIndexInterior && kind != kTableInterior && kind != kIndexLeaf && kind != kTableLeaf) return;
    if (kind == kTableInterior) return;  // keys only, no records
    const bool interior = kind == kIndexInterior;
    const bool index = kind != kTableLeaf;
    const size_t cells = Big(page, header + 3, 2);
    // Interior pages have a header 4 bytes longer, for the right-most child's page number.
    const size_t pointers = header + (interior ? 12 : 8);
    if (pointers + 2 * cells > usable_) return;
    for (size_t i = 0; i < cells; ++i) {
      size_t at = Big(page, pointers + 2 * i, 2);
      // A cell cannot start inside the pointer array or past the usable bytes; one bad pointer
      // costs that cell alone.
      if (at < pointers + 2 * cells || at >= usable_) continue;
      if (interior) at += 4;  // the left child's page number
      auto size = Varint(page, at, usable_);
      if (!size) continue;
      // The row id is read to step over it and is not kept. A column that is an alias of it is
      // stored as NULL in the record, so it comes out as Null.
      if (!index && !Varint(page, at, usable_)) continue;  // the row id
      if (auto payload = Payload(page, at, *size, index)) {
        if (auto record = DecodeRecord(*payload)) records.push_back(std::move(*record));
      }
    }
  }

  // A cell's whole payload: its part on the page and the rest from its chain of overflow pages.
  std::optional<std::string> Payload(std::string_view page, size_t at, uint64_t size, bool index) const {
    const size_t u = usable_;
    const size_t most = index ? (u - 12) * 64 / 255 - 23 : u - 35;
    const size_t least = (u - 12) * 32 / 255 - 23;
    if (size > database_.size() + newer_.size() * pageSize_) return std::nullopt;  // more than the file holds
    const auto total = static_cast<size_t>(size);
    size_t local = total;
    if (total > most) {
      // Payload too big for the page is split so that the overflow pages are filled where
      // possible. With u = 4096 and a table payload of 5000, `least` is 489 and 489 + 4511 % 4092
      // = 908 bytes stay here; the other 4092 fill one overflow page exactly.
      local = least + (total - least) % (u - 4);
      if (local > most) local = least;
    }
    // The local part must fit, and with overflow also the 4-byte page number that follows it.
    if (local > u - at || (local < total && 4 > u - at - local)) return std::nullopt;
    std::string payload(page.substr(at, local));
    if (local == total) return payload;
    uint32_t next = Big(page, at + local, 4);
    for (uint32_t hops = 0; payload.size() < total; ++hops) {
      const std::string_view overflow = Page(next);
      // The hop limit ends a chain that loops. A chain that stops early reaches page 0, which is
      // empty, and the cell is given up rather than returned cut short.
      if (hops >= pageCount_ || overflow.size() < u) return std::nullopt;
      const size_t take = std::min(total - payload.size(), u - 4);
      payload.append(overflow.substr(4, take));
      next = Big(overflow, 0, 4);
    }
    return payload;
  }

  std::string_view database_;
  size_t pageSize_;
  size_t usable_;
  const std::unordered_map<uint32_t, std::string_view>& newer_;
  uint32_t pageCount_ = 0;
};

bool ValidPageSize(size_t size) { return size >= 512 && size <= 65536 && (size & (size - 1)) == 0; }

// The committed pages of a WAL written with pages of `pageSize`, newest copy of each.
std::unordered_map<uint32_t, std::string_view> WalPages(std::string_view wal, size_t pageSize) {
  std::unordered_map<uint32_t, std::string_view> committed, pending;
  // The WAL has a 32-byte header, and its frames are a 24-byte header and a page each. With
  // another page size the frame positions would be wrong, so the WAL is ignored.
  if (wal.size() < 32 || Big(wal, 8, 4) != pageSize) return committed;
  const uint32_t salt1 = Big(wal, 16, 4), salt2 = Big(wal, 20, 4);
  for (size_t at = 32; at + 24 + pageSize <= wal.size(); at += 24 + pageSize) {
    // A frame of another generation of the log ends what is valid in it.
    if (Big(wal, at + 8, 4) != salt1 || Big(wal, at + 12, 4) != salt2) break;
    const uint32_t number = Big(wal, at, 4);
    if (number == 0) break;
    // Frames wait in `pending` until a commit frame; those after the last commit are never
    // returned.
    pending[number] = wal.substr(at + 24, pageSize);
    if (Big(wal, at + 4, 4) != 0) {  // a commit: everything up to here holds
      for (const auto& entry : pending) committed[entry.first] = entry.second;
      pending.clear();
    }
  }
  return committed;
}

// The pages on the free list, which may hold stale copies of rows deleted or moved.
std::unordered_set<uint32_t> FreePages(const Scanner& scanner, std::string_view first) {
  std::unordered_set<uint32_t> free;
  uint32_t trunk = Big(first, 32, 4);
  // A trunk already in the set means the list loops, so the failed insert ends the walk.
  while (trunk != 0 && trunk <= scanner.PageCount() && free.insert(trunk).second) {
    const std::string_view page = scanner.Page(trunk);
    if (page.size() < 8) break;
    // A trunk page holds the next trunk, a leaf count and the leaf numbers. The count is cut to
    // what the page has room for.
    const size_t leaves = std::min<size_t>(Big(page, 4, 4), (page.size() - 8) / 4);
    for (size_t i = 0; i < leaves; ++i) free.insert(Big(page, 8 + 4 * i, 4));
    trunk = Big(page, 0, 4);
  }
  return free;
}

}  // namespace

std::vector<ScannedRecord> ScanSqliteRecords(std::string_view database, std::string_view wal) {
  const bool headerGood = database.size() >= kHeaderSize && database.substr(0, kMagic.size()) == kMagic;
  size_t declared = headerGood ? Big(database, 16, 2) : 0;
  // 65536 does not fit the 2-byte field, so the format writes it as 1.
  if (declared == 1) declared = 65536;
  if (headerGood && ValidPageSize(declared)) {
    const size_t reserved = static_cast<uint8_t>(database[20]);
    // SQLite's own minimum of usable bytes. It also keeps the unsigned sums in Payload from
    // wrapping: at 480 `least` is 58 - 23 = 35.
    if (declared - reserved >= 480) {
      const auto newer = WalPages(wal, declared);
      Scanner scanner(database, declared, declared - reserved, newer);
      // Page 1 may come from the WAL, so the free list is the one of the last commit.
      const std::string_view first = scanner.Page(1);
      return scanner.Run(first.size() >= kHeaderSize ? FreePages(scanner, first) : std::unordered_set<uint32_t>{});
    }
  }
  // The header is lost: the page size that finds the most records is the file's.
  std::vector<ScannedRecord> best;
  for (size_t size = 512; size <= 65536; size *= 2) {
    const auto newer = WalPages(wal, size);
    auto found = Scanner(database, size, size, newer).Run({});
    // On a tie the smaller page size stays. No free list is used here, so stale rows on free pages
    // may be among the records.
    if (found.size() > best.size()) best = std::move(found);
  }
  return best;
}

}  // namespace engine
