/*
 * Compares the ELF header at the start of a byte range with constants fixed when this build was
 * compiled. What follows the header is not looked at.
 */
#include "program_image.hpp"

#include <elf.h>

#include <algorithm>
#include <cstring>

namespace quorvel {
namespace {

#if defined(__x86_64__)
constexpr std::uint16_t kMachine = EM_X86_64;
#elif defined(__aarch64__)
constexpr std::uint16_t kMachine = EM_AARCH64;
#elif defined(__i386__)
constexpr std::uint16_t kMachine = EM_386;
#elif defined(__arm__)
constexpr std::uint16_t kMachine = EM_ARM;
#elif defined(__riscv)
constexpr std::uint16_t kMachine = EM_RISCV;
#else
#error "No ELF machine for this architecture"
#endif

constexpr unsigned char kClass = sizeof(void*) == 8 ? ELFCLASS64 : ELFCLASS32;
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
constexpr unsigned char kData = ELFDATA2LSB;
#else
constexpr unsigned char kData = ELFDATA2MSB;
#endif

// The header fields read here sit at the same place in both ELF classes.
using Header = std::conditional_t<sizeof(void*) == 8, Elf64_Ehdr, Elf32_Ehdr>;

}  // namespace

Result<void> check_program_image(std::span<const std::uint8_t> bytes) {
  const Error not_a_program{"The update is not a program for this machine"};
  // Must come before the copy, which would otherwise read past the end of a short input.
  if (bytes.size() < sizeof(Header)) return not_a_program;
  Header header{};
  // Copied into a Header object because the input bytes need not be aligned for one.
  std::memcpy(&header, bytes.data(), sizeof header);
  const bool is_elf = std::equal(header.e_ident, header.e_ident + SELFMAG, ELFMAG);
  // e_machine and e_type are read in the host's byte order, so they have meaning only once EI_DATA
  // has matched. ET_DYN is the type that position-independent executables carry.
  if (!is_elf || header.e_ident[EI_CLASS] != kClass || header.e_ident[EI_DATA] != kData ||
      header.e_ident[EI_VERSION] != EV_CURRENT || header.e_machine != kMachine ||
      (header.e_type != ET_EXEC && header.e_type != ET_DYN)) {
    return not_a_program;
  }
  return {};
}

}  // namespace quorvel
