/*
 * Feeds whole files, as bytes, to check_program_image() and expects only an executable for the
 * running machine to pass. The accepted sample is the test binary itself, and most refused ones
 * are that binary with one header byte changed, so a refusal can be traced to that field. Each row
 * holds a function, not the bytes, so the binary is read when its test runs.
 */
#include "program_image.hpp"

#include <elf.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "case_name.hpp"

namespace {

using Bytes = std::vector<std::uint8_t>;

// This test program: an executable for this machine by construction.
Bytes own_program() {
  std::ifstream in("/proc/self/exe", std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

Bytes text(const std::string& value) { return {value.begin(), value.end()}; }

struct ImageCase {
  const char* name;
  std::function<Bytes()> bytes;
  bool accepted;
};

class ProgramImage : public testing::TestWithParam<ImageCase> {};

TEST_P(ProgramImage, AcceptsOnlyAnExecutableForThisMachine) {
  const auto checked = quorvel::check_program_image(GetParam().bytes());
  EXPECT_EQ(checked.ok(), GetParam().accepted);
  if (!checked.ok()) {
    // One message covers each kind of refusal, so the row's name is what tells them apart.
    EXPECT_EQ(checked.error().message, "The update is not a program for this machine");
  }
}

// Changes one byte of this program's header.
std::function<Bytes()> own_program_with(std::size_t offset, std::uint8_t value) {
  return [offset, value] {
    Bytes bytes = own_program();
    // at() throws if the offset lies past the end, so a row cannot silently change nothing.
    bytes.at(offset) = value;
    return bytes;
  };
}

// The changed bytes assume a little-endian host: the first byte of e_type and e_machine is then
// the low one, and big-endian is the foreign order. The word size row picks whichever class this
// build does not have.
INSTANTIATE_TEST_SUITE_P(
    Images, ProgramImage,
    testing::Values(
        ImageCase{"this_program", own_program, true},
        ImageCase{"debian_package", [] { return text("!<arch>\ndebian-binary   2.0\n"); }, false},
        ImageCase{"shell_script", [] { return text("#!/bin/sh\necho quorvel 1.0.12\n"); }, false},
        ImageCase{"empty", [] { return Bytes{}; }, false},
        ImageCase{"header_cut_short",
                  [] {
                    Bytes bytes = own_program();
                    // Twenty bytes still hold the ELF mark, type and machine, but not the full
                    // header, so the length must be checked as well.
                    bytes.resize(20);
                    return bytes;
                  },
                  false},
        ImageCase{"other_machine", own_program_with(offsetof(Elf64_Ehdr, e_machine), EM_PPC),
                  false},
        ImageCase{"other_word_size",
                  own_program_with(EI_CLASS, sizeof(void*) == 8 ? ELFCLASS32 : ELFCLASS64), false},
        ImageCase{"other_byte_order", own_program_with(EI_DATA, ELFDATA2MSB), false},
        ImageCase{"relocatable_object", own_program_with(offsetof(Elf64_Ehdr, e_type), ET_REL),
                  false}),
    quorvel_test::CaseName());

}  // namespace
