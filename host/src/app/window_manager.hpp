#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "app_window.hpp"
#include "result.hpp"
#include "window_spec.hpp"

namespace quorvel {

// The windows of the process, at most one per label. A window leaves the
// table when GTK destroys it.
class WindowManager {
 public:
  WindowManager(GtkApplication* application, ViewEnvironment environment,
                const CommandDispatcher& dispatcher)
      : m_application(application),
        m_environment(std::move(environment)),
        m_dispatcher(dispatcher) {}
  WindowManager(const WindowManager&) = delete;
  WindowManager& operator=(const WindowManager&) = delete;
  ~WindowManager() { close_all(); }

  // Creates the window, or returns the one that already has this label.
  // `before_show` runs only for a new window, before it is shown.
  Result<AppWindow*> open(const WindowSpec& spec,
                          const std::function<void(GtkWindow*)>& before_show = {});
  AppWindow* find(std::string_view label) const;
  // Destroys the window at once (not through a close request), so the label
  // is free again when this returns; false when there is none.
  bool destroy(std::string_view label);
  std::size_t count() const { return m_windows.size(); }
  void close_all();

 private:
  GtkApplication* m_application;
  ViewEnvironment m_environment;
  const CommandDispatcher& m_dispatcher;
  std::map<std::string, std::unique_ptr<AppWindow>, std::less<>> m_windows;
};

}  // namespace quorvel
