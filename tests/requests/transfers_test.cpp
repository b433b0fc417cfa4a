/*
 * Exercises the three requests that add a line to the transfer list: upload, mail with a file, and
 * download. A test sets up a RequestFixture, makes the request through f.setup(), then reads back
 * the list file and what the fixture's console and editor recorded. An upload goes on to the
 * editor, with the companion file's path first and the list after it; the other two run no editor,
 * and a download shows a notice instead. The last test holds all failures to one rule: a
 * FatalError with kFatalFileNotOpened, and what was there before left as it was.
 */
#include "requests/transfers.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/fatal_error.hpp"
#include "request_fixture.hpp"
#include "support/screen_support.hpp"

namespace tavrin {
namespace {

using testing::file_exists;
using testing::read_file;
using testing::RequestFixture;
using testing::write_file;
using Arguments = std::vector<std::string>;

TEST(RequestUpload, TheLineTheCompanionFileAndTheEditor) {
  struct Case {
    const char* name;
    std::string bin_dir;
    std::string typed;
    std::string line;
    std::string companion;
  };
  const Case cases[] = {
      {"a bare name after BIN_DIR", "/home/u/bin/", "PROG.LZH",
       "UL\tPROGRAM /home/u/bin/PROG.LZH,\r\n", "/home/u/bin/PROG.UP"},
      {"a long name stays whole", "/home/u/bin/", "LONGNAME9.LZH",
       "UL\tPROGRAM /home/u/bin/LONGNAME9.LZH,\r\n", "/home/u/bin/LONGNAME9.UP"},
      {"a name with a directory as typed", "/home/u/bin/", "A:\\DATA\\PROG.LZH",
       "UL\tPROGRAM A:\\DATA\\PROG.LZH,\r\n", "A:\\DATA\\PROG.UP"},
      {"a dot in BIN_DIR is no extension", "/home/u.v/", "PROG.LZH",
       "UL\tPROGRAM /home/u.v/PROG.LZH,\r\n", "/home/u.v/PROG.UP"},
      {"RETURN on an empty prompt: BIN_DIR alone", "/home/u/bin/", "",
       "UL\tPROGRAM /home/u/bin/,\r\n", "/home/u/bin/.UP"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RequestFixture f;
    f.config.bin_dir = c.bin_dir;
    // A line option is configured, yet the expected arguments hold the two file names alone; the
    // next test has the setup in which a line number is passed.
    f.config.l_opt = "+";
    request_upload(f.setup(), "PROGRAM", c.typed);
    // The list keeps CR LF line ends, though the functions that build a request line end it with a
    // bare LF.
    EXPECT_EQ(read_file(f.transfer_list()), c.line);
    EXPECT_EQ(f.editor_runs(), (std::vector<Arguments>{{c.companion, f.transfer_list()}}));
    // The line has to be in the list before the editor starts, or the user would edit a list
    // without the new request.
    EXPECT_EQ(f.seen_by_editor(f.transfer_list()), c.line);
    EXPECT_EQ(f.console.hand_overs().size(), 1u);
    // Only the path is handed on: creating an empty companion here would leave a stray file when
    // the user writes nothing.
    EXPECT_FALSE(file_exists(c.companion)) << "the companion file is the editor's";
  }
}

TEST(RequestUpload, TheEditorShowsTheNewLine) {
  // An editor that takes a line option for the file after it is told the new request's line.
  RequestFixture f;
  f.config.l_opt = "-l";
  f.name_editor("nano");
  write_file(f.transfer_list(), "DL\tPROGRAM   123,GAME.LZH\r\nBM\tX Y\r\n\x1A");
  request_upload(f.setup(), "GAMES", "PROG.LZH");
  EXPECT_EQ(read_file(f.transfer_list()),
            "DL\tPROGRAM   123,GAME.LZH\r\nBM\tX Y\r\nUL\tGAMES PROG.LZH,\r\n");
  EXPECT_EQ(f.editor_runs(), (std::vector<Arguments>{{"PROG.UP", "-l3", f.transfer_list()}}));

  RequestFixture plain;
  request_upload(plain.setup(), "GAMES", "PROG.LZH");
  EXPECT_EQ(plain.editor_runs(), (std::vector<Arguments>{{"PROG.UP", plain.transfer_list()}}));
}

TEST(RequestBmail, TheLineAndNoEditor) {
  RequestFixture f;
  f.config.bin_dir = "/home/u/bin/";
  // Two requests in a row show that the second is appended, and that a bare name gets BIN_DIR
  // while one with a directory stays as typed. Unlike a UL line, a BM line ends without a comma.
  request_bmail(f.setup(), "XYZ9876", "PROG.LZH");
  request_bmail(f.setup(), "XYZ9876", "A:\\DATA\\PROG.LZH");
  EXPECT_EQ(read_file(f.transfer_list()),
            "BM\tXYZ9876 /home/u/bin/PROG.LZH\r\nBM\tXYZ9876 A:\\DATA\\PROG.LZH\r\n");
  EXPECT_TRUE(f.editor_runs().empty());
  EXPECT_TRUE(f.console.hand_overs().empty());
}

TEST(RequestDownload, TheLineUnderANoticeAndTheScreenAsItWas) {
  // The notice is centred by the row count, so two heights are tried: its top row is 25 / 2 - 1 =
  // 11 or 20 / 2 - 1 = 9.
  for (int rows : {25, 20}) {
    SCOPED_TRACE(rows);
    RequestFixture f;
    f.screen = TextScreen(rows);
    // The pattern makes a misplaced restore visible: 80 columns are no multiple of 26 or 7, so
    // neighbouring rows differ. The attributes run from 0x21 to 0xE1 in steps of 0x20 and never
    // equal the notice's 0xC5.
    for (int i = 0; i < f.screen.cell_count(); ++i) {
      f.screen.codes[static_cast<std::size_t>(i)] = static_cast<std::uint16_t>('a' + i % 26);
      f.screen.attrs[static_cast<std::size_t>(i)] = static_cast<TextAttr>(0x21 + 0x20 * (i % 7));
    }
    // The current attribute and the cursor position are state of the screen too, and must survive
    // the notice like the cells.
    f.screen.attr = 0x89;
    locate(f.screen, 7, 3);
    const TextScreen before = f.screen;
    f.index->records[0].title = "GAME.LZH  \x90V\x8D\xEC";  // 新作
    for (int record : {0, 2})
      request_download(f.setup(), f.record(record));

    EXPECT_EQ(read_file(f.transfer_list()),
              "DL\tPROGRAM   123,GAME.LZH\r\nDL\tPROGRAM   124,Second.lzh\r\n");
    EXPECT_EQ(f.screen.codes, before.codes);
    EXPECT_EQ(f.screen.attrs, before.attrs);
    EXPECT_EQ(f.screen.attr, 0x89);
    EXPECT_EQ(f.screen.position, before.position);
    EXPECT_TRUE(f.editor_runs().empty());

    ASSERT_EQ(f.console.frame_history().size(), 2u) << "the notice is shown while it writes";
    // Each notice stands, shown, for half a second with the writing, keys meanwhile left to
    // the flush.
    ASSERT_EQ(f.console.pauses().size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
      EXPECT_GE(f.console.pauses()[i].duration.count(), 0) << i;
      EXPECT_LE(f.console.pauses()[i].duration.count(), 500) << i;
      // The pause for request i begins after frame i + 1, so the notice is already visible when
      // the wait starts.
      EXPECT_EQ(f.console.pauses()[i].after_frames, static_cast<int>(i) + 1);
    }
    // The notice names the file written: 31 cells from column 30.
    const TextScreen& notice = f.console.frame_history()[0];
    const int top = rows / 2 - 1;
    const std::string frame = " =-=-=-=-=-=-=-=-=-=-=-=-=-=-= ";
    EXPECT_EQ(testing::screen_sjis(notice, 30, top, 31), frame);
    EXPECT_EQ(testing::cp932_to_utf8(testing::screen_sjis(notice, 30, top + 1, 31)),
              " ☆ BBS.EX に書き出しました ☆ ");
    EXPECT_EQ(testing::screen_sjis(notice, 30, top + 2, 31), frame);
    for (int y = top; y < top + 3; ++y) {
      // Columns 29 and 61 are the cells just outside the notice; they must keep their old
      // attributes.
      for (int x = 29; x <= 61; ++x) {
        const std::size_t cell = static_cast<std::size_t>(80 * y + x);
        EXPECT_EQ(notice.attrs[cell], x >= 30 && x <= 60 ? 0xC5 : before.attrs[cell]) << x;
      }
    }
    EXPECT_EQ(notice.codes[static_cast<std::size_t>(80 * (top - 1) + 30)],
              before.codes[static_cast<std::size_t>(80 * (top - 1) + 30)]);
  }
}

TEST(RequestDownload, AnUnwritableListEndsTheRunAsItWas) {
  {
    RequestFixture f;
    // On Linux /dev/full opens normally but refuses writes for lack of space, so this reaches the
    // failure after a successful open. The link must still be there afterwards, neither removed
    // nor replaced by a file.
    std::filesystem::create_symlink("/dev/full", f.transfer_list());
    try {
      request_download(f.setup(), f.record(0));
      FAIL() << "no fatal error";
    } catch (const FatalError& error) {
      EXPECT_EQ(error.code, kFatalFileNotOpened);
    }
    EXPECT_EQ(std::filesystem::read_symlink(f.transfer_list()), "/dev/full");
  }
  {
    RequestFixture f;
    const std::string before = "DL\tPROGRAM   123,GAME.LZH\r\n\x1A";
    write_file(f.transfer_list(), before);
    const WriterSetup setup = f.setup();
    // The list is 28 bytes with its Ctrl-Z, and the limit is 31. A new line starting at offset 27
    // gets at most four bytes in before the write fails, so the partial line must be cut off and
    // the Ctrl-Z put back.
    const int status = testing::with_file_size_limit(before.size() + 3, [&] {
      try {
        request_download(setup, f.record(0));
      } catch (const FatalError& error) {
        return error.code;
      }
      return 0;
    });
    EXPECT_EQ(status, kFatalFileNotOpened);
    EXPECT_EQ(read_file(f.transfer_list()), before);
  }
  {
    RequestFixture f;
    // The list's directory does not exist, so here the open itself fails, with the same code as a
    // failed write.
    f.config.ex_dir = f.dir.file("missing") + "/";
    try {
      request_bmail(f.setup(), "XYZ9876", "PROG.LZH");
      FAIL() << "no fatal error";
    } catch (const FatalError& error) {
      EXPECT_EQ(error.code, kFatalFileNotOpened);
    }
  }
}

}  // namespace
}  // namespace tavrin
