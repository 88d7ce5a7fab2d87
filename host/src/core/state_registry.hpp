#pragma once

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <typeindex>
#include <typeinfo>

namespace quorvel {

// Shared host state, one value per type, registered at start-up before any
// window exists. Registering a type twice is a programming error and stops
// the process; so does asking for a type that was never registered.
class StateRegistry {
 public:
  template <typename T>
  T& manage(std::unique_ptr<T> state) {
    const std::type_index key(typeid(T));
    if (m_states.contains(key)) fatal("registered twice", typeid(T).name());
    T& ref = *state;
    m_states.emplace(key, std::shared_ptr<void>(std::move(state)));
    return ref;
  }

  template <typename T>
  T& get() const {
    const auto it = m_states.find(std::type_index(typeid(T)));
    if (it == m_states.end()) fatal("never registered", typeid(T).name());
    return *static_cast<T*>(it->second.get());
  }

 private:
  [[noreturn]] static void fatal(const char* what, const char* type) {
    static_cast<void>(std::fprintf(stderr, "quorvel: shared state %s %s\n", type, what));
    std::abort();
  }

  std::map<std::type_index, std::shared_ptr<void>> m_states;
};

}  // namespace quorvel
