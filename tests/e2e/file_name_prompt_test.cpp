// The file-name prompt of B and U on the terminal: editing keys over Japanese and half-width
// text, ESC putting back exactly what the box covered with nothing written, RETURN on an
// empty name, and a size change while the box is up.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <variant>

#include "harness/browse_checks.hpp"
#include "harness/prompt_checks.hpp"
#include "harness/run_directory.hpp"
#include "harness/screen_checks.hpp"
#include "harness/screen_snapshot.hpp"
#include "harness/title_list_checks.hpp"
#include "harness/writer_run.hpp"

namespace tavrin::e2e {
namespace {

using Key = Emulator::Key;

// The Delete key, which the emulator's key list lacks.
constexpr std::string_view kDelete = "\x1b[3~";

struct Edit {
  std::variant<char32_t, Key, std::string_view> input;  // typed, pressed, or sent raw
  const char* field;                                    // the text shown afterwards
  int cursor;                                           // the cursor's column afterwards
};

void apply(TerminalSession& session, const Edit& edit) {
  if (const char32_t* c = std::get_if<char32_t>(&edit.input)) {
    session.type(*c);
  } else if (const Key* key = std::get_if<Key>(&edit.input)) {
    session.press(*key);
  } else {
    session.send_raw(std::get<std::string_view>(edit.input));
  }
}

TEST(FileNamePrompt, EditingKeysStepOverADoubleByteCharacterAsOne) {
  WriterRun run;
  ASSERT_TRUE(run.start({}));
  run.session->type(U'B');
  ASSERT_TRUE(prompt_shows(run.screen(), "", 14)) << shown(run.screen());
  const Edit edits[] = {
      {U'A', "A", 15},
      {U'名', "A名", 17},
      {U'B', "A名B", 18},
      {Key::Left, "A名B", 17},
      {Key::Left, "A名B", 15},
      {Key::Left, "A名B", 14},
      {Key::Left, "A名B", 14},  // at the start: nothing
      {Key::Right, "A名B", 15},
      {Key::Right, "A名B", 17},
      {kDelete, "A名", 17},
      {kDelete, "A名", 17},  // at the end: nothing
      {Key::Left, "A名", 15},
      {kDelete, "A", 15},
      {U'ｶ', "Aｶ", 16},  // half-width: one byte, one cell
      {U'漢', "Aｶ漢", 18},
      {Key::Backspace, "Aｶ", 16},
      {Key::Left, "Aｶ", 15},
      {Key::Left, "Aｶ", 14},
      {U'字', "字Aｶ", 16},  // inserted before the rest
      {Key::Backspace, "Aｶ", 14},
      {Key::Backspace, "Aｶ", 14},  // at the start: nothing
      {Key::Right, "Aｶ", 15},
      {U' ', "Aｶ", 15},  // a blank cannot be typed
      {Key::Tab, "Aｶ", 15},
      {Key::Up, "Aｶ", 15},  // no earlier entry
      {Key::Home, "Aｶ", 14},
      {U'Z', "ZAｶ", 15},
  };
  for (const Edit& edit : edits) {
    SCOPED_TRACE(std::string("after which the field shows ") + edit.field);
    apply(*run.session, edit);
    ASSERT_TRUE(prompt_shows(run.screen(), edit.field, edit.cursor)) << shown(run.screen());
  }
  run.session->press(Key::Enter);
  ASSERT_TRUE(run.session->pump_until(title_list_back)) << shown(run.screen());
  EXPECT_EQ(run.read("BBS.EX"), "BM\tABC1234 ZA\xB6\r\n");  // "ZAｶ"
  EXPECT_TRUE(run.leave());
}

// The keys of a shell's line editor, in each form terminals send them.
TEST(FileNamePrompt, ShellEditingKeysAsTerminalsSendThem) {
  WriterRun run;
  ASSERT_TRUE(run.start({}));
  run.session->type(U'B');
  ASSERT_TRUE(prompt_shows(run.screen(), "", 14)) << shown(run.screen());
  type_text(*run.session, "ab名cd");
  const Edit edits[] = {
      {std::string_view("\x01"), "ab名cd", 14},  // Ctrl-A
      {std::string_view("\x05"), "ab名cd", 20},  // Ctrl-E
      {std::string_view("\x02"), "ab名cd", 19},  // Ctrl-B
      {std::string_view("\x02"), "ab名cd", 18},
      {std::string_view("\x02"), "ab名cd", 16},  // over 名 at once
      {std::string_view("\x06"), "ab名cd", 18},  // Ctrl-F
      {Key::Home, "ab名cd", 14},
      {Key::End, "ab名cd", 20},
      {std::string_view("\x1b[1~"), "ab名cd", 14},  // Home and End as tmux sends them
      {std::string_view("\x1b[4~"), "ab名cd", 20},
      {std::string_view("\x1bOH"), "ab名cd", 14},  // and in application mode
      {std::string_view("\x1bOF"), "ab名cd", 20},
      {Key::Left, "ab名cd", 19},
      {std::string_view("\x0b"), "ab名c", 19},  // Ctrl-K
      {Key::Left, "ab名c", 18},
      {Key::Left, "ab名c", 16},
      {std::string_view("\x04"), "abc", 16},  // Ctrl-D takes 名 whole
      {kDelete, "ab", 16},
      {Key::Left, "ab", 15},
      {std::string_view("\x15"), "b", 14},  // Ctrl-U
      {Key::End, "b", 15},
      {U'x', "bx", 16},
      {std::string_view("\x17"), "", 14},  // Ctrl-W: no blank, the whole word
      {U'z', "z", 15},
  };
  for (const Edit& edit : edits) {
    SCOPED_TRACE(std::string("after which the field shows ") + edit.field);
    apply(*run.session, edit);
    ASSERT_TRUE(prompt_shows(run.screen(), edit.field, edit.cursor)) << shown(run.screen());
  }
  run.session->press(Key::Enter);
  ASSERT_TRUE(run.session->pump_until(title_list_back)) << shown(run.screen());
  EXPECT_EQ(run.read("BBS.EX"), "BM\tABC1234 z\r\n");
  EXPECT_TRUE(run.leave());
}

// Up and Down give back what was typed at the same prompt, in this run and the runs before;
// Down past the last entry gives back the text being typed.
TEST(FileNamePrompt, UpAndDownRecallTheEntriesOfThePromptAcrossRuns) {
  WriterRun run;
  ASSERT_TRUE(run.start({}));
  for (const char* name : {"first.lzh", "second.lzh"}) {
    run.session->type(U'B');
    ASSERT_TRUE(prompt_shows(run.screen(), "", 14)) << shown(run.screen());
    type_text(*run.session, name);
    run.session->press(Key::Enter);
    ASSERT_TRUE(run.session->pump_until(title_list_back)) << shown(run.screen());
  }
  run.session->type(U'B');
  type_text(*run.session, "x");
  const Edit edits[] = {
      {Key::Up, "second.lzh", 24},   {Key::Up, "first.lzh", 23},
      {Key::Up, "first.lzh", 23},                           // the earliest
      {Key::Down, "second.lzh", 24}, {Key::Down, "x", 15},  // what was being typed
      {Key::Down, "x", 15},          {Key::Up, "second.lzh", 24},
  };
  for (const Edit& edit : edits) {
    SCOPED_TRACE(std::string("after which the field shows ") + edit.field);
    apply(*run.session, edit);
    ASSERT_TRUE(prompt_shows(run.screen(), edit.field, edit.cursor)) << shown(run.screen());
  }
  run.session->press(Key::Escape);
  ASSERT_TRUE(run.session->pump_until(title_list_back)) << shown(run.screen());
  // Another prompt has its own entries: none yet.
  run.session->type(U'/');
  ASSERT_TRUE(run.session->pump_until([](const Emulator& e) {
    return static_cast<bool>(text_at(e, 11, 12, "   検索する文字を入力してください。"));
  })) << shown(run.screen());
  run.session->press(Key::Up);
  EXPECT_TRUE(text_at(run.screen(), 12, 12, " >" + std::string(51, ' '))) << shown(run.screen());
  run.session->press(Key::Escape);
  // A key between: an Esc right after the one that closed the prompt would be dropped.
  run.session->send_raw("\x0c");
  EXPECT_TRUE(run.leave());

  const std::string history = run.dir.state_directory() + "/tavrin/history";
  EXPECT_EQ(testing::read_file(history).substr(testing::read_file(history).find('\n') + 1),
            "file\tfirst.lzh\nfile\tsecond.lzh\n");
  EXPECT_EQ(std::filesystem::status(history).permissions(),
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

  // The next run has them.
  ASSERT_TRUE(run.start({}));
  run.session->type(U'B');
  ASSERT_TRUE(prompt_shows(run.screen(), "", 14)) << shown(run.screen());
  run.session->press(Key::Up);
  ASSERT_TRUE(prompt_shows(run.screen(), "second.lzh", 24)) << shown(run.screen());
  run.session->press(Key::Enter);
  ASSERT_TRUE(run.session->pump_until(title_list_back)) << shown(run.screen());
  EXPECT_EQ(run.read("BBS.EX"),
            "BM\tABC1234 first.lzh\r\nBM\tABC1234 second.lzh\r\nBM\tABC1234 second.lzh\r\n");
  EXPECT_TRUE(run.leave());
}

// Where the history cannot be written (a file stands where its directory goes), the prompts
// work as ever, and the end of the run says on standard error what was not kept.
TEST(FileNamePrompt, AHistoryThatCannotBeWrittenIsSaidAtTheEnd) {
  WriterRun run;
  std::filesystem::create_directories(run.dir.state_directory());
  run.dir.write("state/tavrin", "a file in the way\n");
  ASSERT_TRUE(run.start({"MARKS=OFF"}));
  run.session->type(U'B');
  type_text(*run.session, "kept.lzh");
  run.session->press(Key::Enter);
  ASSERT_TRUE(run.session->pump_until(title_list_back)) << shown(run.screen());
  run.session->type(U'B');
  run.session->press(Key::Up);  // recalled all the same, from the run's own entries
  ASSERT_TRUE(prompt_shows(run.screen(), "kept.lzh", 22)) << shown(run.screen());
  run.session->press(Key::Escape);
  ASSERT_TRUE(run.session->pump_until(title_list_back)) << shown(run.screen());
  // A key between: an Esc right after the one that closed the prompt would be dropped.
  run.session->send_raw("\x0c");
  EXPECT_TRUE(run.leave());
  // The line wraps on the terminal: the rows one after the other hold it.
  std::string rows;
  for (int row = 0; row < run.screen().rows(); ++row) {
    std::string text = run.screen().row_text(row);
    text.resize(80, ' ');
    rows += text;
  }
  EXPECT_NE(rows.find("state/tavrin/: Not a directory (what was typed at the prompts in this run "
                      "is not kept)"),
            std::string::npos)
      << shown(run.screen());
  EXPECT_EQ(testing::read_file(run.dir.file("state/tavrin")), "a file in the way\n");
}

// The field holds the lead byte; the request line, cut at a character boundary, leaves it out.
TEST(FileNamePrompt, FortyNineBytesFillTheFieldAndALeadByteAloneTakesTheLast) {
  WriterRun run;
  ASSERT_TRUE(run.start({}));
  run.session->type(U'B');
  run.session->send_raw(std::string(48, 'x'));  // as an input method sends a word
  ASSERT_TRUE(prompt_shows(run.screen(), std::string(48, 'x'), 62)) << shown(run.screen());
  run.session->type(U'名');  // only its lead byte finds room
  EXPECT_TRUE(text_at(run.screen(), 12, 14, std::string(48, 'x'))) << shown(run.screen());
  EXPECT_EQ(run.screen().cursor().column, 63);
  run.session->type(U'y');  // refused
  EXPECT_EQ(run.screen().cursor().column, 63);
  run.session->press(Key::Enter);
  ASSERT_TRUE(run.session->pump_until(title_list_back)) << shown(run.screen());
  EXPECT_EQ(run.read("BBS.EX"), "BM\tABC1234 " + std::string(48, 'x') + "\r\n");
  EXPECT_TRUE(run.leave());
}

// What ESC, or a name that begins as the cancel mark does, leaves behind: nothing.
struct Cancel {
  const char* name;
  bool in_sig_list;  // U there, else B in the title list
  const char* typed;
  bool with_return;
};

std::ostream& operator<<(std::ostream& out, const Cancel& c) {
  return out << c.name;
}

class CancelledPrompt : public ::testing::TestWithParam<Cancel> {};

TEST_P(CancelledPrompt, PutsBackEveryCellAndWritesNothing) {
  const Cancel& c = GetParam();
  WriterRun run;
  ASSERT_TRUE(run.start({"L_OPT. +"}));
  run.session->press(Key::Down);
  if (c.in_sig_list) {
    run.session->press(Key::Tab);
    ASSERT_TRUE(sig_list_back(run.screen())) << shown(run.screen());
  }
  const ScreenSnapshot before = snapshot(run.screen());
  run.session->type(c.in_sig_list ? U'U' : U'b');
  ASSERT_TRUE(prompt_shows(run.screen(), "", 14)) << shown(run.screen());
  type_text(*run.session, c.typed);
  run.session->press(c.with_return ? Key::Enter : Key::Escape);
  ASSERT_TRUE(run.session->pump_until(c.in_sig_list ? sig_list_back : title_list_back))
      << shown(run.screen());
  EXPECT_TRUE(same_screen(before, run.screen()));
  EXPECT_FALSE(run.dir.exists("BBS.EX"));
  EXPECT_TRUE(run.stand_ins.runs(kEditorStandIn).empty());
  // The keys of the screen work on.
  run.session->press(Key::Up);
  EXPECT_TRUE(attr_over(run.screen(), 1, 0, 80, attr::kGreenReverse));
  if (c.in_sig_list) run.session->press(Key::Escape);
  EXPECT_TRUE(run.leave());
}

INSTANTIATE_TEST_SUITE_P(Ways, CancelledPrompt,
                         ::testing::Values(Cancel{"esc_at_once_b", false, "", false},
                                           Cancel{"esc_after_typing_b", false, "名前.LZH", false},
                                           Cancel{"esc_after_typing_u", true, "PROG.LZH", false},
                                           Cancel{"the_cancel_mark_typed_b", false, "*ESC*X",
                                                  true}),
                         [](const ::testing::TestParamInfo<Cancel>& param_info) {
                           return std::string(param_info.param.name);
                         });

TEST(FileNamePrompt, ReturnOnAnEmptyNameRequestsTheBinDirectoryItself) {
  WriterRun run;
  ASSERT_TRUE(run.start({"BIN_DIR /srv/files/", "L_OPT. +"}));
  run.session->type(U'B');
  run.session->press(Key::Enter);
  ASSERT_TRUE(run.session->pump_until(title_list_back)) << shown(run.screen());
  EXPECT_EQ(run.read("BBS.EX"), "BM\tABC1234 /srv/files/\r\n");

  run.session->press(Key::Tab);
  const auto upload = [&] {
    run.session->type(U'U');
    run.session->press(Key::Enter);
  };
  ASSERT_TRUE(run.child_and_back(upload, kEditorStandIn, 1, sig_list_back));
  EXPECT_EQ(run.read("BBS.EX"), "BM\tABC1234 /srv/files/\r\nUL\tPROGRAM /srv/files/,\r\n");
  EXPECT_EQ(run.stand_ins.runs(kEditorStandIn)[0].arguments,
            (std::vector<std::string>{"/srv/files/.UP", "BBS.EX"}));
  run.session->press(Key::Escape);
  EXPECT_TRUE(run.leave());
}

TEST(FileNamePrompt, ASizeChangeMovesTheBoxToTheNewMiddleWithTheTextKept) {
  WriterRun run;
  ASSERT_TRUE(run.start({}));
  run.session->press(Key::Down);
  run.session->type(U'B');
  type_text(*run.session, "AB");
  ASSERT_TRUE(prompt_shows(run.screen(), "AB", 16));

  const Emulator& s = run.screen();
  for (int rows : {30, 20}) {
    SCOPED_TRACE(std::to_string(rows) + " rows");
    run.session->resize(rows, 80);
    ASSERT_TRUE(prompt_shows(s, "AB", 16)) << shown(s);
    // The list under it laid out for the new size, with the bar where it was.
    EXPECT_TRUE(text_at(s, rows - 1, 0, texts::kKeyHelp)) << shown(s);
    EXPECT_TRUE(banner_row(s, "BBS0315.LOG"));
    for (int r = 0; r < worked::kRecords; ++r)
      EXPECT_TRUE(text_at(s, r + 1, 0, worked::title_row(r)));
    EXPECT_TRUE(attr_over(s, 2, 0, 80, attr::kMagentaReverse));
    for (int row = 4; row < rows - 1; ++row) {
      if (row < rows / 2 - 1 || row > rows / 2 + 1) {
        EXPECT_TRUE(blank_from(s, row)) << "row " << row;
      }
    }
  }
  run.session->type(U'C');
  ASSERT_TRUE(prompt_shows(s, "ABC", 17)) << shown(s);
  run.session->press(Key::Enter);
  ASSERT_TRUE(run.session->pump_until(title_list_back)) << shown(s);
  EXPECT_EQ(run.read("BBS.EX"), "BM\tXYZ9876 ABC\r\n");
  for (int row = 4; row < 19; ++row)
    EXPECT_TRUE(blank_from(s, row)) << "row " << row;
  EXPECT_TRUE(attr_over(s, 2, 0, 80, attr::kMagentaReverse));
  EXPECT_TRUE(run.leave());
}

}  // namespace
}  // namespace tavrin::e2e
