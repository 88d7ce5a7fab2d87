#pragma once

// Keys and signatures made by the real minisign tool, at test time, in a
// throwaway folder: no key pair is ever kept in the repository.

#include <glib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "../spawn.hpp"

namespace quorvel_test {

inline std::string read_text_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void write_text_file(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
  if (!out) throw std::runtime_error("could not write " + path.string());
}

// Runs argv, throwing with its error output when it fails.
inline std::string run_tool(const std::vector<std::string>& args) {
  SpawnResult result = spawn(args);
  if (!result.succeeded) throw std::runtime_error(args.front() + " failed: " + result.err);
  return std::move(result.out);
}

inline std::string base64_of(const std::string& bytes) {
  gchar* encoded = g_base64_encode(reinterpret_cast<const guchar*>(bytes.data()), bytes.size());
  std::string text = encoded;
  g_free(encoded);
  return text;
}

class MinisignKeys {
 public:
  explicit MinisignKeys(std::filesystem::path folder) : m_folder(std::move(folder)) {
    std::filesystem::create_directories(m_folder);
  }

  // A key pair without a password: <name>.pub and <name>.key.
  void generate(const std::string& name) const {
    run_tool({"minisign", "-G", "-W", "-p", pub_path(name), "-s", key_path(name)});
  }

  // The public key file's text, and the Base64 of it (the build setting).
  std::string public_key_file(const std::string& name) const {
    return read_text_file(pub_path(name));
  }
  std::string public_key_setting(const std::string& name) const {
    return base64_of(public_key_file(name));
  }

  // Signs `file` and returns the signature file's text. Empty
  // `trusted_comment` keeps minisign's own (timestamp and file name).
  std::string sign(const std::string& name, const std::filesystem::path& file,
                   const std::string& trusted_comment, bool legacy = false) const {
    const std::filesystem::path signature = m_folder / (file.filename().string() + ".minisig");
    std::vector<std::string> args{"minisign", "-S",          "-s", key_path(name),
                                  "-m",       file.string(), "-x", signature.string()};
    if (legacy) args.emplace_back("-l");
    if (!trusted_comment.empty()) {
      args.emplace_back("-t");
      args.push_back(trusted_comment);
    }
    run_tool(args);
    return read_text_file(signature);
  }

  const std::filesystem::path& folder() const { return m_folder; }

 private:
  std::string pub_path(const std::string& name) const {
    return (m_folder / (name + ".pub")).string();
  }
  std::string key_path(const std::string& name) const {
    return (m_folder / (name + ".key")).string();
  }

  std::filesystem::path m_folder;
};

}  // namespace quorvel_test
