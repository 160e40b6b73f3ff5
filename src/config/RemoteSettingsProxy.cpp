/*
 * Overlays remote values on a settings record through its field tables. ApplyRemoteOverlay walks
 * the record's type and its bases, gets a checked JSON value for each marked field from
 * RemoteValue, and stores it with the field's own reader while keeping the old value. Once the
 * whole record is written, the optional consistency test judges it and can send the changed fields
 * back to their local values.
 */
#include "config/RemoteSettingsProxy.h"

#include <cmath>
#include <sstream>
#include <utility>
#include <vector>

#include "core/StringExtension.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/Log.h"

namespace rr {
namespace {

// A marked field's remote value as JSON for its table, or none (refused, with the reason logged).
std::optional<engine::Json> RemoteValue(const std::string& key, const engine::FieldInfo& field) {
  auto refuse = [&](const std::string& why) -> std::optional<engine::Json> {
    engine::LogWarning("Remote value " + key + " refused: " + why + "; the local value is kept");
    return std::nullopt;
  };
  // Both limits are included.
  auto inRange = [&](double v) { return v >= field.minimum && v <= field.maximum; };
  auto text = [](double v) {
    std::ostringstream out;
    out << v;
    return out.str();
  };
  auto range = [&] { return "outside " + text(field.minimum) + " .. " + text(field.maximum); };
  using Reading = RemoteConfig::Reading;
  switch (field.kind) {
    case engine::FieldKind::Integer:
    case engine::FieldKind::Enumeration: {
      int v = 0;  // an undefined key gives 0
      Reading reading = RemoteConfig::TryGet<int>(key, v);
      if (reading == Reading::Unreadable) return refuse("not a 32-bit integer");
      // A missing key is not skipped: v stays 0 and goes through the same range test. With a range
      // of 1 .. 10 it is refused as "not on the server, and 0 is outside 1 .. 10"; with 0 .. 10
      // the 0 is returned and replaces the local value.
      if (!inRange(v)) return refuse((reading == Reading::Missing ? "not on the server, and " : "") + text(v) + " is " + range());
      return engine::Json(v);
    }
    case engine::FieldKind::Number: {
      float v = 0.f;
      Reading reading = RemoteConfig::TryGet<float>(key, v);
      if (reading == Reading::Unreadable) return refuse("not a finite number");
      if (!inRange(v)) return refuse((reading == Reading::Missing ? "not on the server, and " : "") + text(v) + " is " + range());
      return engine::Json(v);
    }
    case engine::FieldKind::Boolean: {
      bool v = false;
      // A missing key passes as false here, and as an empty string in the text case below.
      if (RemoteConfig::TryGet<bool>(key, v) == Reading::Unreadable) return refuse("not a boolean");
      return engine::Json(v);
    }
    case engine::FieldKind::Text: {
      std::string v;
      if (RemoteConfig::TryGet<std::string>(key, v) == Reading::Unreadable) return refuse("not a text");
      return engine::Json(v);
    }
    case engine::FieldKind::Other: break;
  }
  return std::nullopt;  // colours, templates: left as they are
}

}  // namespace

std::string RemoteKeyOf(const std::string& typeName, const engine::FieldInfo& field) {
  // An explicit key is used exactly as written; only the derived one is put in capitals.
  if (!field.remoteKey.empty()) return field.remoteKey;
  return StringExtension::ToUpperWithUnderscoreCharacter(typeName) + "_" +
         StringExtension::ToUpperWithUnderscoreCharacter(field.name);
}

void ApplyRemoteOverlay(engine::Object& record, const std::function<bool(const engine::Object&)>& consistent) {
  // The name of the record's most derived type. It also prefixes the keys of inherited fields, so
  // the same base field has a different key in each derived record type.
  const std::string& typeName = record.Type().name;
  engine::LoadContext context(nullptr, "remote configuration");
  std::vector<std::pair<const engine::FieldInfo*, engine::Json>> before;
  for (const engine::TypeInfo* type = &record.Type(); type; type = type->base)
    for (const engine::FieldInfo& field : type->fields) {
      if (!(field.flags & engine::kFieldRemote)) continue;
      std::string key = RemoteKeyOf(typeName, field);
      std::optional<engine::Json> value = RemoteValue(key, field);
      if (!value) continue;
      // Taken before the read below overwrites the field. Despite the names, write turns the field
      // into JSON and read stores JSON in it.
      engine::Json local = field.write(record);
      try {
        field.read(record, *value, context, "/" + key);
        // Reached only if the read did not throw, so the rollback list holds just the fields that
        // took a remote value. A throw costs that one field and the loop goes on.
        before.emplace_back(&field, std::move(local));
      } catch (const std::exception& e) {
        engine::LogWarning("Remote value " + key + " refused: " + e.what());
      }
    }
  if (consistent && !consistent(record)) {
    engine::LogWarning("Remote values for " + typeName + " do not fit together; the local values are kept");
    // Every overlaid field goes back, not only those at odds, since the test judges the record as
    // a whole.
    for (auto& [field, local] : before) field->read(record, local, context, "/" + field->name);
  }
}

}  // namespace rr
