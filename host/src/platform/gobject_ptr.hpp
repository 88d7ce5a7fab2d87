#pragma once

#include <glib-object.h>
#include <memory>
#include <utility>

namespace quorvel {

// Owns one reference to a GObject.
template <typename T>
class GObjectPtr {
 public:
  GObjectPtr() = default;

  // Takes over a reference the caller already owns (transfer full).
  static GObjectPtr adopt(T* object) {
    GObjectPtr ptr;
    ptr.m_object = object;
    return ptr;
  }
  // Adds a reference of its own (transfer none).
  static GObjectPtr ref(T* object) {
    if (object != nullptr) g_object_ref(object);
    return adopt(object);
  }

  GObjectPtr(const GObjectPtr& other) : m_object(other.m_object) {
    if (m_object != nullptr) g_object_ref(m_object);
  }
  GObjectPtr(GObjectPtr&& other) noexcept : m_object(std::exchange(other.m_object, nullptr)) {}
  GObjectPtr& operator=(const GObjectPtr& other) {
    GObjectPtr copy(other);
    std::swap(m_object, copy.m_object);
    return *this;
  }
  GObjectPtr& operator=(GObjectPtr&& other) noexcept {
    GObjectPtr moved(std::move(other));
    std::swap(m_object, moved.m_object);
    return *this;
  }
  ~GObjectPtr() { reset(); }

  void reset() {
    if (T* object = std::exchange(m_object, nullptr)) g_object_unref(object);
  }
  T* get() const { return m_object; }
  explicit operator bool() const { return m_object != nullptr; }

 private:
  T* m_object = nullptr;
};

// unique_ptr for C types released by a plain function (g_free, g_error_free...).
template <auto Release>
struct ReleaseWith {
  template <typename T>
  void operator()(T* pointer) const {
    Release(pointer);
  }
};
template <typename T, auto Release>
using UniqueHandle = std::unique_ptr<T, ReleaseWith<Release>>;

using GErrorPtr = UniqueHandle<GError, &g_error_free>;
using GCharPtr = UniqueHandle<gchar, &g_free>;

}  // namespace quorvel
