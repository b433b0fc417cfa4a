// A log of more than 4 GiB, most of it a hole of zeros: records beyond 2 GiB and beyond 4 GiB
// are found, read back in the viewer, and given to the editor at their own line; and a log of
// more than 2^31 lines, whose record's line the editor is given whole.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>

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

constexpr std::int64_t kGibibyte = std::int64_t{1} << 30;

struct Placed {
  std::int64_t offset;  // where the record's bytes begin; zeros before it
  int num;
  std::string text;
};

const Placed kPlaced[] = {
    {0, 1, "at the start"},
    {2 * kGibibyte + 4093, 2, "beyond two gibibytes"},
    {4 * kGibibyte + 77, 3, "beyond four gibibytes"},
};

// A line break first, so that the record begins a line after the zeros; a SIG header after
// the text, so that the article ends before the next hole.
std::string placed_bytes(const Placed& p) {
  return "\r\n" + LogBuilder()
                      .sig("AT" + std::to_string(p.num))
                      .record(kNarrowHeader, p.num, "95/06/01", "12:00:00", "BIG0001",
                              "title " + std::to_string(p.num), {p.text})
                      .sig("HOLE")
                      .bytes();
}

// The bytes as they are written at the record's offset: the first record begins the file.
std::string written_at(int record) {
  const std::string bytes = placed_bytes(kPlaced[record]);
  return record == 0 ? bytes.substr(2) : bytes;
}

// The line the program counts for a record's data line: every piece of 80 bytes is a line,
// and the zeros before a record end in a piece that its first line break closes.
int data_line_of(int record) {
  std::int64_t lines = 0;
  std::int64_t end_of_last = 0;
  for (int i = 0; i <= record; ++i) {
    if (i > 0) lines += (kPlaced[i].offset - end_of_last) / 80 + 1;
    if (i == record) return static_cast<int>(lines + 3);  // the SIG header, the heading
    lines += 5;  // the SIG header, the heading, the data line, the text, the next SIG header
    end_of_last = kPlaced[i].offset + static_cast<std::int64_t>(written_at(i).size());
  }
  return -1;
}

TEST(HugeLog, RecordsBeyondTwoAndFourGibibytesAreReadBack) {
  RunDirectory dir;
  RecordingPrograms programs(dir.path());
  // A stand-in named nano is given the line option of the log as well as the script's.
  programs.add("nano");
  dir.write_config({"EDITOR nano", "L_OPT. +"});
  const std::string path = dir.file("HUGE.LOG");
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  ASSERT_GE(fd, 0);
  bool placed = true;
  for (const Placed& p : kPlaced) {
    const std::string bytes = written_at(p.num - 1);
    placed = placed && ::pwrite(fd, bytes.data(), bytes.size(), static_cast<off_t>(p.offset)) ==
                           static_cast<ssize_t>(bytes.size());
  }
  ::close(fd);
  if (!placed) GTEST_SKIP() << "the file system holds no sparse file of 4 GiB";

  SessionOptions options = options_for(dir, {"huge.log"});
  options.environment = {programs.path_entry()};
  TerminalSession session(options);
  ASSERT_TRUE(session.pump_until(shows_title_list, 600s)) << shown(session.screen());
  const Emulator& s = session.screen();
  for (int i = 0; i < 3; ++i) {
    const std::string row =
        texts::title_line("AT" + std::to_string(i + 1), std::to_string(i + 1), "95/06/01", "12",
                          "BIG0001", "title " + std::to_string(i + 1));
    EXPECT_TRUE(text_at(s, i + 1, 0, row));
  }

  ASSERT_TRUE(press_for(session, Key::Down, [](const Emulator& e) { return bar_row(e) == 2; }));
  ASSERT_TRUE(press_for(session, Key::Enter, shows_viewer)) << shown(s);
  EXPECT_TRUE(text_at(s, 2, 0, kPlaced[1].text));
  EXPECT_TRUE(blank_from(s, 3));
  EXPECT_TRUE(press_for(session, Key::Right, [](const Emulator& e) {
    return static_cast<bool>(text_at(e, 2, 0, kPlaced[2].text));
  })) << shown(s);
  EXPECT_TRUE(blank_from(s, 3));
  const pid_t pid = session.process().pid();
  ASSERT_TRUE(key_through_child(
      session, U'M', [&] { return programs.runs("nano", pid).size() == 1; }, shows_viewer));
  ASSERT_TRUE(press_for(session, Key::Enter, shows_title_list)) << shown(s);

  const std::vector<std::vector<std::string>> runs = programs.runs("nano", session.process().pid());
  ASSERT_EQ(runs.size(), 1u);
  ASSERT_EQ(runs[0].size(), 4u);
  EXPECT_EQ(runs[0][0], "+6") << "a new mail in an empty upload script file";
  EXPECT_EQ(runs[0][2], "+" + std::to_string(data_line_of(2)));
  EXPECT_TRUE(leaves_with_bye(session, dir));
}

// 2^31 + 10 empty lines, then the record: its data line is beyond what 32 bits count.
TEST(HugeLog, ARecordBeyondTwoBillionLinesIsGivenToTheEditorAtItsLine) {
  RunDirectory dir;
  RecordingPrograms programs(dir.path());
  // A stand-in named nano is given the line option of the log as well as the script's.
  programs.add("nano");
  dir.write_config({"EDITOR nano", "L_OPT. +"});
  const std::int64_t empty_lines = (std::int64_t{1} << 31) + 10;
  const int fd =
      ::open(dir.file("LINES.LOG").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  ASSERT_GE(fd, 0);
  const std::string block(1 << 20, '\n');
  bool written = true;
  for (std::int64_t left = empty_lines; written && left > 0;) {
    const std::size_t n = static_cast<std::size_t>(
        std::min<std::int64_t>(left, static_cast<std::int64_t>(block.size())));
    written = ::write(fd, block.data(), n) == static_cast<ssize_t>(n);
    left -= static_cast<std::int64_t>(n);
  }
  const std::string record =
      LogBuilder()
          .sig("FAR")
          .record(kNarrowHeader, 1, "95/06/01", "12:00:00", "FAR0001", "far down", {"text"})
          .bytes();
  written =
      written && ::write(fd, record.data(), record.size()) == static_cast<ssize_t>(record.size());
  ::close(fd);
  if (!written) {
    std::remove(dir.file("LINES.LOG").c_str());
    GTEST_SKIP() << "no room for a log of 2 GiB";
  }

  SessionOptions options = options_for(dir, {"lines.log"});
  options.environment = {programs.path_entry()};
  TerminalSession session(options);
  ASSERT_TRUE(session.pump_until(shows_title_list, 600s)) << shown(session.screen());
  const pid_t pid = session.process().pid();
  ASSERT_TRUE(key_through_child(
      session, U'M', [&] { return programs.runs("nano", pid).size() == 1; }, shows_title_list));
  const std::vector<std::vector<std::string>> runs = programs.runs("nano", pid);
  ASSERT_EQ(runs.size(), 1u);
  ASSERT_EQ(runs[0].size(), 4u);
  // The script first, then the log at the data line: the SIG header and the heading come
  // before it.
  EXPECT_EQ(runs[0][0], "+6");
  EXPECT_EQ(runs[0][2], "+" + std::to_string(empty_lines + 3));
  EXPECT_TRUE(leaves_with_bye(session, dir));
}

}  // namespace
}  // namespace tavrin::e2e
