#include "window_manager.hpp"

#include <exception>

namespace quorvel {

Result<AppWindow*> WindowManager::open(const WindowSpec& spec,
                                       const std::function<void(GtkWindow*)>& before_show) {
  if (spec.label.empty()) return Error{"A window needs a label"};
  if (AppWindow* existing = find(spec.label)) return existing;
  try {
    auto window = std::make_unique<AppWindow>(
        m_application, spec, m_environment, m_dispatcher,
        [this](AppWindow& destroyed) {
          // A copy: erasing destroys the window that owns the original.
          // NOLINTNEXTLINE(performance-unnecessary-copy-initialization)
          const std::string label = destroyed.label();
          m_windows.erase(label);
        },
        before_show);
    AppWindow* raw = window.get();
    m_windows.emplace(spec.label, std::move(window));
    return raw;
  } catch (const std::exception& error) {
    return Error{"Could not create the window " + spec.label + ": " + error.what()};
  }
}

AppWindow* WindowManager::find(std::string_view label) const {
  const auto it = m_windows.find(label);
  return it == m_windows.end() ? nullptr : it->second.get();
}

bool WindowManager::destroy(std::string_view label) {
  const auto it = m_windows.find(label);
  if (it == m_windows.end()) return false;
  // Out of the table first; the window's own destroy handler is disconnected
  // by its destructor, so nothing calls back into the table.
  std::unique_ptr<AppWindow> window = std::move(it->second);
  m_windows.erase(it);
  window.reset();
  return true;
}

void WindowManager::close_all() {
  // Destroying a window calls back into erase(); move the table out first.
  auto windows = std::move(m_windows);
  m_windows.clear();
  windows.clear();
}

}  // namespace quorvel
