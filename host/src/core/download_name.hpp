#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace quorvel {

// The longest name a saved file gets, in bytes: room under the usual
// 255-byte file name limit for a " (999)" the free-name rule may add.
inline constexpr std::size_t kMaxDownloadNameBytes = 240;

// The file name a page's "save as" name becomes in the Downloads folder:
// its last path part only, without control characters (NUL included),
// surrounding spaces or leading dots (no hidden files), cut to
// kMaxDownloadNameBytes on a character boundary with its extension kept.
// Nothing when no usable name is left ("", "..", "../", "/") or the text
// is not UTF-8. Other characters are kept as they are ("Função.pdf").
std::optional<std::string> download_base_name(std::string_view requested);

// "nome.ext" → "nome (n).ext"; a name without extension gets the number at
// its end ("nome (n)").
std::string numbered_download_name(std::string_view name, int n);

// The first of "nome.ext", "nome (2).ext", "nome (3).ext"... that `taken`
// says is free; nothing after `max_number` tries.
std::optional<std::string> free_download_name(std::string_view name,
                                              const std::function<bool(const std::string&)>& taken,
                                              int max_number = 999);

}  // namespace quorvel
