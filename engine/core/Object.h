#pragma once
// Base of every engine object (scene nodes, components, assets) and the weak handle Ref<T>.
#include <memory>
#include <string>

namespace engine {

class TypeInfo;

// Shared between an object and every handle to it; the target turns null on destroy.
struct Lifeline {
  class Object* target;
};

class Object {
 public:
  Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object();

  static const TypeInfo& StaticType();
  virtual const TypeInfo& Type() const;

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }

  // False from the moment the object is destroyed, though its memory lives until the frame ends.
  bool IsAlive() const { return lifeline_->target != nullptr; }
  const std::shared_ptr<Lifeline>& GetLifeline() const { return lifeline_; }

 protected:
  // Turns every handle to this object empty.
  void MarkDestroyed() { lifeline_->target = nullptr; }

 private:
  friend class World;
  std::string name_;
  std::shared_ptr<Lifeline> lifeline_;
};

// A weak handle: reads as empty once its target is destroyed.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) : ptr_(target) {
    if (target) life_ = target->GetLifeline();
  }
  template <class U>
    requires std::is_convertible_v<U*, T*>
  Ref(const Ref<U>& other) : Ref(other.Get()) {}

  T* Get() const { return life_ && life_->target ? ptr_ : nullptr; }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  bool operator==(const Ref& other) const { return Get() == other.Get(); }
  bool operator==(const T* other) const { return Get() == other; }
  // Set but destroyed, as opposed to never set.
  bool WasSet() const { return life_ != nullptr; }
  void Reset() { life_.reset(); ptr_ = nullptr; }

 private:
  std::shared_ptr<Lifeline> life_;
  T* ptr_ = nullptr;
};

template <class T>
bool Exists(const Ref<T>& r) { return static_cast<bool>(r); }

}  // namespace engine
