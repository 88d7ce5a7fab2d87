#pragma once

#include <optional>
#include <string>

#include "result.hpp"
#include "window_geometry.hpp"

namespace quorvel {

// A small key file remembering the geometry of windows between runs, one
// group per window label:
//   [main]
//   width=1100
//   height=760
//   x=40
//   y=30
//   maximized=false
class WindowStateFile {
 public:
  explicit WindowStateFile(std::string path) : m_path(std::move(path)) {}

  // The saved state of `label`; none when the file or the group is missing,
  // or when a value is unreadable (a corrupt file only means the defaults).
  std::optional<SavedWindowState> load(const std::string& label) const;
  // Replaces the group of `label`, keeping the others; the file is written to
  // a temporary name and renamed over the old one.
  Result<void> save(const std::string& label, const SavedWindowState& state) const;

  const std::string& path() const { return m_path; }

 private:
  std::string m_path;
};

}  // namespace quorvel
