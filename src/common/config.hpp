#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/resident_driver.hpp"

namespace tavrin {

inline constexpr std::string_view kTmpFileName = "@TAVRIN@.TMP";
inline constexpr std::string_view kSigListFileName = "@TAVRIN@.SIG";

// The settings, read once at start and read-only afterwards. Text is Shift-JIS bytes.
struct Config {
  std::string editor = "VZ.COM";
  bool editor_set = false;  // an EDITOR line gave a value; else the user's own choice is asked
  std::string l_opt;        // at most 4 bytes: it goes into the editor's line option
  std::string up_dir;
  std::string ex_dir;
  std::string id_dir;
  std::string tmp_path{kTmpFileName};
  bool tmp_dir_set = false;  // a TMP_DIR line was read; else the user's temporary directory
  std::string sig_list_path{kSigListFileName};
  std::string bin_dir;
  std::string handle;  // at most 19 bytes: it ends every time-stamp line
  std::string user1;   // USER=
  std::string user2;   // USER2=
  std::uint8_t tab_width = 4;
  bool teleg = true;
  bool res_open = false;
  // EDIT_ORDER=OLD: the editor gets its files and line options in the old program's order.
  bool edit_order_old = false;
  // AMBIGUOUS=1 or AMBIGUOUS=2: the columns the terminal gives the glyphs of ambiguous
  // width; 0 asks the terminal.
  int ambiguous_width = 0;
  // MOUSE=ON: the terminal reports the wheel and clicks; off, its own text selection works.
  bool mouse = false;
  // ALTSCREEN=OFF: the program draws on the terminal's one screen, as the old one did, and
  // the shell's screen is not kept.
  bool alternate_screen = true;
  // MARKS=OFF: nothing is kept of what was read, and the screens are as the old program's.
  bool marks = true;
  // MAX_RECORDS=N: each log yields at most its first N records; 0 (unset) yields every one.
  int max_records = 0;
  // RESOLVE=OFF: X leaves the bar on the record it marked; on, the bar goes on to the next.
  bool resolve = true;
  // MARKS_DAYS=N: the marks of records dated more than N days ago are left out when a state
  // file is written again; 0 keeps every mark.
  int marks_days = 400;
};

inline constexpr std::size_t kLOptCapacity = 4;
inline constexpr std::size_t kHandleCapacity = 19;

// Applies one line of the file (its newline removed) to the settings; false when it matches
// no key.
bool apply_config_line(Config& config, std::string_view line, std::string_view start_directory,
                       DriverPort& driver);

// The key of the first of HANDLE, BIN_DIR, UP_DIR and EX_DIR whose value holds a control byte
// (0x00-0x1F or 0x7F); empty when none does. They go into the request files, which the
// terminal program sends to the host line by line: a CR or a TAB there would end a line or
// start another request.
std::string_view setting_with_control_bytes(const Config& config);

// Without a TMP_DIR line, the work files go under directory (a prefix with its closing "/",
// the user's temporary directory); "" keeps the current directory.
void use_temporary_directory(Config& config, std::string_view directory);

// A line of the configuration file that gave no setting: its number (from 1) and why.
struct ConfigProblem {
  std::int64_t line = 0;
  std::string reason;
  std::string reason_japanese;  // the same in Japanese, in Shift-JIS
  // "PATH:LINE: reason", as compilers and other programs name a line of a file.
  std::string text(std::string_view path) const;
};

// Reads the configuration file, each line whole; false when it cannot be opened, error (where
// given) then holding why (as DosTextReader::open gives it). A line that is neither empty, a
// comment nor a setting, or too long to be one, goes into problems (where given), the reading
// going on.
bool read_config(Config& config, const std::string& path, std::string_view start_directory,
                 DriverPort& driver, int* error = nullptr,
                 std::vector<ConfigProblem>* problems = nullptr);

}  // namespace tavrin
