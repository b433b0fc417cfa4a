#include "index/record_field.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace tavrin {
namespace {

// A field holds up to its capacity, bytes of any value among them, and cuts what is longer;
// setting it again replaces the whole of what it held.
TEST(RecordField, HoldsWhatFitsAndCutsTheRest) {
  struct Case {
    std::string_view text;
    std::string_view held;
  };
  const Case cases[] = {
      {"", ""},
      {"ABC1234", "ABC1234"},
      {"ABCDEFGH", "ABCDEFGH"},
      {"ABCDEFGHIJ", "ABCDEFGH"},
      {std::string_view("\0\x1A\x83\x41 \r\n\xFF", 8),
       std::string_view("\0\x1A\x83\x41 \r\n\xFF", 8)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text));
    RecordField<8> field = std::string_view("12345678");
    field = c.text;
    EXPECT_EQ(field.view(), c.held);
    EXPECT_EQ(field.size(), c.held.size());
    EXPECT_EQ(field.empty(), c.held.empty());
    EXPECT_EQ(field, RecordField<8>(c.held));
  }
}

}  // namespace
}  // namespace tavrin
