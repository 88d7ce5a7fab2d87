#pragma once

#include <gtest/gtest.h>

#include <string>

namespace quorvel_test {

// Names parameterized cases after their `name` field.
struct CaseName {
  template <typename Param>
  std::string operator()(const testing::TestParamInfo<Param>& case_info) const {
    return case_info.param.name;
  }
};

}  // namespace quorvel_test
