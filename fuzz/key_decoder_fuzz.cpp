// Bytes from a terminal in one of its codesets, with pauses: what the decoder hands on must be
// the program's key codes (the mouse's among them) and Shift-JIS characters, nothing else, and
// never more codes than bytes came in.
#include <set>
#include <vector>

#include "console/key_decoder.hpp"
#include "fuzz_support.hpp"

namespace tavrin::fuzz {
namespace {

constexpr const char* kCodesets[] = {"UTF-8", "SHIFT_JIS", "EUC-JP"};

// Every code a key of the terminal may become.
std::set<int> program_key_codes() {
  std::set<int> codes = {kKeyRollUp, kKeyRollDown, kKeyIns,     kKeyDel,  kKeyUp,          kKeyLeft,
                         kKeyRight,  kKeyDown,     kKeyHomeClr, kKeyHelp, kKeyShiftHomeClr};
  for (int i = 0; i < 10; ++i) {
    codes.insert(kKeyF1 + i);
    codes.insert(kKeyShiftF1 + i);
  }
  // The mouse: the wheel and a click on any row the grid can have.
  codes.insert(kKeyWheelUp);
  codes.insert(kKeyWheelDown);
  for (int row = 0; row < kClickRows; ++row)
    codes.insert(click_on_row(row));
  return codes;
}

void check_output(const std::vector<int>& out, CodesetKind kind) {
  static const std::set<int> key_codes = program_key_codes();
  for (std::size_t i = 0; i < out.size(); ++i) {
    const int code = out[i];
    if (code > 0xFF) {
      check(key_codes.count(code) == 1, "a code that is no key");
      continue;
    }
    const auto b = static_cast<std::uint8_t>(code);
    check(b != 0xFF, "0xFF handed on");
    if (b < 0x80) {
      check(b != 0x0A && b != 0x7F, "LF or DEL handed on as it came");
    } else if (b >= 0xA1 && b <= 0xDF) {
      // a half-width katakana
    } else {
      check(is_lead_byte(b) && i + 1 < out.size() && out[i + 1] <= 0xFF &&
                is_trail_byte(static_cast<std::uint8_t>(out[i + 1])),
            "a byte that starts no Shift-JIS character");
      if (kind != CodesetKind::shift_jis) {
        const char pair[2] = {static_cast<char>(b), static_cast<char>(out[i + 1])};
        std::u32string text;
        check(decode(std::string_view(pair, 2), "CP932", text),
              "a converted character that CP932 does not hold");
      }
      ++i;
    }
  }
}

}  // namespace
}  // namespace tavrin::fuzz

// Byte 0: the codeset; byte 1: how many bytes come between pauses (0: one pause at the end).
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tavrin;
  using namespace tavrin::fuzz;
  InputReader input(bytes_of(data, size));
  const char* codeset = kCodesets[input.byte() % 3];
  const std::size_t burst = input.byte();
  const std::string_view typed = input.rest();

  KeyDecoder decoder(codeset);
  std::vector<int> out;
  const auto drain = [&] {
    while (decoder.has_output())
      out.push_back(decoder.take());
  };
  for (std::size_t i = 0; i < typed.size(); ++i) {
    decoder.feed(static_cast<std::uint8_t>(typed[i]));
    drain();
    if (burst != 0 && (i + 1) % burst == 0 && decoder.pending()) {
      decoder.timeout();
      drain();
    }
  }
  decoder.timeout();
  drain();
  check(!decoder.pending(), "still waiting after a pause");
  check(out.size() <= typed.size(), "more codes out than bytes came in");
  std::size_t escapes_in = 0;
  for (char c : typed)
    escapes_in += c == '\x1b';
  std::size_t escapes_out = 0;
  for (int code : out)
    escapes_out += code == 0x1B;
  check(escapes_out <= escapes_in, "an ESC that was not typed");
  check_output(out, codeset_kind(codeset));

  // The same bytes as a log name typed on the command line: in Shift-JIS as they came, else
  // ASCII as it came and every other byte part of a whole Shift-JIS character.
  const std::string name = sjis_from_terminal_text(typed, codeset);
  if (codeset_kind(codeset) == CodesetKind::shift_jis) {
    check(name == typed, "a Shift-JIS name changed");
  } else {
    for (std::size_t i = 0; i < name.size(); ++i) {
      const auto b = static_cast<std::uint8_t>(name[i]);
      if (b < 0x80 || (b >= 0xA1 && b <= 0xDF)) continue;
      check(is_double_at(name, i), "a typed name with half a Shift-JIS character");
      ++i;
    }
  }

  decoder.feed(typed.substr(0, 7));
  decoder.clear();
  check(!decoder.has_output() && !decoder.pending(), "clear left something behind");
  return 0;
}
