// Build-time generator of an asset table: compresses every file of a folder
// with Brotli (quality 11) and writes
//   <name>.bin  the compressed bytes of all files, one after another;
//   <name>.S    the blob, linked in with .incbin (read-only data);
//   <name>.cpp  the sorted index {path, offset, compressed size, size};
//   <name>.hpp  the declaration of the function returning the table.
// Source maps (*.map) are left out: they are never served.

#include <brotli/encode.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Options {
  fs::path input;
  fs::path output_dir;
  std::string name;
  std::string function;  // qualified, e.g. quorvel::embedded_interface_assets
};

struct Asset {
  std::string path;  // "/assets/app.js"
  fs::path file;
  std::string compressed;
  std::size_t size = 0;
};

[[noreturn]] void fail(const std::string& message) { throw std::runtime_error(message); }

Options parse_options(int argc, char** argv) {
  Options options;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string_view flag = argv[i];
    const char* value = argv[i + 1];
    if (flag == "--input") {
      options.input = value;
    } else if (flag == "--output-dir") {
      options.output_dir = value;
    } else if (flag == "--name") {
      options.name = value;
    } else if (flag == "--function") {
      options.function = value;
    } else {
      fail("unknown option " + std::string(flag));
    }
  }
  if (options.input.empty() || options.output_dir.empty() || options.name.empty() ||
      options.function.empty()) {
    fail("usage: quorvel-asset-gen --input DIR --output-dir DIR --name NAME --function NS::NAME");
  }
  return options;
}

std::string read_file(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) fail("cannot read " + file.string());
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_file(const fs::path& file, std::string_view content) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(content.data(), static_cast<std::streamsize>(content.size()));
  if (!out) fail("cannot write " + file.string());
}

BrotliEncoderMode mode_for(std::string_view path) {
  for (std::string_view font : {".woff", ".woff2", ".ttf", ".otf"}) {
    if (path.ends_with(font)) return BROTLI_MODE_FONT;
  }
  for (std::string_view text :
       {".html", ".js", ".mjs", ".css", ".json", ".svg", ".webmanifest", ".txt", ".xml"}) {
    if (path.ends_with(text)) return BROTLI_MODE_TEXT;
  }
  return BROTLI_MODE_GENERIC;
}

std::string compress(std::string_view data, BrotliEncoderMode mode) {
  std::string out(BrotliEncoderMaxCompressedSize(data.size()) + 16, '\0');
  std::size_t out_size = out.size();
  if (BrotliEncoderCompress(BROTLI_MAX_QUALITY, BROTLI_MAX_WINDOW_BITS, mode, data.size(),
                            reinterpret_cast<const std::uint8_t*>(data.data()), &out_size,
                            reinterpret_cast<std::uint8_t*>(out.data())) == BROTLI_FALSE) {
    fail("Brotli compression failed");
  }
  out.resize(out_size);
  return out;
}

std::vector<Asset> collect(const fs::path& root) {
  if (!fs::is_directory(root)) fail("not a folder: " + root.string());
  std::vector<Asset> assets;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (!entry.is_regular_file() || entry.path().extension() == ".map") continue;
    Asset asset;
    asset.path = "/" + entry.path().lexically_relative(root).generic_string();
    asset.file = entry.path();
    assets.push_back(std::move(asset));
  }
  std::sort(assets.begin(), assets.end(),
            [](const Asset& a, const Asset& b) { return a.path < b.path; });
  const bool has_start_page = std::any_of(
      assets.begin(), assets.end(), [](const Asset& asset) { return asset.path == "/index.html"; });
  if (!has_start_page) fail("the folder has no index.html: " + root.string());
  return assets;
}

// Quality 11 is slow; spread the files over the available cores.
void compress_all(std::vector<Asset>& assets) {
  std::atomic<std::size_t> next{0};
  std::exception_ptr error;
  std::atomic<bool> failed{false};
  auto work = [&] {
    for (std::size_t i = next++; i < assets.size() && !failed; i = next++) {
      try {
        const std::string data = read_file(assets[i].file);
        assets[i].size = data.size();
        assets[i].compressed = compress(data, mode_for(assets[i].path));
      } catch (...) {
        if (!failed.exchange(true)) error = std::current_exception();
      }
    }
  };
  const unsigned count = std::max(1U, std::thread::hardware_concurrency());
  std::vector<std::thread> threads;
  for (unsigned i = 0; i < count; ++i) threads.emplace_back(work);
  for (auto& thread : threads) thread.join();
  if (error) std::rethrow_exception(error);
}

// A C++ string literal; octal escapes cannot swallow the following character.
std::string cpp_literal(std::string_view text) {
  std::string out = "\"";
  for (unsigned char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c >= 0x7f || c == '?') {
      char buffer[8];
      static_cast<void>(std::snprintf(buffer, sizeof buffer, "\\%03o", c));
      out += buffer;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

std::string assembler_string(const fs::path& file) {
  std::string out = "\"";
  for (char c : file.string()) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

struct QualifiedName {
  std::string ns;    // "quorvel" or "" for the global namespace
  std::string name;  // "embedded_interface_assets"
};

QualifiedName split_qualified(const std::string& function) {
  const auto pos = function.rfind("::");
  if (pos == std::string::npos) return {"", function};
  return {function.substr(0, pos), function.substr(pos + 2)};
}

void write_outputs(const Options& options, const std::vector<Asset>& assets) {
  fs::create_directories(options.output_dir);
  const std::string blob_symbol = options.name + "_blob";
  const fs::path blob_file = fs::absolute(options.output_dir / (options.name + ".bin"));

  std::string blob;
  std::ostringstream index;
  for (const Asset& asset : assets) {
    index << "    {" << cpp_literal(asset.path) << ", " << blob.size() << "U, "
          << asset.compressed.size() << "U, " << asset.size << "U},\n";
    blob += asset.compressed;
  }
  write_file(blob_file, blob);

  std::ostringstream assembly;
  assembly << "/* Generated by quorvel-asset-gen. Do not edit. */\n"
           << "    .section .rodata." << blob_symbol << ", \"a\", @progbits\n"
           << "    .global " << blob_symbol << "\n"
           << "    .type " << blob_symbol << ", @object\n"
           << "    .balign 16\n"
           << blob_symbol << ":\n"
           << "    .incbin " << assembler_string(blob_file) << "\n"
           << "    .byte 0\n"
           << "    .size " << blob_symbol << ", . - " << blob_symbol << "\n"
           << "    .section .note.GNU-stack, \"\", @progbits\n";
  write_file(options.output_dir / (options.name + ".S"), assembly.str());

  const QualifiedName qualified = split_qualified(options.function);
  const std::string open_ns = qualified.ns.empty() ? "" : "namespace " + qualified.ns + " {\n";
  const std::string close_ns = qualified.ns.empty() ? "" : "}  // namespace " + qualified.ns + "\n";

  std::ostringstream header;
  header << "// Generated by quorvel-asset-gen. Do not edit.\n#pragma once\n\n"
         << "#include \"asset_table.hpp\"\n\n"
         << open_ns << "quorvel::AssetTable " << qualified.name << "();\n"
         << close_ns;
  write_file(options.output_dir / (options.name + ".hpp"), header.str());

  std::ostringstream source;
  source << "// Generated by quorvel-asset-gen from " << options.input.string()
         << ". Do not edit.\n"
         << "#include \"" << options.name << ".hpp\"\n\n"
         << "extern \"C\" const unsigned char " << blob_symbol << "[];\n\n"
         << "namespace {\n"
         << "constexpr quorvel::AssetEntry kEntries[] = {\n"
         << index.str() << "};\n"
         << "}  // namespace\n\n"
         << open_ns << "quorvel::AssetTable " << qualified.name << "() {\n"
         << "  return quorvel::AssetTable(kEntries, " << blob_symbol << ");\n"
         << "}\n"
         << close_ns;
  write_file(options.output_dir / (options.name + ".cpp"), source.str());
}

}  // namespace

int main(int argc, char** argv) {
  try {
    const Options options = parse_options(argc, argv);
    std::vector<Asset> assets = collect(options.input);
    compress_all(assets);
    write_outputs(options, assets);

    std::size_t compressed = 0;
    std::size_t original = 0;
    for (const Asset& asset : assets) {
      compressed += asset.compressed.size();
      original += asset.size;
    }
    std::cout << "asset table " << options.name << ": " << assets.size() << " entries, "
              << compressed << " bytes compressed (" << original << " bytes uncompressed)\n";
    return 0;
  } catch (const std::exception& error) {
    std::cerr << "quorvel-asset-gen: " << error.what() << "\n";
    return 1;
  }
}
