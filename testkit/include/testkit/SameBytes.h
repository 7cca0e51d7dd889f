#pragma once
// Compares byte strings for a test's check, naming the sizes and the first difference instead of
// printing the bytes themselves.
#include <gtest/gtest.h>

#include <string>

namespace testkit {

testing::AssertionResult SameBytes(const std::string& actual, const std::string& expected);

} // namespace testkit
