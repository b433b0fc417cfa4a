/*
 * Decodes terminal input one byte at a time with a state machine that feed() drives. ground()
 * sorts a byte into the start of a sequence, a plain key or the start of a multi-byte character;
 * the later bytes gather in params_ or character_ until finish_sequence() or character_byte() sees
 * the end. Key codes then queue in output_ for take(), while a cursor report waits apart in
 * report_. A byte that cannot continue what was begun drops the partial input and is decoded
 * afresh, so a cut-off sequence does not swallow the key after it. The caller has to call
 * timeout() when input stops midway, or a lone ESC would stay pending.
 */
#include "console/key_decoder.hpp"

#include <algorithm>
#include <charconv>
#include <utility>
#include <vector>

#include "console/text_screen.hpp"

namespace tavrin {

namespace {

// A terminal's sequence for a key, written without its ESC and without modifiers: "[A" for
// ESC [ A, "O" for SS3 forms, "[1~" for the numbered ones, "[[A" for the Linux console's F1.
struct SequenceKey {
  std::string_view sequence;
  int plain;
  int shifted;  // the key when Shift is held; the plain one where Shift changes nothing
};

// F2 to F10 are written as offsets, so the codes from kKeyF1 have to be consecutive, and those
// from kKeyShiftF1 up to F9; Shift+F10 has a constant of its own. A sequence that is not listed
// here produces no key.
constexpr SequenceKey kSequences[] = {
    {"[A", kKeyUp, kKeyUp},
    {"OA", kKeyUp, kKeyUp},
    {"[B", kKeyDown, kKeyDown},
    {"OB", kKeyDown, kKeyDown},
    {"[C", kKeyRight, kKeyRight},
    {"OC", kKeyRight, kKeyRight},
    {"[D", kKeyLeft, kKeyLeft},
    {"OD", kKeyLeft, kKeyLeft},
    {"[H", kKeyHomeClr, kKeyShiftHomeClr},
    {"OH", kKeyHomeClr, kKeyShiftHomeClr},
    {"[1~", kKeyHomeClr, kKeyShiftHomeClr},
    {"[7~", kKeyHomeClr, kKeyShiftHomeClr},
    {"[F", kKeyHelp, kKeyHelp},
    {"OF", kKeyHelp, kKeyHelp},
    {"[4~", kKeyHelp, kKeyHelp},
    {"[8~", kKeyHelp, kKeyHelp},
    {"[2~", kKeyIns, kKeyIns},
    {"[3~", kKeyDel, kKeyDel},
    {"[5~", kKeyRollDown, kKeyRollDown},
    {"[6~", kKeyRollUp, kKeyRollUp},
    {"OP", kKeyF1, kKeyShiftF1},
    {"[P", kKeyF1, kKeyShiftF1},
    {"[11~", kKeyF1, kKeyShiftF1},
    {"[[A", kKeyF1, kKeyShiftF1},
    {"OQ", kKeyF1 + 1, kKeyShiftF1 + 1},
    {"[Q", kKeyF1 + 1, kKeyShiftF1 + 1},
    {"[12~", kKeyF1 + 1, kKeyShiftF1 + 1},
    {"[[B", kKeyF1 + 1, kKeyShiftF1 + 1},
    {"OR", kKeyF1 + 2, kKeyShiftF1 + 2},
    {"[R", kKeyF1 + 2, kKeyShiftF1 + 2},
    {"[13~", kKeyF1 + 2, kKeyShiftF1 + 2},
    {"[[C", kKeyF1 + 2, kKeyShiftF1 + 2},
    {"OS", kKeyF1 + 3, kKeyShiftF1 + 3},
    {"[S", kKeyF1 + 3, kKeyShiftF1 + 3},
    {"[14~", kKeyF1 + 3, kKeyShiftF1 + 3},
    {"[[D", kKeyF1 + 3, kKeyShiftF1 + 3},
    {"[15~", kKeyF1 + 4, kKeyShiftF1 + 4},
    {"[[E", kKeyF1 + 4, kKeyShiftF1 + 4},
    {"[17~", kKeyF1 + 5, kKeyShiftF1 + 5},
    {"[18~", kKeyF1 + 6, kKeyShiftF1 + 6},
    {"[19~", kKeyF1 + 7, kKeyShiftF1 + 7},
    {"[20~", kKeyF1 + 8, kKeyShiftF1 + 8},
    {"[21~", kKeyF1 + 9, kKeyShiftF10},
};

constexpr std::uint8_t kEsc = 0x1B;
// Longer parameter strings come from no key; they are skipped to their final byte.
constexpr std::size_t kMaxParams = 16;

bool is_param_byte(std::uint8_t b) {
  return b >= 0x30 && b <= 0x3F;
}
bool is_intermediate_byte(std::uint8_t b) {
  return b >= 0x20 && b <= 0x2F;
}
bool is_final_byte(std::uint8_t b) {
  return b >= 0x40 && b <= 0x7E;
}

// Empty input gives no fields, but empty fields between separators are kept: "1;2" gives two, and
// so does ";". The views point into the caller's string and are valid only while it is unchanged.
std::vector<std::string_view> split_params(std::string_view params) {
  std::vector<std::string_view> fields;
  if (params.empty()) return fields;
  std::size_t start = 0;
  for (;;) {
    std::size_t semi = params.find(';', start);
    // Without a further ';' semi is npos, and substr cuts the huge count down to the rest of the
    // string.
    fields.push_back(params.substr(start, semi - start));
    if (semi == std::string_view::npos) break;
    start = semi + 1;
  }
  return fields;
}

// True for an empty string, so an omitted parameter passes; callers that need a number check for
// emptiness themselves.
bool all_digits(std::string_view s) {
  for (char c : s) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// xterm's modifier parameter is 1 + a bit mask in which bit 0 is Shift.
bool modifier_has_shift(std::string_view field) {
  // "2" gives mask 1, Shift; "5" gives 4, no Shift; "6" gives 5, Shift with another modifier. An
  // empty or overflowing field counts as no Shift.
  int value = 0;
  auto result = std::from_chars(field.data(), field.data() + field.size(), value);
  if (result.ec != std::errc() || value < 1) return false;
  return ((value - 1) & 1) != 0;
}

bool is_default_param(std::string_view field) {
  return field.empty() || field == "1";
}

}  // namespace

// kind_ is declared before to_sjis_ and so is set first, which the choice of table relies on. If
// iconv_open fails, the -1 stays in to_sjis_: keys and ASCII still decode, and emit_character()
// drops what it would have to convert.
KeyDecoder::KeyDecoder(std::string_view codeset)
    : kind_(codeset_kind(codeset)),
      to_sjis_(
          iconv_open("CP932", kind_ == CodesetKind::euc ? euc_table(codeset).c_str() : "UTF-8")) {}

KeyDecoder::~KeyDecoder() {
  if (to_sjis_ != reinterpret_cast<iconv_t>(-1)) iconv_close(to_sjis_);
}

void KeyDecoder::feed(std::string_view bytes) {
  for (char c : bytes)
    feed(static_cast<std::uint8_t>(c));
}

void KeyDecoder::feed(std::uint8_t b) {
  switch (state_) {
    case State::ground:
      ground(b);
      break;
    case State::escape:
      if (b == '[') {
        state_ = State::csi;
      } else if (b == 'O') {
        state_ = State::ss3;
      } else {
        // Not a sequence: the ESC was a key of its own (Alt+x arrives as ESC, x).
        output_.push_back(kEsc);
        // The byte is decoded from the ground state, so after ESC ESC the first is a key and the
        // second may still begin a sequence.
        state_ = State::ground;
        ground(b);
      }
      break;
    case State::csi:
      // Only directly after CSI does a second '[' mean a Linux console function key, whose single
      // final byte follows.
      if (b == '[' && params_.empty()) {
        state_ = State::linux_fkey;
      } else {
        sequence_byte(b);
      }
      break;
    case State::ss3:
      sequence_byte(b);
      break;
    case State::linux_fkey:
      if (is_final_byte(b)) {
        finish_sequence(b);
      } else {
        reset();
        ground(b);
      }
      break;
    case State::discard:
      // An overlong sequence is swallowed up to its final byte, so that its tail does not turn up
      // as typed text.
      if (is_final_byte(b)) {
        reset();
      } else if (!is_param_byte(b) && !is_intermediate_byte(b)) {
        reset();
        ground(b);
      }
      break;
    case State::character:
      character_byte(b);
      break;
    case State::old_mouse:
      // Button, column and row, each 32 more than its number (column and row from 1).
      character_ += static_cast<char>(b);
      if (character_.size() == 3) {
        // The numbers are taken out before reset() clears character_. Bytes 0x20 0x2A 0x25 give
        // button 0 and row 5; the column is not used.
        const int button = static_cast<std::uint8_t>(character_[0]) - 32;
        const int row = static_cast<std::uint8_t>(character_[2]) - 32;
        reset();
        // Button 3 is a release in this form.
        if ((button & 3) != 3 || (button & 64) != 0) emit_mouse(button, row, true);
      }
      break;
  }
}

void KeyDecoder::ground(std::uint8_t b) {
  if (b == kEsc) {
    state_ = State::escape;
    params_.clear();
  } else if (b < 0x80) {
    control_byte(b);
  } else {
    start_character(b);
  }
}

void KeyDecoder::start_character(std::uint8_t b) {
  std::size_t length = 0;
  switch (kind_) {
    // A half-width katakana is complete in one byte: it is output here and length stays 0, so no
    // character state begins.
    case CodesetKind::shift_jis:
      if (is_lead_byte(b)) length = 2;
      if (b >= 0xA1 && b <= 0xDF) output_.push_back(b);  // half-width katakana
      break;
    case CodesetKind::euc:
      if (b == 0x8E || (b >= 0xA1 && b <= 0xFE)) length = 2;
      if (b == 0x8F) length = 3;
      break;
    case CodesetKind::unicode:
      // 0xC0 and 0xC1 could only start overlong forms, and 0xF5 upwards would lie beyond U+10FFFF,
      // so they start nothing.
      if (b >= 0xC2 && b <= 0xDF) length = 2;
      if (b >= 0xE0 && b <= 0xEF) length = 3;
      if (b >= 0xF0 && b <= 0xF4) length = 4;
      break;
  }
  if (length == 0) return;  // no character starts with this byte
  character_.assign(1, static_cast<char>(b));
  character_length_ = length;
  state_ = State::character;
}

void KeyDecoder::control_byte(std::uint8_t b) {
  if (b == 0x7F) b = 0x08;  // terminals send DEL for Backspace; the old console sent BS
  if (b == 0x0A) b = 0x0D;
  output_.push_back(b);
}

void KeyDecoder::sequence_byte(std::uint8_t b) {
  if (is_final_byte(b)) {
    // Has to come before the test for intermediate bytes, since '$' (0x24) is one and would be
    // collected as a parameter.
    finish_sequence(b);
  } else if (b == '$' && state_ == State::csi) {
    finish_sequence(b);  // rxvt ends a Shift-modified key with '$' instead of '~'
  } else if (is_param_byte(b) || is_intermediate_byte(b)) {
    params_ += static_cast<char>(b);
    if (params_.size() > kMaxParams) state_ = State::discard;
  } else {
    // A control byte or a character inside a sequence: the sequence was cut off.
    reset();
    ground(b);
  }
}

void KeyDecoder::finish_sequence(std::uint8_t final_byte) {
  // SGR mouse reports are handled before the key forms, whose digit check would reject the '<'.
  // Parameters "<0;10;5" with 'M' are a press of button 0 in column 10, row 5; a final 'm' is a
  // release.
  if (state_ == State::csi && (final_byte == 'M' || final_byte == 'm') && !params_.empty() &&
      params_[0] == '<') {
    const std::vector<std::string_view> fields = split_params(std::string_view(params_).substr(1));
    int values[3] = {};
    bool known = fields.size() == 3;
    for (std::size_t i = 0; known && i < 3; ++i) {
      known =
          !fields[i].empty() && all_digits(fields[i]) &&
          std::from_chars(fields[i].data(), fields[i].data() + fields[i].size(), values[i]).ec ==
              std::errc();
    }
    // The fields are views into params_, so their values have to be read before this clears it.
    reset();
    if (known) emit_mouse(values[0], values[2], final_byte == 'M');
    return;
  }
  if (state_ == State::csi && final_byte == 'M' && params_.empty()) {
    // reset() returns to ground, so the new state is set after it; the three raw bytes then
    // collect in character_.
    reset();
    state_ = State::old_mouse;
    return;
  }
  std::string canonical;
  bool shift = false;
  bool known = true;
  std::vector<std::string_view> fields = split_params(params_);
  for (std::string_view f : fields) {
    if (!all_digits(f)) known = false;
  }
  if (fields.size() > 2) known = false;

  // "5;10" is a report of row 5, column 10, while "1;2" falls through to become Shift+F3. A number
  // too large for int leaves its 0 in place, and the report is dropped below.
  if (state_ == State::csi && final_byte == 'R' && known && fields.size() == 2 &&
      !is_default_param(fields[0]) && !fields[1].empty()) {
    int row = 0;
    int column = 0;
    std::from_chars(fields[0].data(), fields[0].data() + fields[0].size(), row);
    std::from_chars(fields[1].data(), fields[1].data() + fields[1].size(), column);
    reset();
    if (row > 0 && column > 0) report_ = {row, column};
    return;
  }
  if (state_ == State::linux_fkey) {
    canonical = "[[";
    canonical += static_cast<char>(final_byte);
  } else if (state_ == State::csi &&
             (final_byte == '~' || final_byte == '$' || final_byte == '^' || final_byte == '@')) {
    // rxvt: '$' Shift, '^' Ctrl, '@' Ctrl+Shift.
    if (fields.empty() || fields[0].empty()) known = false;
    // Both styles reduce to one table entry: "3;2" with '~' and "3" with '$' each give "[3~" with
    // Shift.
    if (known) {
      canonical.assign(1, '[').append(fields[0]).push_back('~');
      shift = final_byte == '$' || final_byte == '@' ||
              (fields.size() == 2 && modifier_has_shift(fields[1]));
    }
  } else if (known) {
    // The parameters are left out of the table form: "1;2" with 'A' looks up "[A" and sets Shift.
    // A first parameter other than empty or 1 makes the sequence unknown.
    canonical.assign(1, state_ == State::csi ? '[' : 'O');
    canonical += static_cast<char>(final_byte);
    if (fields.size() == 2) {
      if (!is_default_param(fields[0])) known = false;
      shift = modifier_has_shift(fields[1]);
    } else if (fields.size() == 1) {
      // Old xterms put the modifier alone after SS3 (ESC O 2 P); after CSI only 1 means "none".
      if (state_ == State::ss3) {
        shift = modifier_has_shift(fields[0]);
      } else if (!is_default_param(fields[0])) {
        known = false;
      }
    }
  }
  // Before the lookup, so that unknown sequences leave the decoder in ground too; canonical and
  // shift are copies and survive it.
  reset();
  if (!known) return;
  for (const SequenceKey& entry : kSequences) {
    if (entry.sequence == canonical) {
      emit_key(shift ? entry.shifted : entry.plain);
      return;
    }
  }
}

void KeyDecoder::character_byte(std::uint8_t b) {
  // The UTF-8 rule, 0x80 to 0xBF, is the default and the other two codesets replace it.
  bool continues = (b & 0xC0) == 0x80;
  if (kind_ == CodesetKind::shift_jis) continues = is_trail_byte(b);
  if (kind_ == CodesetKind::euc) continues = b >= 0xA1 && b <= 0xFE;
  if (!continues) {
    // reset() has to come first, because ground() changes the state only when the byte begins
    // something.
    reset();  // the character was cut off; the byte begins something new
    ground(b);
    return;
  }
  character_ += static_cast<char>(b);
  if (character_.size() == character_length_) {
    emit_character();
    reset();
  }
}

// Turns a complete character into Shift-JIS codes, or into nothing when it is malformed or has no
// such form. Shift-JIS input passes through unchanged; UTF-8 is checked by hand before iconv sees
// it.
void KeyDecoder::emit_character() {
  if (kind_ == CodesetKind::shift_jis) {
    for (char c : character_)
      output_.push_back(static_cast<std::uint8_t>(c));
    return;
  }
  if (kind_ == CodesetKind::unicode) {
    auto byte = [this](std::size_t i) { return static_cast<std::uint8_t>(character_[i]); };
    // The mask keeps the payload of the lead byte: 0x1F, 0x0F or 0x07 for lengths 2, 3 and 4. E3
    // 81 82 gives 3, then 0xC1, then 0x3042.
    char32_t cp = byte(0) & (0x7F >> character_length_);
    for (std::size_t i = 1; i < character_length_; ++i)
      cp = (cp << 6) | (byte(i) & 0x3F);
    // Indexed by length, the smallest code point that needs that many bytes. E0 80 AF decodes to
    // 0x2F, below 0x800, and is dropped as overlong, as are surrogates.
    constexpr char32_t kMinimum[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kMinimum[character_length_] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return;
    if (cp < 0xA0) return;  // C1 controls are no characters to type
  }
  if (to_sjis_ == reinterpret_cast<iconv_t>(-1)) return;

  char in[4];
  char out[8];
  const std::size_t length = std::min(character_.size(), sizeof in);
  std::copy_n(character_.begin(), length, in);
  char* src = in;
  char* dst = out;
  std::size_t in_left = length;
  std::size_t out_left = sizeof out;
  std::size_t r = iconv(to_sjis_, &src, &in_left, &dst, &out_left);
  if (r == static_cast<std::size_t>(-1)) {
    // Puts the converter back into its initial state, so a failed character does not affect the
    // next.
    iconv(to_sjis_, nullptr, nullptr, nullptr, nullptr);
    return;  // no Shift-JIS form
  }
  std::size_t n = sizeof out - out_left;
  // The whole result is checked before the first byte is queued, so a rejected character never
  // leaves half of itself in the output.
  for (std::size_t i = 0; i < n; ++i) {
    // 0xFF is no byte of a Shift-JIS character.
    if (static_cast<std::uint8_t>(out[i]) == 0xFF) return;
  }
  for (std::size_t i = 0; i < n; ++i)
    output_.push_back(static_cast<std::uint8_t>(out[i]));
}

void KeyDecoder::emit_key(int code) {
  output_.push_back(code);
}

// The button number as xterm gives it: its low two bits and bits 6 and 7 name the button
// (64 and 65 the wheel up and down), 4, 8 and 16 add Shift, Alt and Ctrl, 32 a move.
void KeyDecoder::emit_mouse(int button, int row, bool pressed) {
  if (!pressed || (button & 32) != 0) return;
  // Modifiers do not change the meaning: 68, Shift with the wheel up, becomes 64. Bits 6 and 7
  // stay, so a button from those groups is not mistaken for button 0.
  const int which = button & ~(4 | 8 | 16);
  if (which == 64) {
    emit_key(kKeyWheelUp);
  } else if (which == 65) {
    emit_key(kKeyWheelDown);
  } else if (which == 0 && row >= 1 && row <= kClickRows) {
    // Reports count rows from 1 and click_on_row() is given them from 0; a click below kClickRows
    // yields no key.
    emit_key(click_on_row(row - 1));
  }
}

// Of the unfinished states only a bare ESC is a key in itself; a partial sequence or character is
// discarded.
void KeyDecoder::timeout() {
  if (state_ == State::escape) output_.push_back(kEsc);
  reset();
}

// Call only when has_output() is true: front() on an empty deque is undefined.
int KeyDecoder::take() {
  const int b = output_.front();
  output_.pop_front();
  return b;
}

KeyDecoder::CursorReport KeyDecoder::take_report() {
  // Leaves an empty report behind, whose row of 0 makes has_report() false, so each report is
  // taken once.
  return std::exchange(report_, CursorReport{});
}

// A cursor report already received is kept.
void KeyDecoder::clear() {
  output_.clear();
  reset();
}

// Ends the current sequence or character only; queued output and a waiting report are untouched.
// Views that split_params() made of params_ are invalid afterwards.
void KeyDecoder::reset() {
  state_ = State::ground;
  params_.clear();
  character_.clear();
  character_length_ = 0;
}

}  // namespace tavrin
