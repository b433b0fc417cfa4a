#include "console/key_decoder.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/console_modes.hpp"
#include "console/console_port.hpp"
#include "console/keys.hpp"

namespace tavrin {
namespace {

// Hands the decoder's codes to the real read_key, so that the tests see key codes exactly as
// the screens do.
class DecoderPort final : public ConsolePort {
 public:
  explicit DecoderPort(KeyDecoder& decoder) : decoder_(decoder) {}
  TerminalKind kind() const override { return TerminalKind::terminal; }
  int rows() const override { return 25; }
  int columns() const override { return 80; }
  void present(const TextScreen&) override {}
  void set_ambiguous_width(int) override {}
  void set_mouse(bool) override {}
  std::string codeset() const override { return "UTF-8"; }
  void write_stream(TextScreen&, std::string_view) override {}
  void write_stream_control(std::string_view) override {}
  void write_error(std::string_view) override {}
  void write_error_in(TextAttr, std::string_view) override {}
  void show_alone(std::string_view) override {}
  std::string sjis_from_terminal(std::string_view text) const override { return std::string(text); }
  int read_key() override {
    if (!decoder_.has_output()) throw RunInterrupted{0};
    return decoder_.take();
  }
  bool key_waiting() override { return decoder_.has_output(); }
  bool wait_for_input(int) override { return decoder_.has_output(); }
  void pause(std::chrono::milliseconds) override {}
  void flush_input() override { decoder_.clear(); }
  void enter_input_mode() override {}
  void restore_user_modes() override {}
  void hand_over_to_child(const TextScreen&) override {}
  void take_back_from_child(TextScreen&) override {}
  void show_after_child(std::string_view) override {}
  void finish(const TextScreen&) override {}

 private:
  KeyDecoder& decoder_;
};

std::vector<int> keys_of(KeyDecoder& decoder) {
  DecoderPort port(decoder);
  TextScreen screen(25);
  std::vector<int> keys;
  try {
    for (;;)
      keys.push_back(read_key(screen, port));
  } catch (const RunInterrupted&) {
  }
  return keys;
}

std::vector<int> decode(std::string_view bytes) {
  KeyDecoder decoder;
  decoder.feed(bytes);
  return keys_of(decoder);
}

std::vector<int> decode_byte_by_byte(std::string_view bytes, std::string_view codeset = "UTF-8") {
  KeyDecoder decoder(codeset);
  for (char c : bytes)
    decoder.feed(static_cast<std::uint8_t>(c));
  return keys_of(decoder);
}

std::vector<int> decode_in(std::string_view codeset, std::string_view bytes) {
  KeyDecoder decoder(codeset);
  decoder.feed(bytes);
  return keys_of(decoder);
}

struct Case {
  const char* bytes;
  std::vector<int> keys;
};

const std::vector<Case> kKeyCases = {
    // Arrows in normal and application cursor mode, with modifiers that change nothing.
    {"\x1b[A", {kKeyUp}},
    {"\x1bOA", {kKeyUp}},
    {"\x1b[B", {kKeyDown}},
    {"\x1bOB", {kKeyDown}},
    {"\x1b[C", {kKeyRight}},
    {"\x1bOC", {kKeyRight}},
    {"\x1b[D", {kKeyLeft}},
    {"\x1bOD", {kKeyLeft}},
    {"\x1b[1;2A", {kKeyUp}},
    {"\x1b[1;5C", {kKeyRight}},
    {"\x1b[1;3D", {kKeyLeft}},
    // Edit keys.
    {"\x1b[2~", {kKeyIns}},
    {"\x1b[3~", {kKeyDel}},
    {"\x1b[3;2~", {kKeyDel}},
    {"\x1b[6~", {kKeyRollUp}},
    {"\x1b[5~", {kKeyRollDown}},
    {"\x1b[5;5~", {kKeyRollDown}},
    // Home in the xterm, application, tmux/screen and rxvt forms; Shift makes it the second key.
    {"\x1b[H", {kKeyHomeClr}},
    {"\x1bOH", {kKeyHomeClr}},
    {"\x1b[1~", {kKeyHomeClr}},
    {"\x1b[7~", {kKeyHomeClr}},
    {"\x1b[1;5H", {kKeyHomeClr}},
    {"\x1b[1;2H", {kKeyShiftHomeClr}},
    {"\x1b[1;6H", {kKeyShiftHomeClr}},
    {"\x1b[1;2~", {kKeyShiftHomeClr}},
    {"\x1b[7$", {kKeyShiftHomeClr}},
    // End is HELP.
    {"\x1b[F", {kKeyHelp}},
    {"\x1bOF", {kKeyHelp}},
    {"\x1b[4~", {kKeyHelp}},
    {"\x1b[8~", {kKeyHelp}},
    {"\x1b[1;2F", {kKeyHelp}},
    // Function keys.
    {"\x1bOP", {0x13B}},
    {"\x1bOQ", {0x13C}},
    {"\x1bOR", {0x13D}},
    {"\x1bOS", {0x13E}},
    {"\x1b[11~", {0x13B}},
    {"\x1b[12~", {0x13C}},
    {"\x1b[13~", {0x13D}},
    {"\x1b[14~", {0x13E}},
    {"\x1b[[A", {0x13B}},
    {"\x1b[[E", {0x13F}},
    {"\x1b[15~", {0x13F}},
    {"\x1b[17~", {0x140}},
    {"\x1b[18~", {0x141}},
    {"\x1b[19~", {0x142}},
    {"\x1b[20~", {0x143}},
    {"\x1b[21~", {0x144}},
    {"\x1b[1;2P", {0x154}},
    {"\x1b[1;2Q", {0x155}},
    {"\x1b[1;2R", {0x156}},
    {"\x1b[1;2S", {0x157}},
    {"\x1bO2P", {0x154}},
    {"\x1b[1;5P", {0x13B}},
    {"\x1b[15;2~", {0x158}},
    {"\x1b[17;2~", {0x159}},
    {"\x1b[18;2~", {0x15A}},
    {"\x1b[19;2~", {0x15B}},
    {"\x1b[20;2~", {0x15C}},
    {"\x1b[21;2~", {kKeyShiftF10}},
    // Single bytes.
    {"\x7f", {kKeyBs}},
    {"\x08", {kKeyBs}},
    {"\r", {kKeyReturn}},
    {"\n", {kKeyReturn}},
    {"\t", {kKeyTab}},
    {" a", {kKeySpace, 'a'}},
    {"\x03", {0x03}},
    // ESC followed by something that starts no sequence is ESC and that key.
    {"\x1bx", {kKeyEsc, 'x'}},
    {"\x1b\x1b[A", {kKeyEsc, kKeyUp}},
    {"\x1b\r", {kKeyEsc, kKeyReturn}},
    {"\x1b[A\x1b[Bq", {kKeyUp, kKeyDown, 'q'}},
    // Sequences of no key, or cut off, are dropped without a trace of their bytes.
    {"\x1b[99~", {}},
    {"\x1b[23~", {}},
    {"\x1b[2A", {}},
    {"\x1b[1;2;3A", {}},
    {"\x1b[?1;2c", {}},
    {"\x1b[>0;276;0c", {}},
    {"\x1b[Z", {}},
    {"\x1bOx", {}},
    {"\x1b[[Z", {}},
    {"\x1b[27;5;13~", {}},
    {"\x1b[200~hi\x1b[201~", {'h', 'i'}},
    {"\x1b[12345678901234567890123456789;2~z", {'z'}},
    {"\x1b[1\x1b[B", {kKeyDown}},
    {"\x1b[1;\r", {kKeyReturn}},
};

TEST(KeyDecoder, TerminalSequencesGiveTheOldKeyCodes) {
  for (const Case& c : kKeyCases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.bytes)));
    EXPECT_EQ(decode(c.bytes), c.keys);
    EXPECT_EQ(decode_byte_by_byte(c.bytes), c.keys);
  }
}

// The mouse as xterm reports it with modes 1000 and 1006: CSI < button ; column ; row, M on a
// press and m on a release; the old form CSI M and three bytes of 32 + each number.
TEST(KeyDecoder, MouseReportsGiveTheWheelAndTheClickedRow) {
  const Case cases[] = {
      {"\x1b[<64;10;5M", {kKeyWheelUp}},
      {"\x1b[<65;10;5M", {kKeyWheelDown}},
      {"\x1b[<0;10;5M", {click_on_row(4)}},
      {"\x1b[<0;1;1M", {click_on_row(0)}},
      {"\x1b[<0;300;256M", {click_on_row(255)}},
      // Shift, Alt and Ctrl change nothing.
      {"\x1b[<68;1;1M\x1b[<81;1;1M", {kKeyWheelUp, kKeyWheelDown}},
      {"\x1b[<16;3;7M", {click_on_row(6)}},
      // Releases, drags, the middle and right buttons and the wheel sideways are nothing.
      {"\x1b[<0;10;5m", {}},
      {"\x1b[<32;10;6M", {}},
      {"\x1b[<1;10;5M\x1b[<2;10;5M", {}},
      {"\x1b[<66;10;5M\x1b[<67;10;5M", {}},
      // A row past the grid's largest, and reports that are no reports.
      {"\x1b[<0;1;257M", {}},
      {"\x1b[<0;1;0M", {}},
      {"\x1b[<0;10M", {}},
      {"\x1b[<0;;5M", {}},
      {"\x1b[<0;1;5;7M", {}},
      {"\x1b[<0;10;5Mq", {click_on_row(4), 'q'}},
      // The old form: a press on row 5, the wheel down, a release (button 3).
      {"\x1b[M *%", {click_on_row(4)}},
      {"\x1b[Ma!!", {kKeyWheelDown}},
      {"\x1b[M#*%x", {'x'}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.bytes)));
    EXPECT_EQ(decode(c.bytes), c.keys);
    EXPECT_EQ(decode_byte_by_byte(c.bytes), c.keys);
  }
  // A report cut off by the pause is dropped with its bytes.
  KeyDecoder decoder;
  decoder.feed("\x1b[M ");
  EXPECT_TRUE(decoder.pending());
  decoder.timeout();
  decoder.feed("x");
  EXPECT_EQ(keys_of(decoder), std::vector<int>{'x'});
}

TEST(KeyDecoder, WaitsForTheRestOfASequence) {
  for (std::string_view prefix : {"\x1b", "\x1b[", "\x1bO", "\x1b[1;", "\x1b[15", "\x1b[["}) {
    SCOPED_TRACE(testing::PrintToString(std::string(prefix)));
    KeyDecoder decoder;
    decoder.feed(prefix);
    EXPECT_TRUE(decoder.pending());
    EXPECT_FALSE(decoder.has_output());
  }
}

TEST(KeyDecoder, LoneEscIsAKeyOnlyAfterTheTimeout) {
  KeyDecoder decoder;
  decoder.feed(0x1B);
  EXPECT_TRUE(keys_of(decoder).empty());
  decoder.timeout();
  EXPECT_FALSE(decoder.pending());
  EXPECT_EQ(keys_of(decoder), std::vector<int>{kKeyEsc});
  decoder.timeout();
  EXPECT_TRUE(keys_of(decoder).empty());
}

TEST(KeyDecoder, TimeoutDropsAnUnfinishedSequenceOrCharacter) {
  for (std::string_view prefix : {"\x1b[", "\x1bO", "\x1b[1;2", "\xe3\x82"}) {
    SCOPED_TRACE(testing::PrintToString(std::string(prefix)));
    KeyDecoder decoder;
    decoder.feed(prefix);
    decoder.timeout();
    EXPECT_FALSE(decoder.pending());
    decoder.feed("A");
    EXPECT_EQ(keys_of(decoder), std::vector<int>{'A'});
  }
}

TEST(KeyDecoder, ClearDropsOutputAndPartialSequence) {
  KeyDecoder decoder;
  decoder.feed("ab\x1b[A\x1b[");
  decoder.clear();
  EXPECT_FALSE(decoder.pending());
  EXPECT_FALSE(decoder.has_output());
  decoder.feed("B");
  EXPECT_EQ(keys_of(decoder), std::vector<int>{'B'});
}

TEST(KeyDecoder, TypedTextBecomesShiftJisBytes) {
  const std::vector<Case> cases = {
      {"\xe3\x82\xa2", {0x83, 0x41}},  // ア
      {"\xe5\x90\x8d", {0x96, 0xBC}},  // 名
      {"\xef\xbd\xb1", {0xB1}},        // ｱ
      {"\xe3\x80\x9c", {0x81, 0x60}},  // 〜 U+301C
      {"\xef\xbd\x9e", {0x81, 0x60}},  // ～ U+FF5E
      {"\xc3\xa9", {}},                // é has no Shift-JIS form
      {"\xf0\x9f\x98\x80", {}},        // emoji
      {"a\xc3\xa9z", {'a', 'z'}},      //
      {"\xe5\x90\x8d\xe3\x82\xa2", {0x96, 0xBC, 0x83, 0x41}},
      // Invalid UTF-8 is dropped byte by byte; what follows is read afresh.
      {"\x80", {}},
      {"\xff", {}},
      {"\xfe\xff\xc0\xaf", {}},  // overlong '/'
      {"\xed\xa0\x80", {}},      // a surrogate
      {"\xe0\x80\xaf", {}},      // overlong '/'
      {"\xc2\x9b", {}},          // C1 CSI
      {"\xc3q", {'q'}},
      {"\xe3\x82\x1b[A", {kKeyUp}},
      {"\xe3\xe3\x82\xa2", {0x83, 0x41}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.bytes)));
    EXPECT_EQ(decode(c.bytes), c.keys);
    EXPECT_EQ(decode_byte_by_byte(c.bytes), c.keys);
  }
}

std::string utf8(char32_t cp) {
  std::string s;
  if (cp < 0x800) {
    s += static_cast<char>(0xC0 | (cp >> 6));
  } else if (cp < 0x10000) {
    s += static_cast<char>(0xE0 | (cp >> 12));
    s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
  } else {
    s += static_cast<char>(0xF0 | (cp >> 18));
    s += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
  }
  s += static_cast<char>(0x80 | (cp & 0x3F));
  return s;
}

// Whatever is typed, read_key must never see a key that was not pressed: no key code, no
// control byte, and only whole Shift-JIS characters.
TEST(KeyDecoder, NoTypedCharacterLooksLikeAKeyOrControl) {
  KeyDecoder decoder;
  int converted = 0;
  for (char32_t cp = 0xA0; cp < 0x20000; ++cp) {
    if (cp >= 0xD800 && cp <= 0xDFFF) continue;
    decoder.feed(utf8(cp));
    ASSERT_FALSE(decoder.pending());
    std::vector<int> out;
    while (decoder.has_output())
      out.push_back(decoder.take());
    if (out.empty()) continue;
    ++converted;
    SCOPED_TRACE(static_cast<unsigned>(cp));
    if (out.size() == 1) {
      EXPECT_TRUE((out[0] >= 0x20 && out[0] < 0x7F) || (out[0] >= 0xA1 && out[0] <= 0xDF));
    } else {
      ASSERT_EQ(out.size(), 2u);
      EXPECT_TRUE(is_lead_byte(static_cast<std::uint8_t>(out[0])));
      EXPECT_TRUE(is_trail_byte(static_cast<std::uint8_t>(out[1])));
    }
  }
  EXPECT_GT(converted, 7000);
}

TEST(KeyDecoder, TypedTextInAJapaneseCodesetBecomesShiftJis) {
  struct CodesetCase {
    std::string_view codeset;
    std::string_view bytes;
    std::vector<int> keys;
  };
  const CodesetCase cases[] = {
      {"SHIFT_JIS", "\x83\x41", {0x83, 0x41}},                      // ア
      {"SHIFT_JIS", "\x81\x60\x87\x40", {0x81, 0x60, 0x87, 0x40}},  // ～①
      {"SJIS", "\xB1z", {0xB1, 'z'}},                               // ｱz
      {"SHIFT_JIS", "\x83\x1b[A", {kKeyUp}},                        // cut off by a key
      {"SHIFT_JIS", "\x83\x7f", {kKeyBs}},                          //
      {"SHIFT_JIS", "\x81 ", {kKeySpace}},                          //
      {"SHIFT_JIS", "\x80\xA0\xFD\xFE\xFF", {}},                    // no character
      {"SHIFT_JIS", "\xFF\x48", {'H'}},                             // not the UP key
      {"SHIFT_JIS", "\x83\xFF\x48", {'H'}},                         //
      {"EUC-JP", "\xA5\xA2\xCC\xBE", {0x83, 0x41, 0x96, 0xBC}},     // ア名
      {"EUC-JP", "\xA1\xC1\xA1\xDD\xAD\xA1", {0x81, 0x60, 0x81, 0x7C, 0x87, 0x40}},  // ～－①
      {"eucJP", "\x8E\xB1", {0xB1}},                                                 // ｱ
      {"EUC-JP", "\x8F\xA2\xB7", {0x81, 0x60}},  // ～ as JIS X 0212
      {"EUC-JP", "\x8F\xB0\xA1", {}},            // 丂, not in CP932
      {"EUC-JP", "\xA5\x1b[A", {kKeyUp}},        //
      {"EUC-JP",
       "\x8E"
       "A",
       {'A'}},  //
      {"EUC-JP",
       "\x8F\xA2"
       "A",
       {'A'}},                                //
      {"EUC-JP", "\x80\x9B\xFF\x48", {'H'}},  //
  };
  for (const CodesetCase& c : cases) {
    SCOPED_TRACE(std::string(c.codeset) + " " + testing::PrintToString(std::string(c.bytes)));
    EXPECT_EQ(decode_in(c.codeset, c.bytes), c.keys);
    EXPECT_EQ(decode_byte_by_byte(c.bytes, c.codeset), c.keys);
  }
}

TEST(KeyDecoder, ACharacterCutOffInAJapaneseCodesetIsDroppedAtTheTimeout) {
  for (auto [codeset, prefix] : {std::pair{"SHIFT_JIS", "\x83"}, std::pair{"EUC-JP", "\xA5"},
                                 std::pair{"EUC-JP", "\x8F\xA2"}}) {
    SCOPED_TRACE(codeset);
    KeyDecoder decoder(codeset);
    decoder.feed(prefix);
    EXPECT_TRUE(decoder.pending());
    decoder.timeout();
    decoder.feed("A");
    EXPECT_EQ(keys_of(decoder), std::vector<int>{'A'});
  }
}

// Whatever pair of bytes a Japanese terminal sends, only Shift-JIS bytes come out, never a
// key's code.
TEST(KeyDecoder, NoBytesTypedInAJapaneseCodesetLookLikeAKey) {
  for (std::string_view codeset : {"SHIFT_JIS", "EUC-JP"}) {
    KeyDecoder decoder(codeset);
    for (unsigned first = 0x80; first <= 0xFF; ++first) {
      for (unsigned second = 0; second <= 0xFF; ++second) {
        if (second == 0x1B) continue;
        const char bytes[3] = {static_cast<char>(first), static_cast<char>(second), '\xA1'};
        decoder.feed(std::string_view(bytes, 3));
        decoder.timeout();
        while (decoder.has_output())
          ASSERT_LT(decoder.take(), 0xFF) << codeset << " " << std::hex << first << " " << second;
      }
    }
  }
}

// The answer to the question of the first frame comes among the keys; it is no key. On row 1
// the same bytes are Shift (or Alt) with F3, and stay a key.
TEST(KeyDecoder, ACursorReportIsTakenApartFromTheKeys) {
  KeyDecoder decoder;
  decoder.feed("a\x1b[2;3Rb");
  ASSERT_TRUE(decoder.has_report());
  const KeyDecoder::CursorReport report = decoder.take_report();
  EXPECT_EQ(report.row, 2);
  EXPECT_EQ(report.column, 3);
  EXPECT_FALSE(decoder.has_report());
  std::string keys;
  while (decoder.has_output())
    keys += static_cast<char>(decoder.take());
  EXPECT_EQ(keys, "ab");

  decoder.feed("\x1b[1;2R");
  EXPECT_FALSE(decoder.has_report());
  EXPECT_TRUE(decoder.has_output()) << "Shift+F3";
}

}  // namespace
}  // namespace tavrin
