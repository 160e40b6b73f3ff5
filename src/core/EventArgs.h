#pragma once
// Event arguments of the event bus.
#include <memory>

namespace rr {

class EventArgs {
 public:
  virtual ~EventArgs() = default;
};
using EventArgsPtr = std::shared_ptr<const EventArgs>;

// One read-only value.
template <class T>
class UniversalEventArgs : public EventArgs {
 public:
  explicit UniversalEventArgs(T value) : Value(std::move(value)) {}
  const T Value;
};

// Two read-only values.
template <class T1, class T2>
class UniversalDoubleEventArgs : public EventArgs {
 public:
  UniversalDoubleEventArgs(T1 value1, T2 value2) : Value1(std::move(value1)), Value2(std::move(value2)) {}
  const T1 Value1;
  const T2 Value2;
};

// The value carried by `e` as a T; the default of T for no arguments (or other ones).
template <class T>
T ValueOf(const EventArgs* e) {
  if (auto* u = dynamic_cast<const UniversalEventArgs<T>*>(e)) return u->Value;
  return T{};
}

template <class T>
EventArgsPtr MakeArgs(T value) {
  return std::make_shared<UniversalEventArgs<T>>(std::move(value));
}

}  // namespace rr
