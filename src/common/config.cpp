/*
 * Turns the lines of a configuration file into settings, kept in a Config except for two that go
 * straight to the DriverPort. read_config joins the pieces it reads into whole lines, passes over
 * comments and gives each remaining line to apply_config_line, whose false answer becomes a
 * ConfigProblem. Lines act on the same Config in file order, so a later value for a key replaces
 * an earlier one. A bad line is reported and the reading goes on; only a file that cannot be
 * opened makes it fail. use_temporary_directory then respects the flag a TMP_DIR line leaves
 * behind.
 */
#include "common/config.hpp"

#include <limits>
#include <optional>

#include "platform/dos_text.hpp"
#include "text/prefix_match.hpp"
#include "text/sjis.hpp"

namespace tavrin {

namespace {

// A line is read whole up to this length; a longer one is no setting anyone wrote, and is
// named and passed over rather than cut into pieces that could each read as a setting.
constexpr std::size_t kLongestLine = 4096;
// The most asked for in one read, so a longer line arrives in several pieces that read_config
// joins.
constexpr std::size_t kReadPiece = 512;

// The size test comes first because substr throws when the column lies beyond the end: a bare
// "UP_DIR" has 6 bytes and its value would start at 7.
std::string_view value_at(std::string_view line, std::size_t column) {
  return line.size() > column ? line.substr(column) : std::string_view{};
}

// Counts bytes, not characters; HANDLE goes through cut_sjis instead, so as not to split a
// double-byte character.
std::string capped(std::string_view value, std::size_t capacity) {
  return std::string(value.substr(0, capacity));
}

// The value read as the old library's atoi reads it, taken modulo 256.
std::uint8_t tab_width_of(std::string_view value) {
  std::size_t i = 0;
  while (i < value.size() && (value[i] == ' ' || (value[i] >= '\t' && value[i] <= '\r')))
    ++i;
  bool negative = false;
  // One sign at most is consumed; a second one is no digit, so "--4" gives 0.
  if (i < value.size() && (value[i] == '+' || value[i] == '-')) negative = value[i++] == '-';
  unsigned width = 0;
  for (; i < value.size() && value[i] >= '0' && value[i] <= '9'; ++i) {
    // Reducing at each digit gives the same remainder as reducing at the end, and no length of
    // digits can overflow: "260" goes 2, 26, 260 % 256 = 4.
    width = (width * 10 + static_cast<unsigned>(value[i] - '0')) % 256;
  }
  // "-1" becomes 255; the outer remainder keeps "-0" at 0 instead of 256.
  if (negative) width = (256 - width) % 256;
  return static_cast<std::uint8_t>(width);
}

// A count's value: decimal digits, blanks around them; nothing for anything else, or for a
// count too large for an int. MAX_RECORDS= without one cuts nothing (0), MARKS_DAYS= without
// one keeps its default.
std::optional<int> count_of(std::string_view value) {
  const std::size_t first = value.find_first_not_of(' ');
  if (first == std::string_view::npos) return std::nullopt;
  const std::size_t last = value.find_last_not_of(' ');
  const std::string_view digits = value.substr(first, last - first + 1);
  long long count = 0;
  for (const char c : digits) {
    // A sign, a TAB or a blank between digits refuses the whole value, so "-5" and "1 000" are no
    // counts.
    if (c < '0' || c > '9') return std::nullopt;
    count = count * 10 + (c - '0');
    // Tested after every digit, so count is at most the largest int before the next multiplication
    // and the long long cannot overflow.
    if (count > std::numeric_limits<int>::max()) return std::nullopt;
  }
  return static_cast<int>(count);
}

// The byte at the value column minus '0', as a signed byte.
void driver_value(std::string_view line, std::size_t column, DriverPort& driver,
                  void (*set)(DriverPort&, std::int8_t)) {
  // A line that ends at its key leaves the driver as it was.
  if (line.size() <= column) return;
  set(driver, static_cast<std::int8_t>(static_cast<std::uint8_t>(line[column]) - 0x30));
}

void set_dir(std::string& setting, std::string_view value, std::string_view start_directory) {
  setting = value.empty() ? std::string(start_directory) : std::string(value);
}

}  // namespace

// The tests are independent, not an else chain, and each key that matches marks the line as used,
// even when its value is empty or not accepted. "AMBIGUOUS=7" therefore changes nothing and is
// still no unknown setting. Where the value is part of the key, as in TELEG=NO, any other value
// matches nothing and the line is reported. The column given to value_at must be kept in step with
// the length of the key.
bool apply_config_line(Config& config, std::string_view line, std::string_view start_directory,
                       DriverPort& driver) {
  bool used = false;
  const auto key = [&](std::string_view name) {
    const bool match = prefix_match(line, name);
    used = used || match;
    return match;
  };
  if (key("EDITOR")) {
    // The key has 6 bytes and the value starts at 7: the byte between them, the "=" of
    // "EDITOR=vi", is skipped without being checked.
    if (auto v = value_at(line, 7); !v.empty()) {
      config.editor = v;
      config.editor_set = true;
    }
  }
  if (key("L_OPT.")) {
    if (auto v = value_at(line, 7); !v.empty()) config.l_opt = capped(v, kLOptCapacity);
  }
  if (key("UP_DIR")) set_dir(config.up_dir, value_at(line, 7), start_directory);
  if (key("EX_DIR")) set_dir(config.ex_dir, value_at(line, 7), start_directory);
  if (key("ID_DIR")) set_dir(config.id_dir, value_at(line, 7), start_directory);
  if (key("TMP_DIR")) {
    std::string dir;
    set_dir(dir, value_at(line, 8), start_directory);
    // The directory and the file name are joined as they stand, so the value needs its own closing
    // "/": "/tmp/" gives "/tmp/@TAVRIN@.TMP".
    config.tmp_path = dir + std::string(kTmpFileName);
    config.sig_list_path = dir + std::string(kSigListFileName);
    config.tmp_dir_set = true;
  }
  if (key("BIN_DIR")) {
    if (auto v = value_at(line, 8); !v.empty()) config.bin_dir = v;
  }
  if (key("HANDLE")) {
    // Cut where a whole character ends: a lone lead byte would reach the host before CR LF.
    if (auto v = value_at(line, 7); !v.empty()) {
      config.handle = std::string(cut_sjis(v, kHandleCapacity));
    }
  }
  if (key("USER=")) {
    if (auto v = value_at(line, 5); !v.empty()) config.user1 = v;
  }
  if (key("USER2=")) {
    if (auto v = value_at(line, 6); !v.empty()) config.user2 = v;
  }
  if (key("TAB=")) {
    if (auto v = value_at(line, 4); !v.empty()) config.tab_width = tab_width_of(v);
  }
  if (key("TELEG=NO")) config.teleg = false;
  if (key("BLUE_BACK=")) driver_value(line, 10, driver, driver_set_back);
  if (key("CLICK=")) driver_value(line, 6, driver, driver_set_click);
  if (key("RES_OPEN=LOG")) config.res_open = true;
  if (key("EDIT_ORDER=OLD")) config.edit_order_old = true;
  if (key("AMBIGUOUS=") && line.size() > 10 && (line[10] == '1' || line[10] == '2')) {
    config.ambiguous_width = line[10] - '0';
  }
  if (key("MOUSE=")) {
    if (prefix_match(value_at(line, 6), "ON")) config.mouse = true;
    if (prefix_match(value_at(line, 6), "OFF")) config.mouse = false;
  }
  if (key("ALTSCREEN=")) {
    if (prefix_match(value_at(line, 10), "ON")) config.alternate_screen = true;
    if (prefix_match(value_at(line, 10), "OFF")) config.alternate_screen = false;
  }
  // A value that is no count sets 0, and so also undoes the limit of an earlier line.
  if (key("MAX_RECORDS=")) config.max_records = count_of(value_at(line, 12)).value_or(0);
  if (key("MARKS=")) {
    const std::string_view v = value_at(line, 6);
    if (prefix_match(v, "OFF")) config.marks = false;
    if (prefix_match(v, "ON")) config.marks = true;
  }
  if (key("RESOLVE=")) {
    if (prefix_match(value_at(line, 8), "ON")) config.resolve = true;
    if (prefix_match(value_at(line, 8), "OFF")) config.resolve = false;
  }
  if (key("MARKS_DAYS=")) {
    // The default is taken from a fresh Config, so it is written down in one place, the header.
    config.marks_days = count_of(value_at(line, 11)).value_or(Config{}.marks_days);
  }
  return used;
}

std::string_view setting_with_control_bytes(const Config& config) {
  auto holds_control = [](std::string_view value) {
    for (char c : value) {
      // The cast matters where char is signed: the Shift-JIS bytes from 0x80 up would be negative
      // there and pass for control bytes.
      if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return true;
    }
    return false;
  };
  if (holds_control(config.handle)) return "HANDLE";
  if (holds_control(config.bin_dir)) return "BIN_DIR";
  if (holds_control(config.up_dir)) return "UP_DIR";
  if (holds_control(config.ex_dir)) return "EX_DIR";
  return {};
}

void use_temporary_directory(Config& config, std::string_view directory) {
  // Both paths are left alone or both replaced, so the two work files stay in one directory.
  if (config.tmp_dir_set) return;
  config.tmp_path = std::string(directory) + std::string(kTmpFileName);
  config.sig_list_path = std::string(directory) + std::string(kSigListFileName);
}

bool read_config(Config& config, const std::string& path, std::string_view start_directory,
                 DriverPort& driver, int* error, std::vector<ConfigProblem>* problems) {
  std::optional<DosTextReader> file = DosTextReader::open(path, error);
  if (!file) return false;
  const auto problem = [&](std::int64_t number, std::string_view reason,
                           std::string_view reason_japanese) {
    if (problems) problems->push_back({number, std::string(reason), std::string(reason_japanese)});
  };
  for (std::int64_t number = 1;; ++number) {
    std::string whole;
    bool too_long = false;
    bool at_end = false;
    bool any = false;
    for (;;) {
      const PieceView piece = file->read_piece_view(kReadPiece);
      at_end = piece.at_end;
      // Tells an empty line, which has a newline, from the end of the file, which gives neither
      // text nor newline.
      any = any || !piece.text.empty() || piece.newline;
      // Once a piece did not fit, nothing more is added: a short last piece might fit again and
      // would be joined to text it does not follow. A line of exactly 4096 bytes is still
      // accepted.
      if (!too_long && whole.size() + piece.text.size() <= kLongestLine) {
        whole += piece.text;
      } else {
        too_long = true;
      }
      if (piece.newline || piece.at_end) break;
    }
    // A file that ends with a newline has no further line after it.
    if (!any && at_end) break;
    // The old reader took each line as a C string: a NUL ends it.
    std::string_view line = whole;
    line = line.substr(0, line.find('\0'));
    // Tested before the comment mark, so an overlong comment is reported too.
    if (too_long) {
      // N バイトより長い行です。読み飛ばします
      problem(number, "longer than " + std::to_string(kLongestLine) + " bytes; ignored",
              std::to_string(kLongestLine) +
                  " \x83o\x83"
                  "C\x83g\x82\xE6\x82\xE8\x92\xB7\x82\xA2\x8Ds\x82\xC5\x82\xB7\x81"
                  "B\x93\xC7\x82\xDD\x94\xF2\x82\xCE\x82\xB5\x82\xDC\x82\xB7");
    } else if (prefix_match(line, "[EOF]")) {
      // Nothing after this mark is read, not even to report it.
      break;
    } else if (!line.empty() && !prefix_match(line, ";") &&
               !apply_config_line(config, line, start_directory, driver)) {
      // この名前の設定はありません。読み飛ばします
      problem(
          number, "no setting of that name; ignored",
          "\x82\xB1\x82\xCC\x96\xBC\x91O\x82\xCC\x90\xDD\x92\xE8\x82\xCD\x82\xA0\x82\xE8\x82\xDC"
          "\x82\xB9\x82\xF1\x81"
          "B\x93\xC7\x82\xDD\x94\xF2\x82\xCE\x82\xB5\x82\xDC\x82\xB7");
    }
    // The last line may lack its newline; it has been applied by now.
    if (at_end) break;
  }
  return true;
}

std::string ConfigProblem::text(std::string_view path) const {
  return std::string(path) + ":" + std::to_string(line) + ": " + reason;
}

}  // namespace tavrin
