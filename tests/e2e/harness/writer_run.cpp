#include "harness/writer_run.hpp"

#include <filesystem>

#include "harness/browse_checks.hpp"
#include "harness/hostile_checks.hpp"
#include "harness/request_checks.hpp"
#include "harness/screen_checks.hpp"
#include "harness/title_list_checks.hpp"

namespace tavrin::e2e {

namespace worked {

std::string title_row(int record) {
  switch (record) {
    case 0:
      return texts::title_line("PROGRAM", "  123", "95/03/14", "21", "TARO", "Hello world");
    case 1:
      return texts::title_line("** MAIL **", "   45", "95/03/15", "08", "XYZ9876", "Meeting");
    default:
      return texts::title_line("PROGRAM", "  124", "95/03/16", "12", "TARO", "Second topic");
  }
}

int log_line(int record) {
  const int lines[kRecords] = {4, 7, 10};
  return lines[record];
}

}  // namespace worked

WriterRun::WriterRun() {
  dir.copy_fixture("bbs0315.log");
  dir.copy_fixture("BBS.ID");
  stand_ins.add(kEditorStandIn);
  stand_ins.add("ish");
}

::testing::AssertionResult WriterRun::start(const std::vector<std::string>& config,
                                            std::string_view log_name) {
  return start_logs(config, {std::string(log_name)});
}

::testing::AssertionResult WriterRun::start_logs(const std::vector<std::string>& config,
                                                 const std::vector<std::string>& log_names,
                                                 const std::function<bool(const Emulator&)>& up) {
  std::vector<std::string> lines{std::string(kEditorSetting)};
  lines.insert(lines.end(), config.begin(), config.end());
  dir.write_config(lines);
  options_ = options_for(dir, log_names);
  // This assignment replaces any environment that options_for() set; the caller's own entries
  // follow these two.
  options_.environment = {stand_ins.path_entry(), std::string(kUtcClock)};
  options_.environment.insert(options_.environment.end(), environment.begin(), environment.end());
  // Taken before the session is created and kept when the same object starts again, so it stays at
  // or before the first launch.
  if (started == 0) started = std::time(nullptr);
  session = std::make_unique<TerminalSession>(options_);
  if (!session->pump_until(up ? up : title_list_back)) {
    return ::testing::AssertionFailure() << "no title list\n" << shown(session->screen());
  }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult WriterRun::child_and_back(
    const std::function<void()>& key, std::string_view program, std::size_t runs,
    const std::function<bool(const Emulator&)>& back) {
  key();
  // The run is awaited before the screen because `back` may still match the old screen until the
  // program starts. The count is cumulative: a second editor call on the same object passes 2.
  if (!stand_ins.wait_runs(program, runs)) {
    return ::testing::AssertionFailure() << program << " was run " << stand_ins.runs(program).size()
                                         << " times, not " << runs << "\n"
                                         << shown(session->screen());
  }
  if (!answered_take_back(*session, back)) {
    return ::testing::AssertionFailure() << "the screen did not come back\n"
                                         << shown(session->screen());
  }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult WriterRun::key_leaving_the_screen(char32_t key) {
  const ScreenSnapshot before = snapshot(session->screen());
  session->type(key);
  // The outcome of the wait is dropped, since the comparison below is made afresh and decides the
  // result.
  session->pump_until([&](const Emulator& s) { return static_cast<bool>(same_screen(before, s)); });
  return same_screen(before, session->screen());
}

std::unique_ptr<TerminalSession> WriterRun::another_session() {
  auto other = std::make_unique<TerminalSession>(options_);
  // Returning null also destroys the session that did not reach its list.
  if (!other->pump_until(title_list_back)) return nullptr;
  return other;
}

::testing::AssertionResult left_with_farewell(TerminalSession& session) {
  session.press(Emulator::Key::Escape);
  // The exit comes first, so that the farewell, the cursor and the modes are judged as the program
  // finally left them.
  const ExitStatus status = session.wait_exit();
  if (!status.exited || status.code != 0) {
    return ::testing::AssertionFailure()
           << "ended with status " << status.code << ", signal " << status.signal << "\n"
           << shown(session.screen());
  }
  if (!text_at(session.screen(), 1, 2, texts::kFarewell)) {
    return ::testing::AssertionFailure() << "no farewell\n" << shown(session.screen());
  }
  if (!session.screen().cursor_visible()) {
    return ::testing::AssertionFailure() << "the cursor stays hidden";
  }
  return modes_equal(session.modes_before(), session.modes_now());
}

::testing::AssertionResult WriterRun::leave() {
  if (auto result = left_with_farewell(*session); !result) return result;
  // Looked at only once the program has ended, as a running one may still need its work files.
  if (dir.work_directory_left()) return ::testing::AssertionFailure() << "work files left";
  return ::testing::AssertionSuccess();
}

std::string WriterRun::read(std::string_view name) const {
  // A missing file yields a marker text, which tells it apart from an empty one when contents are
  // compared.
  return dir.exists(name) ? testing::read_file(dir.file(name)) : std::string("(no file)");
}

std::string WriterRun::quote_argument() const {
  return dir.work_file("@TAVRIN@.TMP");
}

bool title_list_back(const Emulator& screen) {
  return shows_title_list(screen);
}
bool viewer_back(const Emulator& screen) {
  return shows_viewer(screen);
}
bool sig_list_back(const Emulator& screen) {
  return shows_sig_list(screen);
}

}  // namespace tavrin::e2e
