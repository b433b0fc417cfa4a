/*
 * Drives edit_field, which applies one key to a line of Shift-JIS bytes, and checks the text, the
 * position p and the FieldResult it leaves behind. All state between keys lives in the FieldEdit:
 * the tables build a fresh one for each row and send a single key, while the tests of blanks and
 * of selection send several keys to the same field to see what carries over.
 */
#include "console/line_input.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/headless_console.hpp"
#include "console/keys.hpp"
#include "support/screen_support.hpp"
#include "support/test_support.hpp"

namespace tavrin {
namespace {

using testing::screen_sjis;

// "名" and "表", whose second byte is '\'
constexpr std::string_view kNa = "\x96\xBC";

// One key applied to one field, with the state before and after. Both p and want_p count bytes,
// not characters: the end of "名A" is 3, and the position between its characters is 2.
struct EditCase {
  const char* name;
  std::string text;
  std::size_t p;
  int key;
  std::string want_text;
  std::size_t want_p;
  // Rows that leave this out expect the edit to go on; only RETURN and ESC end it.
  FieldResult want = FieldResult::editing;
};

TEST(EditField, EveryKeyAtItsEdges) {
  const std::string n(kNa);
  // As long as the limit of 49 bytes given to each field below, so nothing more goes in.
  const std::string full(49, 'a');
  // Leaves room for one byte. A lead byte still fits there, but its trail byte is then refused, so
  // the field ends in half a character.
  const std::string x48(48, 'a');
  // The three 0x81 bytes show that LEFT doesn't scan from the start: at 3 the two bytes before p
  // can be a lead and a trail byte, so p goes to 1, although pairing from the start would leave
  // the last byte alone.
  const EditCase cases[] = {
      {"RETURN", "abc", 1, kKeyReturn, "abc", 1, FieldResult::accepted},
      {"ESC", "abc", 1, kKeyEsc, "abc", 1, FieldResult::cancelled},
      {"LEFT from after A to between", n + "A", 3, kKeyLeft, n + "A", 2},
      {"LEFT over a double-byte character", n + "A", 2, kKeyLeft, n + "A", 0},
      {"LEFT at 0", n + "A", 0, kKeyLeft, n + "A", 0},
      {"LEFT decides by the two bytes before p alone", "\x81\x81\x81", 3, kKeyLeft, "\x81\x81\x81",
       1},
      {"RIGHT over a double-byte character", n + "A", 0, kKeyRight, n + "A", 2},
      {"RIGHT over a single byte", "A" + n, 0, kKeyRight, "A" + n, 1},
      {"RIGHT at the end", "AB", 2, kKeyRight, "AB", 2},
      {"RIGHT onto a lone lead byte at the end", "A\x96", 1, kKeyRight, "A\x96", 2},
      {"BS removes a double-byte character", "A" + n, 3, kKeyBs, "A", 1},
      {"BS removes a byte", "AB", 2, kKeyBs, "A", 1},
      {"BS in the middle moves the rest left", "ABC", 2, kKeyBs, "AC", 1},
      {"BS at 0", "AB", 0, kKeyBs, "AB", 0},
      {"DEL removes a double-byte character", n + "A", 0, kKeyDel, "A", 0},
      {"DEL removes a byte", "ABC", 1, kKeyDel, "AC", 1},
      {"DEL at the end", "AB", 2, kKeyDel, "AB", 2},
      {"DEL of a lone lead byte", "A\x96", 1, kKeyDel, "A", 1},
      {"a byte goes in at p", "AC", 1, 'B', "ABC", 2},
      {"'!' is the first byte that goes in", "", 0, 0x21, "!", 1},
      {"0xFF goes in", "", 0, 0xFF, "\xFF", 1},
      {"a lead byte goes in alone", "A", 1, 0x96, "A\x96", 2},
      {"its trail byte makes the character", "A\x96", 2, 0xBC, "A" + n, 3},
      {"a full field refuses", full, 49, 'b', full, 49},
      {"a full field refuses in the middle too", full, 3, 'b', full, 3},
      {"the last byte of room takes a lead byte", x48, 48, 0x96, x48 + "\x96", 49},
      {"and refuses its trail byte", x48 + "\x96", 49, 0xBC, x48 + "\x96", 49},
      {"space", "AB", 1, ' ', "AB", 1},
      {"TAB", "AB", 1, kKeyTab, "AB", 1},
      {"another control byte", "AB", 1, 0x12, "AB", 1},
      {"UP", "AB", 1, kKeyUp, "AB", 1},
      {"DOWN", "AB", 1, kKeyDown, "AB", 1},
      {"f1", "AB", 1, kKeyF1, "AB", 1},
      // The keys of a shell's line editor.
      {"Home", "A" + n, 3, kKeyHomeClr, "A" + n, 0},
      {"Ctrl-A", "A" + n, 3, 0x01, "A" + n, 0},
      {"End", n + "A", 0, kKeyHelp, n + "A", 3},
      {"Ctrl-E", n + "A", 0, 0x05, n + "A", 3},
      {"Ctrl-B over a double-byte character", "A" + n, 3, 0x02, "A" + n, 1},
      {"Ctrl-F over a double-byte character", n + "A", 0, 0x06, n + "A", 2},
      {"Ctrl-D removes a double-byte character", "A" + n, 1, 0x04, "A", 1},
      {"Ctrl-D at the end", "AB", 2, 0x04, "AB", 2},
      {"Ctrl-U takes the text before p", "A" + n + "B", 3, 0x15, "B", 0},
      {"Ctrl-U at 0", "AB", 0, 0x15, "AB", 0},
      {"Ctrl-K takes the text from p", "A" + n + "B", 1, 0x0B, "A", 1},
      {"Ctrl-K at the end", "AB", 2, 0x0B, "AB", 2},
      {"Ctrl-W without a blank takes all before p", "ab" + n + "cd", 4, 0x17, "cd", 0},
      {"Ctrl-W at 0", "AB", 0, 0x17, "AB", 0},
  };
  for (const EditCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The members left out stand for a field that takes no blanks and has no selection, which is
    // why the space row expects "AB" unchanged.
    FieldEdit field{c.text, c.p, 49};
    EXPECT_EQ(edit_field(field, c.key), c.want);
    EXPECT_EQ(field.text, c.want_text);
    EXPECT_EQ(field.p, c.want_p);
  }
}

TEST(EditField, AFieldThatTakesBlanks) {
  // The fourth member lets a space go in at p; 80 is the limit in bytes.
  FieldEdit field{"Re:", 3, 80, true};
  EXPECT_EQ(edit_field(field, ' '), FieldResult::editing);
  EXPECT_EQ(field.text, "Re: ");
  EXPECT_EQ(edit_field(field, kKeyTab), FieldResult::editing);
  EXPECT_EQ(field.text, "Re: ") << "a blank only, no TAB";
}

// Ctrl-W takes the word before the point and the blanks after it, as a shell does; a
// double-byte character counts whole.
TEST(EditField, CtrlWTakesTheWordBeforeThePoint) {
  const std::string n(kNa);
  struct Case {
    std::string text;
    std::size_t p;
    std::string want_text;
    std::size_t want_p;
  };
  // In the first row p goes from 11 back over "foo" to 8, and the blank before the word stays. In
  // the second it first passes the two blanks at the end, from 13 to 11. In the third p stands
  // right after "-i", so " foo" behind it is kept and two blanks meet.
  const Case cases[] = {
      {"grep -i foo", 11, "grep -i ", 8},
      {"grep -i foo  ", 13, "grep -i ", 8},
      {"grep -i foo", 7, "grep  foo", 5},
      {"a " + n + n, 6, "a ", 2},
      {"   ", 3, "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    FieldEdit field{c.text, c.p, 80, true};
    edit_field(field, 0x17);
    EXPECT_EQ(field.text, c.want_text);
    EXPECT_EQ(field.p, c.want_p);
  }
}

// A selected text (the name offered) goes at the first byte typed; any other key ends the
// selection and acts on the text as it stands.
TEST(EditField, TypingReplacesASelectedText) {
  // The last member marks the whole text as selected; p starts at its end, 15 bytes in.
  FieldEdit typed{"PROGRAM-123.txt", 15, 80, true, true};
  edit_field(typed, 'n');
  EXPECT_EQ(typed.text, "n");
  EXPECT_EQ(typed.p, 1u);
  EXPECT_FALSE(typed.selected);
  edit_field(typed, 'o');
  EXPECT_EQ(typed.text, "no") << "only the first byte replaces";

  // A double-byte character keeps both its bytes.
  FieldEdit japanese{"a.txt", 5, 80, true, true};
  // The lead byte replaces the text and ends the selection, so the trail byte is added after it.
  // Were the field still selected, the second byte would wipe out the first.
  edit_field(japanese, 0x96);
  edit_field(japanese, 0xBC);
  EXPECT_EQ(japanese.text, kNa);

  for (const int key : {kKeyBs, kKeyLeft, kKeyHomeClr, 0x0B}) {
    SCOPED_TRACE(key);
    FieldEdit field{"a.txt", 5, 80, true, true};
    // The same field without a selection gives the expected result: BS must leave "a.tx" in both,
    // not an empty text.
    FieldEdit plain{"a.txt", 5, 80, true, false};
    edit_field(field, key);
    edit_field(plain, key);
    EXPECT_EQ(field.text, plain.text);
    EXPECT_EQ(field.p, plain.p);
    EXPECT_FALSE(field.selected);
  }
}

}  // namespace
}  // namespace tavrin
