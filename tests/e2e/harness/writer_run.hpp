#pragma once

#include <gtest/gtest.h>

#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "harness/emulator.hpp"
#include "harness/program_texts.hpp"
#include "harness/run_directory.hpp"
#include "harness/screen_snapshot.hpp"
#include "harness/stand_ins.hpp"
#include "harness/terminal_session.hpp"

namespace tavrin::e2e {

// The worked example (bbs0315.log with BBS.ID) as the title list shows it, and where its
// records stand in the log.
namespace worked {
inline constexpr int kRecords = 3;
std::string title_row(int record);
// The record's data line in the log, the line the editor is shown it at.
int log_line(int record);
}  // namespace worked

// The stand-in editor's name on PATH and the EDITOR setting that finds it: a name without
// an extension is also tried with ".COM", and names match whatever their case.
inline constexpr std::string_view kEditorStandIn = "note.com";
inline constexpr std::string_view kEditorSetting = "EDITOR NOTE";

// One run of the program on a log in a run directory of its own, with the stand-in editor
// and the stand-in decoder "ish" on its PATH and its clock read in UTC.
class WriterRun {
 public:
  // The worked example is copied in; another log can be written before start().
  WriterRun();

  // Starts the program with the configuration lines (kEditorSetting comes first) and waits for
  // the title list.
  ::testing::AssertionResult start(const std::vector<std::string>& config,
                                   std::string_view log_name = "bbs0315.log");
  // The same with several logs, named in this order; `up` tells the first screen waited for
  // (the title list with its key-help line unless given).
  ::testing::AssertionResult start_logs(const std::vector<std::string>& config,
                                        const std::vector<std::string>& log_names,
                                        const std::function<bool(const Emulator&)>& up = {});

  // Runs key(), waits until the stand-in program has been run `runs` times in all and the
  // screen shows `back` again, quiet; a box asking to take back a script the editor left as
  // it was is answered so that the script stays.
  ::testing::AssertionResult child_and_back(const std::function<void()>& key,
                                            std::string_view program, std::size_t runs,
                                            const std::function<bool(const Emulator&)>& back);
  // A key whose action leaves the screen as it was (D): waits until it is so again, which it
  // is only once the action is done, and tells whether it is.
  ::testing::AssertionResult key_leaving_the_screen(char32_t key);
  // A second run at the same time, in the same directory with the same settings, up to its
  // title list; nothing when it did not get there.
  std::unique_ptr<TerminalSession> another_session();
  // ESC from the title list: the farewell, status 0, the terminal's modes as before the run,
  // the cursor shown and the work files gone.
  ::testing::AssertionResult leave();

  std::string read(std::string_view name) const;
  // The quote file as the program names it to the editor and the decoder: inside the run's
  // own directory, made under $TMPDIR (the run directory, given as a full path).
  std::string quote_argument() const;
  const Emulator& screen() const { return session->screen(); }

  RunDirectory dir;
  StandIns stand_ins{dir};
  // More NAME=value entries for the program's environment, set before start().
  std::vector<std::string> environment;
  std::unique_ptr<TerminalSession> session;
  // When the first run began: no time stamp is older.
  std::time_t started = 0;

 private:
  SessionOptions options_;
};

// ESC in the title list of a session, and how the run ended: the farewell, status 0, the
// terminal's modes as before the run and the cursor shown.
::testing::AssertionResult left_with_farewell(TerminalSession& session);

// Back in the screens: their key-help lines on the bottom row.
bool title_list_back(const Emulator& screen);
bool viewer_back(const Emulator& screen);
bool sig_list_back(const Emulator& screen);

}  // namespace tavrin::e2e
