/*
 * Turns field values into JSON and back, and copies them, by C++ type. Each FieldCodec handles one
 * kind of type, and those for lists, pairs and records call the codecs of their parts, extending
 * the path that error messages show. FieldList::Field picks the codec at compile time and hides it
 * in closures, so code that holds a field table needs no knowledge of the types. References are
 * the exception to reading at once: they are resolved by deferred work, so the value read into
 * must stay at its address until that has run.
 */
#pragma once
// JSON reading, writing and copying of field values, per field type. Include in the .cpp that
// defines a type's Reflect.
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Enum.h"
#include "engine/core/LoadContext.h"
#include "engine/core/Math.h"
#include "engine/core/Reflection.h"

namespace engine {

// Declared without a body, so a field whose type has no codec fails to compile. Enable is where
// the specializations put their enable_if condition.
template <class T, class Enable = void>
struct FieldCodec;

// A type is a record when its static Reflect accepts a field list of its own type.
template <class T>
concept ReflectedRecord = requires(FieldList<T, T>& f) { T::Reflect(f); };

namespace detail {
// Does not return, so callers convert the value right after the check without an else.
[[noreturn]] inline void Expect(LoadContext& ctx, const std::string& p, const char* what) {
  ctx.Fail(p, std::string("expected ") + what);
}

// A JSON number as a float: one too large for a float (it would turn into infinity) is refused.
inline float Float(const Json& j, LoadContext& ctx, const std::string& p) {
  // The value is tested as a double, before the cast: 1e39 is finite there but beyond a float's
  // largest value, about 3.4e38.
  const double d = j.get<double>();
  if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max())
    ctx.Fail(p, "the number " + j.dump() + " is too large");
  return static_cast<float>(d);
}

std::string FormatNumber(double value);

template <class F>
void CheckLimits(const F& v, const Limits& limits, LoadContext& ctx, const std::string& p, const std::string& name) {
  // Both bounds are allowed. The test asks whether x is inside, so a NaN, which fails every
  // comparison, is refused.
  auto check = [&](double x) {
    if (x >= limits.min && x <= limits.max) return;
    ctx.Fail(p, "'" + name + "' is " + FormatNumber(x) + ", outside " + FormatNumber(limits.min) + " to " +
                    FormatNumber(limits.max));
  };
  // Lists recurse into their elements, so a list of vectors is checked down to each coordinate.
  if constexpr (std::is_arithmetic_v<F>) check(static_cast<double>(v));
  else if constexpr (std::is_same_v<F, Vec2>) { check(v.x); check(v.y); }
  else if constexpr (std::is_same_v<F, Vec3>) { check(v.x); check(v.y); check(v.z); }
  else if constexpr (requires { v.size(); v[0]; }) { for (const auto& e : v) CheckLimits(e, limits, ctx, p, name); }
  else static_assert(std::is_arithmetic_v<F>, "limits apply to numbers and vectors of them");
}
// Every number of a field's value (a number, a vector, a list of them) lies in its range.
template <class Holder>
void CheckRange(const BasicField<Holder>& f, const Holder& h, LoadContext& ctx, const std::string& p) {
  // Without limits the value need not be turned into JSON at all.
  if (f.minimum == -std::numeric_limits<double>::infinity() && f.maximum == std::numeric_limits<double>::infinity())
    return;
  const Limits limits{f.minimum, f.maximum};
  // The lambda is handed itself as `self` because it cannot call itself by name. With a maximum of
  // 10, [[1, 2], [3, 40]] fails at 40; texts, nulls and objects are passed over.
  auto check = [&](const Json& v, auto& self) -> void {
    if (v.is_number()) CheckLimits(v.get<double>(), limits, ctx, p, f.name);
    else if (v.is_array())
      for (const Json& e : v) self(e, self);
  };
  // Works on the value already stored, written back as JSON, so one function serves fields of
  // every type.
  check(f.write(h), check);
}
}  // namespace detail

template <>
struct FieldCodec<bool> {
  static void Read(bool& v, const Json& j, LoadContext& ctx, const std::string& p) {
    // Integers are accepted too: 0 is false, any other is true.
    if (j.is_boolean()) v = j.get<bool>();
    else if (j.is_number_integer()) v = j.get<int>() != 0;
    else detail::Expect(ctx, p, "a boolean");
  }
  static Json Write(const bool& v) { return v; }
  static void Copy(const bool& s, bool& d, const CloneMap&) { d = s; }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
  static void Read(T& v, const Json& j, LoadContext& ctx, const std::string& p) {
    // A number written as 3.0 is a floating one to the JSON library and is refused here. In the
    // range test below, the sign is looked at before the cast to unsigned, because a negative
    // number would turn into a huge one: -1 for an 8-bit unsigned field fails as below 0, and 300
    // fails as above 255.
    if (!j.is_number_integer()) detail::Expect(ctx, p, "an integer");
    // Wider than any field type, so a value past the field's own range is seen, not wrapped.
    const bool fits = j.is_number_unsigned()
                          ? j.get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<T>::max())
                          : j.get<int64_t>() >= static_cast<int64_t>(std::numeric_limits<T>::min()) &&
                                (j.get<int64_t>() < 0 || static_cast<uint64_t>(j.get<int64_t>()) <=
                                                             static_cast<uint64_t>(std::numeric_limits<T>::max()));
    if (!fits) ctx.Fail(p, "the integer " + j.dump() + " is out of range");
    v = j.get<T>();
  }
  static Json Write(const T& v) { return v; }
  static void Copy(const T& s, T& d, const CloneMap&) { d = s; }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_floating_point_v<T>>> {
  static void Read(T& v, const Json& j, LoadContext& ctx, const std::string& p) {
    // JSON has no number for infinity, so these two texts stand for it.
    if (j.is_string() && (j == "inf" || j == "infinity")) { v = std::numeric_limits<T>::infinity(); return; }
    if (!j.is_number()) detail::Expect(ctx, p, "a number");
    // A double field passes through float as well and so has a float's range and precision.
    v = static_cast<T>(detail::Float(j, ctx, p));
  }
  static Json Write(const T& v) { return v; }
  static void Copy(const T& s, T& d, const CloneMap&) { d = s; }
};

template <>
struct FieldCodec<std::string> {
  static void Read(std::string& v, const Json& j, LoadContext& ctx, const std::string& p) {
    if (!j.is_string()) detail::Expect(ctx, p, "a text");
    v = j.get<std::string>();
  }
  static Json Write(const std::string& v) { return v; }
  static void Copy(const std::string& s, std::string& d, const CloneMap&) { d = s; }
};

template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
  static void Read(E& v, const Json& j, LoadContext& ctx, const std::string& p) {
    // A number goes through the int32_t codec for its range check, but need not be one of the
    // declared values.
    if (j.is_number_integer()) {
      int32_t raw = 0;
      FieldCodec<int32_t>::Read(raw, j, ctx, p);
      v = static_cast<E>(raw);
      return;
    }
    // Names work only for enumerations with a name table; others take numbers alone.
    if constexpr (NamedEnum<E>) {
      if (j.is_string()) {
        auto parsed = ParseEnum<E>(j.get<std::string>());
        if (!parsed) ctx.Fail(p, "unknown value '" + j.get<std::string>() + "'");
        v = *parsed;
        return;
      }
    }
    detail::Expect(ctx, p, "an enumeration value");
  }
  static Json Write(const E& v) {
    if constexpr (NamedEnum<E>) return EnumName(v);
    else return static_cast<int32_t>(v);
  }
  static void Copy(const E& s, E& d, const CloneMap&) { d = s; }
};

template <>
struct FieldCodec<Vec2> {
  static void Read(Vec2& v, const Json& j, LoadContext& ctx, const std::string& p) {
    if (j.is_array() && j.size() == 2 && j[0].is_number() && j[1].is_number())
      v = {detail::Float(j[0], ctx, p + "/0"), detail::Float(j[1], ctx, p + "/1")};
    else detail::Expect(ctx, p, "[x, y]");
  }
  static Json Write(const Vec2& v) { return Json::array({v.x, v.y}); }
  static void Copy(const Vec2& s, Vec2& d, const CloneMap&) { d = s; }
};

template <>
struct FieldCodec<Vec3> {
  static void Read(Vec3& v, const Json& j, LoadContext& ctx, const std::string& p) {
    // Two numbers are enough, and z is then 0. The elements are looked at only once the value is
    // known to be an array of the right length.
    bool ok = j.is_array() && (j.size() == 2 || j.size() == 3);
    if (ok)
      for (auto& e : j) ok = ok && e.is_number();
    if (!ok) detail::Expect(ctx, p, "[x, y] or [x, y, z]");
    v = {detail::Float(j[0], ctx, p + "/0"), detail::Float(j[1], ctx, p + "/1"),
         j.size() == 3 ? detail::Float(j[2], ctx, p + "/2") : 0.f};
  }
  static Json Write(const Vec3& v) { return Json::array({v.x, v.y, v.z}); }
  static void Copy(const Vec3& s, Vec3& d, const CloneMap&) { d = s; }
};

// "#RRGGBB" / "#RRGGBBAA" or [r, g, b, a] in 0..1.
bool ParseHtmlColor(const std::string& text, Color& out);

template <>
struct FieldCodec<Color> {
  static void Read(Color& v, const Json& j, LoadContext& ctx, const std::string& p) {
    // A text that is not a colour falls through to the error at the end, as does an array with
    // anything but numbers in it.
    if (j.is_string() && ParseHtmlColor(j.get<std::string>(), v)) return;
    if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
      bool ok = true;
      for (auto& e : j) ok = ok && e.is_number();
      if (ok) {
        // Three numbers give an opaque colour, with alpha 1.
        v = {detail::Float(j[0], ctx, p + "/0"), detail::Float(j[1], ctx, p + "/1"), detail::Float(j[2], ctx, p + "/2"),
             j.size() == 4 ? detail::Float(j[3], ctx, p + "/3") : 1.f};
        return;
      }
    }
    detail::Expect(ctx, p, "a colour (\"#RRGGBB\" or [r, g, b, a])");
  }
  static Json Write(const Color& v) { return Json::array({v.r, v.g, v.b, v.a}); }
  static void Copy(const Color& s, Color& d, const CloneMap&) { d = s; }
};

template <class T>
struct FieldCodec<Ref<T>> {
  static void Read(Ref<T>& v, const Json& j, LoadContext& ctx, const std::string& p) {
    if (j.is_null()) { v.Reset(); return; }
    if (!j.is_string() && !j.is_object()) detail::Expect(ctx, p, "a reference");
    // Taken now, so the reference is resolved against the node that is the base at this point, not
    // the one at the time the deferred work runs.
    Node* base = ctx.Base();
    // The JSON and the path are copied into the closure, but v and ctx are held by reference: both
    // must still be in place when it runs. If the object found is not a T, the cast leaves the
    // reference empty.
    ctx.Defer([&v, j, &ctx, p, base] { v = Ref<T>(dynamic_cast<T*>(ctx.Resolve(j, p, T::StaticType(), base))); });
  }
  static Json Write(const Ref<T>& v) {
    T* t = v.Get();
    // An empty reference is written as null, which Read turns back into an empty one.
    if (!t) return nullptr;
    if constexpr (std::is_same_v<T, Node>) return Json{{"node", t->Path()}};
    else return Json{{"object", t->Name()}, {"type", t->Type().name}};
  }
  static void Copy(const Ref<T>& s, Ref<T>& d, const CloneMap& map) {
    T* t = s.Get();
    // Remapped through the map, which is why the copies must be entered in it before fields are
    // copied.
    d = Ref<T>(t ? dynamic_cast<T*>(map.Remap(t)) : nullptr);
  }
};

template <class T>
struct FieldCodec<std::vector<T>> {
  static void Read(std::vector<T>& v, const Json& j, LoadContext& ctx, const std::string& p) {
    if (!j.is_array()) detail::Expect(ctx, p, "an array");
    // Emptied first, so each element starts from its default and keeps nothing of the old list.
    v.clear();
    v.resize(j.size());  // sized once: deferred references keep pointing at their element
    for (size_t i = 0; i < j.size(); ++i) FieldCodec<T>::Read(v[i], j[i], ctx, p + "/" + std::to_string(i));
  }
  static Json Write(const std::vector<T>& v) {
    Json out = Json::array();
    for (auto& e : v) out.push_back(FieldCodec<T>::Write(e));
    return out;
  }
  static void Copy(const std::vector<T>& s, std::vector<T>& d, const CloneMap& map) {
    d.clear();
    // Sized before the loop, so each element is copied into its final place.
    d.resize(s.size());
    for (size_t i = 0; i < s.size(); ++i) FieldCodec<T>::Copy(s[i], d[i], map);
  }
};

// [first, second]
template <class A, class B>
struct FieldCodec<std::pair<A, B>> {
  static void Read(std::pair<A, B>& v, const Json& j, LoadContext& ctx, const std::string& p) {
    if (!j.is_array() || j.size() != 2) detail::Expect(ctx, p, "[first, second]");
    FieldCodec<A>::Read(v.first, j[0], ctx, p + "/0");
    FieldCodec<B>::Read(v.second, j[1], ctx, p + "/1");
  }
  static Json Write(const std::pair<A, B>& v) {
    return Json::array({FieldCodec<A>::Write(v.first), FieldCodec<B>::Write(v.second)});
  }
  static void Copy(const std::pair<A, B>& s, std::pair<A, B>& d, const CloneMap& map) {
    FieldCodec<A>::Copy(s.first, d.first, map);
    FieldCodec<B>::Copy(s.second, d.second, map);
  }
};

// Plain records (team kits, legendary games...) with their own field table.
template <class R>
const std::vector<BasicField<R>>& RecordFields() {
  // Built at first use and kept for the whole run, so pointers to its fields, as ReadRecord takes
  // them, stay valid.
  static const std::vector<BasicField<R>> fields = [] {
    std::vector<BasicField<R>> out;
    FieldList<R, R> list(out);
    R::Reflect(list);
    return out;
  }();
  return fields;
}

namespace detail {
// The one reader of reflected records, field by field with each field's range checked; a record
// with its own codec reads its fields through it before its own checks.
template <class R>
void ReadRecord(R& v, const Json& j, LoadContext& ctx, const std::string& p) {
  if (!j.is_object()) Expect(ctx, p, "an object");
  // Goes through the names in the JSON, not through the record's fields: a field the JSON leaves
  // out keeps the value it had, and a misspelt name is an error instead of being ignored.
  for (auto it = j.begin(); it != j.end(); ++it) {
    const BasicField<R>* field = nullptr;
    for (auto& f : RecordFields<R>())
      if (f.name == it.key()) field = &f;
    if (!field) ctx.Fail(p + "/" + it.key(), "unknown field '" + it.key() + "'");
    field->read(v, it.value(), ctx, p + "/" + it.key());
    // Comes after the read because it checks the stored value; on failure the record already holds
    // the number that was refused.
    CheckRange(*field, v, ctx, p + "/" + it.key());
  }
}
template <class R>
Json WriteRecord(const R& v) {
  Json out = Json::object();
  for (auto& f : RecordFields<R>()) out[f.name] = f.write(v);
  return out;
}
}  // namespace detail

// Types derived from Object are kept out even if they have a Reflect: fields point to them with
// Ref and do not hold them as values.
template <class R>
struct FieldCodec<R, std::enable_if_t<ReflectedRecord<R> && !std::is_base_of_v<Object, R>>> {
  static void Read(R& v, const Json& j, LoadContext& ctx, const std::string& p) { detail::ReadRecord(v, j, ctx, p); }
  static Json Write(const R& v) { return detail::WriteRecord(v); }
  static void Copy(const R& s, R& d, const CloneMap& map) {
    for (auto& f : RecordFields<R>()) f.copy(s, d, map);
  }
};

template <class Self, class Holder>
template <class Owner>
FieldList<Self, Holder>& FieldList<Self, Holder>::Method(const char* name, void (Owner::*method)()) {
  // A list made for fields only, as in RecordFields, has no place for methods, and the call then
  // does nothing. The closure casts without a check, so it must be given an object of type Self;
  // InvokeMethod finds the method through the component's own type.
  if (methods_)
    methods_->push_back({name, [method](Object& o, const Json&) { (static_cast<Self&>(o).*method)(); }});
  return *this;
}

template <class Self, class Holder>
template <class Owner, class Arg>
FieldList<Self, Holder>& FieldList<Self, Holder>::Method(const char* name, void (Owner::*method)(Arg)) {
  using Value = std::remove_cvref_t<Arg>;
  // The argument is decoded in full before the method is called, so a wrong one means the method
  // does not run.
  if (methods_)
    methods_->push_back({name, [method, name](Object& o, const Json& argument) {
                           // A null argument passes the type's default, such as 0 or an empty
                           // text.
                           Value v{};
                           if (!argument.is_null()) {
                             // The file that holds the call is looked for only when it is wrong.
                             try {
                               // A context of its own, with no base node.
                               LoadContext ctx(nullptr, "");
                               FieldCodec<Value>::Read(v, argument, ctx, std::string("argument of '") + name + "'");
                               // References in v are still empty until this runs, and it must run
                               // while v and ctx exist.
                               ctx.RunDeferred();
                             } catch (const ContentError& e) {
                               // Place and message stay as they were; only the file is filled in.
                               throw ContentError(CallArgumentFile(o), e.Place(), e.Message());
                             }
                           }
                           (static_cast<Self&>(o).*method)(v);
                         }});
  return *this;
}

template <>
struct FieldCodec<Json> {
  // Takes any JSON as it is, so a field such as Call's Argument can hold a value whose type is
  // known only to the method it is passed to.
  static void Read(Json& v, const Json& j, LoadContext&, const std::string&) { v = j; }
  static Json Write(const Json& v) { return v; }
  static void Copy(const Json& s, Json& d, const CloneMap&) { d = s; }
};

template <class Self, class Holder>
template <class F, class Owner>
FieldList<Self, Holder>& FieldList<Self, Holder>::Field(const char* name, F Owner::*member, unsigned flags) {
  BasicField<Holder> f;
  f.name = name;
  f.flags = flags;
  // The kind is set for simple types only; vectors, references, lists and records keep the default
  // one.
  if constexpr (std::is_same_v<F, bool>) f.kind = FieldKind::Boolean;
  else if constexpr (std::is_enum_v<F>) f.kind = FieldKind::Enumeration;
  else if constexpr (std::is_integral_v<F>) f.kind = FieldKind::Integer;
  else if constexpr (std::is_floating_point_v<F>) f.kind = FieldKind::Number;
  else if constexpr (std::is_same_v<F, std::string>) f.kind = FieldKind::Text;
  f.read = [member, flags, name](Holder& h, const Json& j, LoadContext& ctx, const std::string& p) {
    (void)flags, (void)name;  // used for numbers only
    // Gives the JSON library's own errors a file and a place as well.
    try {
      FieldCodec<F>::Read(static_cast<Self&>(h).*member, j, ctx, p);
    } catch (const Json::exception& e) {
      ctx.Fail(p, e.what());  // a value the codec took for its type but JSON could not convert
    }
    // Checked after the value is stored, and written as "not above 0", so that 0 and NaN are both
    // refused. A bad value fails here, before FieldsChanged is called.
    if constexpr (std::is_arithmetic_v<F>)
      if ((flags & kFieldPositive) && !(static_cast<Self&>(h).*member > 0))
        ctx.Fail(p, std::string("'") + name + "' must be positive, not " + j.dump());
    // A type that tracks its own changes (the physics components) hears of every write by name:
    // content, animation, remote values.
    if constexpr (requires(Self& self) { self.FieldsChanged(); }) static_cast<Self&>(h).FieldsChanged();
  };
  f.write = [member](const Holder& h) { return FieldCodec<F>::Write(static_cast<const Self&>(h).*member); };
  // Source and target must both be of type Self, as the casts are not checked.
  f.copy = [member](const Holder& s, Holder& d, const CloneMap& map) {
    FieldCodec<F>::Copy(static_cast<const Self&>(s).*member, static_cast<Self&>(d).*member, map);
  };
  out_.push_back(std::move(f));
  // Returned so that Reflect can chain its calls.
  return *this;
}

}  // namespace engine
