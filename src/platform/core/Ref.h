// References from scripts to scene objects and components, and the lists
// scenes fill with them. A reference never dangles: it reads as empty once its
// target is destroyed or its scene is unloaded. Dereferencing an empty one, or
// indexing a list out of range, is a content error (see ContentError.h) that
// names the field it came from.
#pragma once

#include <memory>
#include <vector>

#include "platform/core/ContentError.h"

namespace busline {

class SceneObject;

// The field name a reference or list reports in content errors. Set by the
// script registry for registered fields; new copies carry it along.
class FieldNamed {
  public:
    FieldNamed() = default;
    FieldNamed(const FieldNamed&) = default;
    // A field keeps its own name when another reference is assigned to it,
    // so a retargeted field still reports under the field's name.
    FieldNamed& operator=(const FieldNamed& o) {
        if (!field_) field_ = o.field_;
        return *this;
    }
    void setFieldName(const char* name) { field_ = name; }
    const char* fieldName() const { return field_ ? field_ : "(reference)"; }

  private:
    const char* field_ = nullptr;
};

template <class T>
class Ref : public FieldNamed {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(const std::shared_ptr<T>& p) : p_(p) {}
    template <class U>
    Ref(const std::shared_ptr<U>& p) : p_(std::static_pointer_cast<T>(p)) {}
    Ref(T* p) {
        if (p) p_ = std::static_pointer_cast<T>(p->shared_from_this());
    }

    // An empty reference that reports under `name`, for class-level
    // references such as a registered instance.
    static Ref named(const char* name) {
        Ref r;
        r.setFieldName(name);
        return r;
    }

    // The target, or nullptr when empty. Use this to test; use -> to act.
    T* get() const noexcept { return p_.lock().get(); }
    explicit operator bool() const noexcept { return !p_.expired(); }
    T* operator->() const { return &operator*(); }
    T& operator*() const {
        T* t = get();
        if (!t) raiseEmptyReference(fieldName());
        return *t;
    }
    bool operator==(const Ref& o) const noexcept { return get() == o.get(); }
    bool refersTo(const T* t) const noexcept { return t && get() == t; }
    std::shared_ptr<T> lock() const noexcept { return p_.lock(); }

  private:
    std::weak_ptr<T> p_;
};

using ObjectRef = Ref<SceneObject>;

// An ordered list set by the scene. Indexing is checked.
template <class T>
class List : public FieldNamed {
  public:
    List() = default;
    List(std::initializer_list<T> items) : items_(items) {}
    explicit List(std::vector<T> items) : items_(std::move(items)) {}

    template <class I>
    T& operator[](I index) {
        return items_[checked(index)];
    }
    template <class I>
    const T& operator[](I index) const {
        return items_[checked(index)];
    }
    size_t size() const noexcept { return items_.size(); }
    int count() const noexcept { return int(items_.size()); }
    bool empty() const noexcept { return items_.empty(); }
    template <class I>
    bool validIndex(I index) const noexcept {
        return index >= 0 && static_cast<size_t>(index) < items_.size();
    }
    void push_back(T item) { items_.push_back(std::move(item)); }
    void clear() { items_.clear(); }
    auto begin() { return items_.begin(); }
    auto end() { return items_.end(); }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }
    std::vector<T>& items() { return items_; }
    const std::vector<T>& items() const { return items_; }

  private:
    template <class I>
    size_t checked(I index) const {
        if (!validIndex(index)) raiseIndexOutOfRange(fieldName(), (long long)index, items_.size());
        return static_cast<size_t>(index);
    }
    std::vector<T> items_;
};

}  // namespace busline
