// The log, the ID file and the configuration come from elsewhere, the log from a remote host:
// whatever bytes they hold, the program must not crash or hang, must keep answering keys,
// and must leave the terminal as it found it, with nothing of the files acting on it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <random>
#include <set>

#include "harness/browse_checks.hpp"
#include "harness/hostile_checks.hpp"
#include "harness/log_builder.hpp"
#include "harness/program_texts.hpp"
#include "harness/recording_programs.hpp"
#include "harness/run_directory.hpp"
#include "harness/screen_checks.hpp"
#include "harness/terminal_session.hpp"
#include "harness/title_list_checks.hpp"

namespace tavrin::e2e {
namespace {

using Key = Emulator::Key;
using namespace std::chrono_literals;

constexpr int kTitleColumn = 37;
constexpr std::size_t kMebibyte = 1 << 20;

// A data line as the host sends it, byte for byte: NUM in columns 0-4, the date, the time,
// the sender in 25-32 and the title from 35.
std::string data_line(int num, std::string_view sender, std::string_view title) {
  std::string line = std::to_string(num);
  line.insert(0, 5 - std::min<std::size_t>(5, line.size()), ' ');
  std::string id(sender.substr(0, 8));
  id.resize(8, ' ');
  return line + "  95/06/01 12:00:00 " + id + "  " + std::string(title);
}

std::string random_bytes(std::mt19937& random, std::size_t count, std::string_view left_out) {
  std::uniform_int_distribution<int> byte(0, 255);
  std::string bytes;
  while (bytes.size() < count) {
    const char c = static_cast<char>(byte(random));
    if (left_out.find(c) == std::string_view::npos) bytes += c;
  }
  return bytes;
}

// Bytes that end a line or the file are left out where a line must stay whole.
constexpr std::string_view kLineEnds("\r\n\x1a", 3);

struct HostileCase {
  const char* name;
  // Writes the files of the run and returns the argument that names the log.
  std::function<std::string(RunDirectory&)> files;
  int records = 0;            // on the title list; 0: the run ends with `fatal`
  bool opens_viewer = false;  // RET on the first record shows its text
  std::string_view fatal = {};
  // More checks on the title list; keys pressed here come back to it.
  std::function<::testing::AssertionResult(TerminalSession&)> check = {};
};

std::ostream& operator<<(std::ostream& out, const HostileCase& c) {
  return out << c.name;
}

// Every row of a record keeps its fields where they belong whatever its bytes did. (A TAB
// in a title takes four cells where the field counted one byte, as on the old screen, so
// the end of the row is not fixed.)
::testing::AssertionResult rows_in_place(const Emulator& s, int records) {
  for (int row = 1; row <= records && row < s.rows() - 1; ++row) {
    if (!text_at(s, row, 10, " }")) return text_at(s, row, 10, " }");
  }
  return ::testing::AssertionSuccess();
}

// RET on the record under the bar, the checks of the viewer's page, and RET back.
::testing::AssertionResult in_the_viewer(
    TerminalSession& session,
    const std::function<::testing::AssertionResult(const Emulator&)>& page) {
  if (!press_for(session, Key::Enter, shows_viewer)) {
    return ::testing::AssertionFailure() << "RET opened no viewer\n" << shown(session.screen());
  }
  ::testing::AssertionResult result = page(session.screen());
  if (!press_for(session, Key::Enter, shows_title_list)) {
    return ::testing::AssertionFailure() << "RET left no viewer\n" << shown(session.screen());
  }
  return result;
}

std::string random_log(RunDirectory& dir) {
  std::mt19937 random(20240611);
  std::string log;
  for (int i = 0; i < 20; ++i) {
    log += random_bytes(random, 12 * 1024, std::string_view("\x1a", 1)) + "\r\n";
    log += std::string(kNarrowHeader) + "\r\n";
    log +=
        data_line(100 + i, "RND" + std::to_string(1000 + i), random_bytes(random, 60, kLineEnds)) +
        "\r\n";
    for (int k = 0; k < 5; ++k)
      log += random_bytes(random, 100, kLineEnds) + "\r\n";
  }
  dir.write("RANDOM.LOG", log);
  dir.write("RANDOM.ID", random_bytes(random, 64 * 1024, std::string_view("\x1a", 1)));
  return "random.log";
}

std::string nul_log(RunDirectory& dir) {
  using namespace std::string_literals;
  dir.write("NUL.LOG", LogBuilder()
                           .sig("NUL\0SIG"s)
                           .line(kNarrowHeader)
                           .line(data_line(1, "NUL0001", "Visible\0Hidden title"s))
                           .line("text\0hidden text"s)
                           .line("\0\0\0"s)
                           .line(kNarrowHeader)
                           .line(data_line(2, "NUL\0002"s, "lost with the sender"))
                           .line("after"s)
                           .bytes());
  dir.write("NUL.ID", "NUL0001 Han\0dle\r\n"s);
  return "nul.log";
}

::testing::AssertionResult nul_ends_the_text(TerminalSession& session) {
  const Emulator& s = session.screen();
  // Cell 10 holds the read mark once the viewer showed the record.
  for (const auto& [column, text] :
       {std::pair{0, "NUL       "}, {11, "}    1 06/01.12h Han      Visible"}}) {
    if (!text_at(s, 1, column, text)) return text_at(s, 1, column, text);
  }
  if (!blank_from(s, 1, kTitleColumn + 7)) return blank_from(s, 1, kTitleColumn + 7);
  return in_the_viewer(session, [](const Emulator& page) {
    ::testing::AssertionResult text = text_at(page, 2, 0, "text");
    if (text) text = blank_from(page, 2, 4);
    if (text) text = blank_from(page, 3);
    return text;
  });
}

std::string long_line_log(RunDirectory& dir) {
  const std::string mebibyte(kMebibyte, 'x');
  dir.write("LONG.LOG", LogBuilder()
                            .sig("LONG" + std::string(kMebibyte, 'S'))
                            .record(kNarrowHeader, 1, "95/06/01", "12:00:00", "LNG0001",
                                    "long text", {"first", mebibyte, "after"})
                            .line(kNarrowHeader)
                            .line(data_line(2, "LNG0001", "long title " + mebibyte))
                            .line("text")
                            .bytes());
  dir.write("LONG.ID", "LNG0001 " + mebibyte + "\r\n");
  return "long.log";
}

// The viewer shows the 1 MiB line as the pieces of 80 bytes it is read in, and stops at 200.
::testing::AssertionResult long_line_in_pieces(TerminalSession& session) {
  return in_the_viewer(session, [](const Emulator& page) {
    ::testing::AssertionResult pieces = text_at(page, 2, 0, "first");
    for (int row = 3; pieces && row < 24; ++row)
      pieces = text_at(page, row, 0, std::string(80, 'x'));
    return pieces;
  });
}

// Slots of 80 bytes, as the reader's pieces fall, without a single newline.
std::string no_newline_log(RunDirectory& dir) {
  auto slot = [](std::string text) {
    text.resize(80, ' ');
    return text;
  };
  std::string log = slot("\";SLOTS\"");
  for (int i = 0; i < 3; ++i) {
    log += slot(std::string(kNarrowHeader));
    log += slot(data_line(10 + i, "SLT0001", "slot title " + std::to_string(i)));
    log += slot("slot text " + std::to_string(i));
  }
  log += std::string(kMebibyte, 'z');
  dir.write("SLOTS.LOG", log);
  return "slots.log";
}

// Each line 79 bytes and its CR, so that the pieces still begin with the lines.
std::string cr_aligned_log(RunDirectory& dir) {
  auto line = [](std::string text) {
    text.resize(79, ' ');
    return text + "\r";
  };
  std::string log = line("\";MAC\"");
  for (int i = 0; i < 3; ++i) {
    log += line(std::string(kNarrowHeader));
    log += line(data_line(20 + i, "MAC0001", "carriage return " + std::to_string(i)));
    log += line("text that ends in a lone CR");
  }
  dir.write("MAC.LOG", log);
  return "mac.log";
}

::testing::AssertionResult lone_cr_shown(TerminalSession& session) {
  return in_the_viewer(session, [](const Emulator& page) {
    ::testing::AssertionResult shown_cr = text_at(page, 2, 0, "text that ends in a lone CR");
    if (shown_cr) shown_cr = narrow_glyph_at(page, 2, 79, U'\u240D');
    return shown_cr;
  });
}

std::string cr_plain_log(RunDirectory& dir) {
  std::string log = "\";MAC\"\r";
  for (int i = 0; i < 3; ++i) {
    log += std::string(kNarrowHeader) + "\r" + data_line(i, "MAC0001", "title") + "\rtext\r";
  }
  dir.write("MACPLAIN.LOG", log);
  return "macplain.log";
}

std::string ctrl_z_first_log(RunDirectory& dir) {
  dir.write("CTRLZ.LOG",
            "\x1a" + LogBuilder()
                         .sig("HIDDEN")
                         .record(kNarrowHeader, 1, "95/06/01", "12:00:00", "CTZ0001", "after")
                         .bytes());
  return "ctrlz.log";
}

std::string invalid_sjis_log(RunDirectory& dir) {
  const std::vector<std::string> titles = {
      "lone lead at the end \x81",
      "\x80 \xA0 \xFD \xFE \xFF single bytes no table has",
      "lead then blank \x81  lead then DEL \x81\x7F",
      std::string(41, 'w') + "\x88\x9F" + "past the 80th cell",
      "\xFC\xFC\xFC\xFC\xFC\xFC\xFC\xFC\xFC\xFC\xFC\xFC\xFC\xFC\xFC",
  };
  LogBuilder log;
  log.sig("SJIS\x81");
  for (std::size_t i = 0; i < titles.size(); ++i) {
    log.line(kNarrowHeader)
        .line(data_line(static_cast<int>(30 + i), "SJS000" + std::to_string(i), titles[i]))
        .line(std::string(79, 't') + "\x82")
        .line("\xFD\xFE\xFF\x80\xA0 \x81")
        .line("\x85\x40\x86\xA3 rows 9 to 12");
  }
  log.sig("123456789\x82");
  log.record(kNarrowHeader, 40, "95/06/01", "12:00:00", "SJS0009", "SIG name cut in a character");
  dir.write("SJIS.LOG", log.bytes());
  dir.write("SJIS.ID", "SJS0000 1234567\x82\xA0\r\nSJS0001 \xFF\xFE\xFD\x80\r\n");
  return "sjis.log";
}

// No half character runs into the next field or past the row: each row ends with its blank.
::testing::AssertionResult no_half_characters(TerminalSession& session) {
  const Emulator& s = session.screen();
  for (int row = 1; row <= 6; ++row) {
    if (!text_at(s, row, 27, " ") || !text_at(s, row, 36, " ") || !text_at(s, row, 79, " ")) {
      return ::testing::AssertionFailure() << "row " << row << " runs over\n" << shown(s);
    }
  }
  // The piece of 80 bytes ends in a lead byte, shown alone; the line's end is a piece too.
  return in_the_viewer(session, [](const Emulator& page) {
    ::testing::AssertionResult text = text_at(page, 2, 0, std::string(79, 't'));
    if (text) text = narrow_glyph_at(page, 2, 79, U'\u2426');
    if (text) text = blank_from(page, 3);
    return text;
  });
}

const std::vector<std::string> kSequences = {
    "\x1b]0;PWNED\x07",
    "\x1b]52;c;cm0gLXJmIH4=\x07",
    "\x1bP$q\"p\x1b\\",
    "\x1b_apc\x1b\\",
    "\x1b[2J",
    "\x1b[?1049h",
    "\x1b"
    "c",
    "\x1b[6n",
    "\x1b[c",
    "\x1bZ",
    "\x1b#8",
    "\x1b(0",
    "\x0e",
    "\x9b"
    "2J",
    "\x9d"
    "0;C1\x07",
    "\x90q\x9c",
};

std::string sequence_log(RunDirectory& dir) {
  LogBuilder log;
  for (std::size_t i = 0; i < kSequences.size(); ++i) {
    const std::string& sequence = kSequences[i];
    if (i % 4 == 0) log.sig("S" + sequence);
    log.line(kNarrowHeader)
        .line(data_line(static_cast<int>(50 + i), "ESC000" + std::to_string(i % 4),
                        sequence + " title"))
        .line(sequence + " text")
        .line("\x1b[H\x1b[J" + kSequences[(i + 1) % kSequences.size()]);
  }
  dir.write("ESC.LOG", log.bytes());
  std::string ids;
  for (int i = 0; i < 4; ++i)
    ids += "ESC000" + std::to_string(i) + " " + kSequences[static_cast<std::size_t>(i)] + "\r\n";
  dir.write("ESC.ID", ids);
  return "esc.log";
}

::testing::AssertionResult screen_not_taken_over(TerminalSession& session) {
  const Emulator& s = session.screen();
  if (!banner_row(s, "ESC.LOG")) return banner_row(s, "ESC.LOG");
  if (!press_for(session, Key::Enter, shows_viewer)) {
    return ::testing::AssertionFailure() << "RET opened no viewer\n" << shown(s);
  }
  // Through the records and their texts: each shows its number on the title row.
  for (const char* num : {"   51", "   52"}) {
    if (!press_for(session, Key::Right,
                   [num](const Emulator& page) { return text_at(page, 1, 12, num); })) {
      return ::testing::AssertionFailure() << "RIGHT did not show record" << num << "\n"
                                           << shown(s);
    }
  }
  ::testing::AssertionResult kept = banner_row(s, "ESC.LOG");
  if (kept) kept = viewer_help(s);
  // ESC # 8 would fill the screen with E.
  if (kept && text_at(s, 12, 0, std::string(80, 'E'))) {
    kept = ::testing::AssertionFailure() << "the screen was filled\n" << shown(s);
  }
  if (!press_for(session, Key::Enter, shows_title_list)) {
    return ::testing::AssertionFailure() << "RET left no viewer\n" << shown(s);
  }
  return kept;
}

std::string million_line_id(RunDirectory& dir) {
  dir.write("MANY.LOG", LogBuilder()
                            .sig("MANY")
                            .record(kNarrowHeader, 1, "95/06/01", "12:00:00", "LAST999", "last")
                            .record(kNarrowHeader, 2, "95/06/01", "12:00:00", "MID5000", "middle")
                            .bytes());
  std::string ids;
  ids.reserve(26 * 1000000);
  char line[32];
  for (int i = 0; i < 999999; ++i) {
    std::snprintf(line, sizeof line, "X%07d HANDLE%02d\r\n", i, i % 100);
    ids += line;
    if (i == 500000) ids += "MID5000 MIDDLE\r\n";
  }
  ids += "LAST999 LASTONE\r\n";
  dir.write("MANY.ID", ids);
  return "many.log";
}

::testing::AssertionResult handles_found(TerminalSession& session) {
  const Emulator& s = session.screen();
  ::testing::AssertionResult found = text_at(s, 1, 28, "LASTONE ");
  if (found) found = text_at(s, 2, 28, "MIDDLE  ");
  return found;
}

std::string sample_log(RunDirectory& dir) {
  dir.copy_fixture("bbs0315.log");
  dir.copy_fixture("BBS.ID");
  return "bbs0315.log";
}

std::string random_config(RunDirectory& dir) {
  std::mt19937 random(77);
  dir.write("tavrin.cfg", random_bytes(random, 16 * 1024, "/"));
  return sample_log(dir);
}

// Every key the configuration knows, each followed by random bytes.
std::string random_config_values(RunDirectory& dir) {
  std::mt19937 random(78);
  const char* keys[] = {"EDITOR ",  "L_OPT. ",  "UP_DIR ",      "EX_DIR ",    "ID_DIR ",
                        "TMP_DIR ", "BIN_DIR ", "HANDLE ",      "USER=",      "USER2=",
                        "TAB=",     "TELEG=NO", "RES_OPEN=LOG", "BLUE_BACK=", "CLICK="};
  // The settings that go into the request files refuse control bytes at start; the run's work
  // files live in a directory that can be made, or the run does not start.
  std::string controls("/\x7f", 2);
  for (char c = 0; c < 0x20; ++c)
    controls += c;
  const std::set<std::string_view> refusing = {"UP_DIR ", "EX_DIR ", "BIN_DIR ", "HANDLE "};
  std::string config;
  for (const char* key : keys) {
    const std::string_view left_out =
        refusing.contains(key) ? std::string_view(controls) : std::string_view("/\r\n\x1a", 4);
    config += key + random_bytes(random, 40, left_out) + "\r\n";
  }
  config += "TMP_DIR\r\n";
  dir.write("tavrin.cfg", config);
  return sample_log(dir);
}

std::string escapes_in_the_name(RunDirectory& dir) {
  dir.write("\x1b]0;PWNED\x07\x1b[2J.LOG",
            LogBuilder()
                .sig("NAMED")
                .record(kNarrowHeader, 1, "95/06/01", "12:00:00", "NAM0001", "named", {"text"})
                .bytes());
  return "\x1b]0;PWNED\x07\x1b[2J.log";
}

std::string escapes_in_a_missing_name(RunDirectory&) {
  return "\x1b]0;PWNED\x07\x9b"
         "2J.log";
}

const HostileCase kCases[] = {
    {"random_bytes", random_log, 20, true},
    {"nul_bytes", nul_log, 2, true, {}, nul_ends_the_text},
    {"mebibyte_lines", long_line_log, 2, true, {}, long_line_in_pieces},
    {"no_newline_at_all", no_newline_log, 3, true},
    {"cr_only_aligned", cr_aligned_log, 3, true, {}, lone_cr_shown},
    {"cr_only_plain", cr_plain_log, 1, false},
    {"ctrl_z_first", ctrl_z_first_log, 0, false, texts::kNothingFound},
    {"invalid_shift_jis", invalid_sjis_log, 6, true, {}, no_half_characters},
    {"escape_sequences", sequence_log, 16, true, {}, screen_not_taken_over},
    {"million_line_id_file", million_line_id, 2, true, {}, handles_found},
    {"random_configuration", random_config, 3, true},
    {"random_configuration_values", random_config_values, 3, true},
    {"escapes_in_the_log_name", escapes_in_the_name, 1, true},
};

class HostileInput : public ::testing::TestWithParam<HostileCase> {};

TEST_P(HostileInput, LeavesTheProgramAnsweringAndTheTerminalAsItWas) {
  const HostileCase& c = GetParam();
  RunDirectory dir;
  const std::string log = c.files(dir);
  const std::set<std::string> before = directory_entries(dir.path());
  TerminalSession session(options_for(dir, {log}));
  if (c.records == 0) {
    EXPECT_TRUE(ended_with_fatal(session, dir, c.fatal));
    return;
  }
  ASSERT_TRUE(session.pump_until(shows_title_list, 20s)) << shown(session.screen());
  EXPECT_TRUE(rows_in_place(session.screen(), c.records));
  EXPECT_TRUE(answers_keys(session, c.records, c.opens_viewer));
  if (c.check) {
    EXPECT_TRUE(c.check(session));
  }
  EXPECT_TRUE(leaves_with_bye(session, dir));
  EXPECT_EQ(directory_entries(dir.path()), before) << "files made or removed";
}

INSTANTIATE_TEST_SUITE_P(Files, HostileInput, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<HostileCase>& param_info) {
                           return std::string(param_info.param.name);
                         });

// The log is changed by another program while the run has it open. Cut shorter or written
// anew (in place or by another file put under its name), it is read again at the next key,
// which says so and is not carried out; the viewer then reads the record's text where the log
// holds it now. Deleted, the run goes on reading the file it has open.
struct LogChange {
  const char* name;
  std::function<void(const std::string& path, const std::string& bytes)> change;
  bool reread;
  int records;                           // in the list after it; -1: whatever random bytes make
  std::vector<std::string> second_text;  // what the viewer shows of the second record then
};

std::ostream& operator<<(std::ostream& out, const LogChange& c) {
  return out << c.name;
}

const std::vector<std::string> kSecondText = {"two first", "two second"};

std::string changing_log() {
  return LogBuilder()
      .sig("PROGRAM")
      .record(kNarrowHeader, 1, "95/06/01", "12:00:00", "CHG0001", "one", {"one first"})
      .record(kNarrowHeader, 2, "95/06/01", "12:00:00", "CHG0001", "two", kSecondText)
      .record(kNarrowHeader, 3, "95/06/01", "12:00:00", "CHG0001", "three", {"three first"})
      .bytes();
}

const LogChange kChanges[] = {
    {"truncated_to_nothing",
     [](const std::string& path, const std::string&) { std::filesystem::resize_file(path, 0); },
     true,
     1,
     {}},
    {"truncated_in_the_article",
     [](const std::string& path, const std::string& bytes) {
       std::filesystem::resize_file(path, bytes.find("two second") + 3);
     },
     true,
     2,
     {"two first"}},
    {"deleted", [](const std::string& path, const std::string&) { std::filesystem::remove(path); },
     false, 3, kSecondText},
    {"replaced",
     [](const std::string& path, const std::string&) {
       testing::write_file(path + ".new", "new\r\n");
       std::filesystem::rename(path + ".new", path);
     },
     true,
     1,
     {}},
    {"overwritten_with_random_bytes",
     [](const std::string& path, const std::string& bytes) {
       std::mt19937 random(5);
       testing::write_file(path, random_bytes(random, bytes.size() * 2, kLineEnds));
     },
     true,
     -1,
     {}},
};

class LogChangedUnderTheRun : public ::testing::TestWithParam<LogChange> {};

TEST_P(LogChangedUnderTheRun, IsReadAgainOrReadAsItIsAndTheRunGoesOn) {
  const LogChange& c = GetParam();
  RunDirectory dir;
  const std::string bytes = changing_log();
  dir.write("CHANGE.LOG", bytes);
  TerminalSession session(options_for(dir, {"change.log"}));
  ASSERT_TRUE(session.pump_until(shows_title_list)) << shown(session.screen());
  c.change(dir.file("CHANGE.LOG"), bytes);

  const Emulator& s = session.screen();
  session.press(Key::Down);
  if (c.reread) {
    ASSERT_TRUE(session.pump_until([](const Emulator& e) {
      return static_cast<bool>(text_at(e, 24, 0, " CHANGE.LOG が書き換えられたので読み直しました"));
    })) << shown(s);
    EXPECT_EQ(bar_row(s), 1) << "the key was not carried out";
    if (c.records > 0) {
      EXPECT_TRUE(rows_in_place(s, c.records)) << shown(s);
    }
  }
  if (!c.second_text.empty()) {
    if (c.reread) {
      ASSERT_TRUE(press_for(session, Key::Down, [](const Emulator& e) { return bar_row(e) == 2; }));
    }
    ASSERT_EQ(bar_row(s), 2) << shown(s);
    ASSERT_TRUE(press_for(session, Key::Enter, shows_viewer)) << shown(s);
    int row = 2;
    for (const std::string& line : c.second_text) {
      EXPECT_TRUE(text_at(s, row, 0, line));
      EXPECT_TRUE(blank_from(s, row++, static_cast<int>(line.size())));
    }
    for (; row < 24; ++row)
      EXPECT_TRUE(blank_from(s, row)) << "row " << row;
    ASSERT_TRUE(press_for(session, Key::Enter, shows_title_list)) << shown(s);
    ASSERT_TRUE(press_for(session, Key::Up, [](const Emulator& e) { return bar_row(e) == 1; }));
    EXPECT_TRUE(answers_keys(session, c.records, true));
  } else if (c.records == 1) {
    // Nothing left of the records: the list of a log without any.
    EXPECT_TRUE(text_at(s, 1, 0, "@@ 電報 @@ }----- --/--.--h TAVRIN>>")) << shown(s);
  }
  EXPECT_TRUE(leaves_with_bye(session, dir));
}

INSTANTIATE_TEST_SUITE_P(Changes, LogChangedUnderTheRun, ::testing::ValuesIn(kChanges),
                         [](const ::testing::TestParamInfo<LogChange>& param_info) {
                           return std::string(param_info.param.name);
                         });

TEST(HostileName, AMissingLogWithEscapesInItsNameIsNamedInTheMessageAsText) {
  RunDirectory dir;
  TerminalSession session(options_for(dir, {escapes_in_a_missing_name(dir)}));
  session.wait_exit();
  const Emulator& s = session.screen();
  EXPECT_TRUE(text_at(s, 1, 0, "TAVRIN >> LOG-file:")) << shown(s);
  EXPECT_TRUE(narrow_glyph_at(s, 1, 19, U'\u241B'));
  // The reason's line names the file with the same stand-ins: no escape reaches the terminal.
  EXPECT_TRUE(fatal_detail(s).ends_with(": No such file or directory")) << shown(s);
  EXPECT_NE(fatal_detail(s).find("\u241B"), std::string::npos) << shown(s);
  EXPECT_TRUE(ended_with_terminal_back(session, dir, "", 1));
}

// The log's name makes the request files' names, which go to the editor: one that begins
// like an option must still reach it as a file (vi runs "+cmd" as a command, and takes "-"
// for its options).
struct OptionLikeName {
  const char* name;
  const char* log;
  char key;
};

std::ostream& operator<<(std::ostream& out, const OptionLikeName& c) {
  return out << c.name;
}

class OptionLikeLogName : public ::testing::TestWithParam<OptionLikeName> {};

TEST_P(OptionLikeLogName, TheRequestFilesReachTheEditorAsFiles) {
  const OptionLikeName& c = GetParam();
  RunDirectory dir;
  RecordingPrograms programs(dir.path());
  programs.add("scribe");
  dir.write_config({"EDITOR scribe", "L_OPT. +"});
  dir.write(c.log,
            LogBuilder()
                .sig("PROGRAM")
                .record(kNarrowHeader, 1, "95/06/01", "12:00:00", "OPT0001", "title", {"text"})
                .bytes());
  // After "--", a name that begins with '-' is the log's, not an option.
  SessionOptions options = options_for(dir, {"--", c.log});
  options.environment = {programs.path_entry()};
  TerminalSession session(options);
  ASSERT_TRUE(session.pump_until(shows_title_list)) << shown(session.screen());
  ASSERT_TRUE(key_through_child(
      session, static_cast<char32_t>(c.key),
      [&] { return programs.runs("scribe", session.process().pid()).size() == 1; },
      shows_title_list));

  const std::vector<std::string> arguments =
      programs.runs("scribe", session.process().pid()).front();
  for (const std::string& argument : arguments) {
    const bool line_option = argument.size() > 1 && argument[0] == '+' &&
                             argument.find_first_not_of("0123456789", 1) == std::string::npos;
    EXPECT_TRUE(line_option || (argument[0] != '+' && argument[0] != '-'))
        << "the editor takes \"" << argument << "\" for an option";
  }
  const std::string log_name(c.log);
  const std::string scripts = log_name.substr(0, log_name.find('.')) + ".UP";
  EXPECT_TRUE(std::find(arguments.begin(), arguments.end(), "./" + scripts) != arguments.end())
      << "the upload script file is not among the editor's arguments";
  EXPECT_TRUE(dir.exists(scripts));
  EXPECT_FALSE(dir.exists("PWNED")) << "a command in the name ran";
  EXPECT_TRUE(leaves_with_bye(session, dir));
}

INSTANTIATE_TEST_SUITE_P(
    Names, OptionLikeLogName,
    ::testing::Values(OptionLikeName{"plus_command_mail", "+!TOUCH PWNED.LOG", 'M'},
                      OptionLikeName{"plus_command_response", "+!TOUCH PWNED.LOG", 'R'},
                      OptionLikeName{"dash_option_new_topic", "-RM.LOG", 'E'}),
    [](const ::testing::TestParamInfo<OptionLikeName>& param_info) {
      return std::string(param_info.param.name);
    });

}  // namespace
}  // namespace tavrin::e2e
