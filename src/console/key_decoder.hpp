#pragma once

#include <iconv.h>

#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

#include "console/keys.hpp"
#include "text/stream_codeset.hpp"

namespace tavrin {

// Turns what a terminal sends into the program's key codes (keys.hpp): a function or edit key
// becomes its code, text typed in the terminal's codeset (an iconv name) becomes Shift-JIS
// bytes, a code each, Backspace 0x08 and Enter 0x0D, and the terminal's mouse reports the
// mouse's codes (SGR reports, CSI < button ; column ; row M, and the old form CSI M and three
// bytes): the wheel, and the left button pressed on a row; releases, drags and the other
// buttons become nothing. Pure: the caller reads the terminal and keeps the time.
class KeyDecoder {
 public:
  explicit KeyDecoder(std::string_view codeset = "UTF-8");
  ~KeyDecoder();
  KeyDecoder(const KeyDecoder&) = delete;
  KeyDecoder& operator=(const KeyDecoder&) = delete;

  void feed(std::uint8_t byte);
  void feed(std::string_view bytes);

  // A sequence or character has begun and waits for more bytes: the caller gives the terminal
  // 50 ms and then calls timeout(). A lone ESC then becomes 0x1B; anything else is dropped.
  bool pending() const { return state_ != State::ground; }
  void timeout();

  bool has_output() const { return !output_.empty(); }
  int take();

  // A cursor position report (CSI row ; column R) that the terminal sent in answer to a
  // question; rows from 2 on, since CSI 1 ; m R is also Shift or Alt with F3.
  struct CursorReport {
    int row = 0;
    int column = 0;
  };
  bool has_report() const { return report_.row != 0; }
  CursorReport take_report();
  // Drops the decoded bytes and any partial sequence.
  void clear();

 private:
  enum class State : std::uint8_t {
    ground,
    escape,
    csi,
    ss3,
    linux_fkey,
    discard,
    character,
    old_mouse,  // the three bytes of an old-form mouse report
  };

  void ground(std::uint8_t b);
  void control_byte(std::uint8_t b);
  void sequence_byte(std::uint8_t b);
  void finish_sequence(std::uint8_t final_byte);
  void start_character(std::uint8_t b);
  void character_byte(std::uint8_t b);
  void emit_character();
  void emit_key(int code);
  void emit_mouse(int button, int row, bool pressed);
  void reset();

  CodesetKind kind_;
  iconv_t to_sjis_;  // from UTF-8 or the EUC table; unused for Shift-JIS
  State state_ = State::ground;
  std::string params_;     // parameter bytes of a CSI or SS3 sequence
  std::string character_;  // the bytes of a character so far
  std::size_t character_length_ = 0;
  std::deque<int> output_;
  CursorReport report_;
};

}  // namespace tavrin
