/*
 * Follows a record out of the program, from the file name offered for it to the bytes that land in
 * a file or on a command's standard input. Names and text start as Shift-JIS and are converted to
 * the locale's codeset, which the tests of the single steps pass in by name. The path tests work
 * on real directories, since the answer depends on what exists there. The save tests look at the
 * disk as well as the result, because a refused or failed save must leave an existing file alone.
 */
#include "requests/save_and_pipe.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "request_fixture.hpp"
#include "requests/quote_file.hpp"
#include "requests/record_text.hpp"

namespace tavrin {
namespace {

namespace fs = std::filesystem;
using testing::file_exists;
using testing::read_file;
using testing::RequestFixture;
using testing::write_file;

const std::string kSeparator = std::string(79, '-');
// The worked example's first record as S writes it in a UTF-8 locale.
const std::string kFirstRecord =
    kSeparator + "\nSIG:[ PROGRAM                  ]   NUM:  123  DATE:95/03/14  TIME:21:05:33\n" +
    "ID:ABC1234   TITLE:Hello world\n" + kSeparator + "\nFirst line of the article.\n";

// Counts hidden entries too, so a temporary file left behind shows whatever its name.
int entries_in(const std::string& dir) {
  int n = 0;
  for ([[maybe_unused]] const fs::directory_entry& e : fs::directory_iterator(dir))
    ++n;
  return n;
}

TEST(SaveName, TheSigAndTheNumberMakeOneFileName) {
  struct Case {
    std::string sig;
    std::string num;
    std::string name;
  };
  // Blanks and signs go, as do dots at the start, and a number without digits goes together with
  // its hyphen: "** MAIL **" and "   45" give MAIL-45.txt. When nothing is left the name is
  // record.txt. One literal is split before "B", which would otherwise be read as a further digit
  // of the \x07 escape.
  const Case cases[] = {
      {"PROGRAM", "  123", "PROGRAM-123.txt"},
      {"** MAIL **", "   45", "MAIL-45.txt"},
      // "@@ 電報 @@", whose number is no number.
      {"@@ \x93\x64\x95\xF1 @@", "-----", "\x93\x64\x95\xF1.txt"},
      {"PC/AT", "12", "PCAT-12.txt"},
      {"..hidden", "7", "hidden-7.txt"},
      {"...", "", "record.txt"},
      {"", "", "record.txt"},
      {"A\x1b[2J\x07"
       "B",
       "1\n2", "A2JB-12.txt"},
      // ｹﾞｰﾑ in half-width katakana; a lead byte the SIG name's cut left alone goes.
      {"\xB9\xDE\xB0\xD1", "3", "\xB9\xDE\xB0\xD1-3.txt"},
      {"SJIS\x81", "5", "SJIS-5.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Only these two fields are filled in, as the name depends on nothing else in the record.
    ArticleRecord record;
    record.sig = c.sig;
    record.num = c.num;
    EXPECT_EQ(save_name(record), c.name);
  }
}

TEST(TextInCodeset, TabsAsTheViewerSetsThemAndControlBytesAsItsStandIns) {
  struct Case {
    const char* name;
    std::string sjis;
    std::uint8_t tab;
    const char* codeset;
    std::string out;
  };
  // A TAB becomes blanks up to the next multiple of the width: after "a", in column 1, that is
  // three blanks for 4 and seven for 8. A newline stays a newline, while a CR becomes a visible
  // sign like other control bytes.
  const Case cases[] = {
      {"a TAB to the next stop of 4", "a\tb", 4, "UTF-8", "a   b"},
      {"of 8", "a\tb", 8, "UTF-8", "a       b"},
      {"a width of 0 moves no column", "a\tb", 0, "UTF-8", "ab"},
      // 漢 takes two columns before the TAB; the count starts again on every line.
      {"double-byte characters count two", "\x8A\xBF\tx\n\ty", 4, "UTF-8", "漢  x\n    y"},
      {"control bytes", "\x1b[31m\r\x7f", 4, "UTF-8", "␛[31m␍␡"},
      {"the old machine's line drawing", "\x86\xA3\x86\xA5", 4, "UTF-8", "─│"},
      {"a double-byte code of no character", "\x85\x40", 4, "UTF-8", "〓"},
      {"the IBM extensions", "\xFA\x40\xFA\x58\xFA\x5C", 4, "UTF-8", "ⅰ㈱纊"},
      {"in EUC-JP", "\xFA\x40\xFA\x5C", 4, "EUC-JP", "\x8F\xF3\xF3\x8F\xD4\xE3"},
      {"EUC-JP", "\x8A\xBF\t!", 4, "EUC-JP", "\xB4\xC1  !"},
      {"Shift-JIS keeps its bytes", "\x8A\xBF\x82\xA0", 4, "SHIFT_JIS", "\x8A\xBF\x82\xA0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(text_in_codeset(c.sjis, c.tab, c.codeset), c.out);
  }
}

TEST(TypedPath, TheLocalesNameAndTheHomeDirectory) {
  const char* old = std::getenv("HOME");
  // Copied at once, since the pointer from getenv may no longer be good after setenv.
  const std::string saved = old ? old : "";
  ::setenv("HOME", "/home/taro", 1);
  EXPECT_EQ(typed_path("~/bbs/a.txt", "UTF-8"), "/home/taro/bbs/a.txt");
  EXPECT_EQ(typed_path("~", "UTF-8"), "/home/taro");
  // "~" stands for the home directory only when it is the whole text or is followed by "/". With a
  // name after it, or further on in the text, it is left as typed.
  EXPECT_EQ(typed_path("~taro/a", "UTF-8"), "~taro/a");
  EXPECT_EQ(typed_path("a~/b", "UTF-8"), "a~/b");
  // 記事.txt typed, in the locale's codeset.
  EXPECT_EQ(typed_path("\x8BL\x8E\x96.txt", "UTF-8"), "記事.txt");
  EXPECT_EQ(typed_path("\x8BL\x8E\x96.txt", "EUC-JP"), "\xB5\xAD\xBB\xF6.txt");
  ::setenv("HOME", saved.c_str(), 1);
}

// A directory typed takes the name offered; anything else is the file itself.
TEST(SaveTarget, ADirectoryTypedTakesTheNameOffered) {
  testing::TempDir dir;
  fs::create_directory(dir.file("saved"));
  // A relative link is resolved from the directory it lies in, so "saved" is found wherever the
  // temporary directory is.
  fs::create_symlink("saved", dir.file("to-saved"));
  const std::string offered = "PROGRAM-123.txt";
  struct Case {
    std::string typed;
    std::string path;
    std::string shown;
  };
  // The slash at the end is enough to make "nowhere/" a directory, though it does not exist.
  // Without a slash the directory, or the link to one, has to be there.
  const Case cases[] = {
      {dir.file("saved"), dir.file("saved/PROGRAM-123.txt"), dir.file("saved/PROGRAM-123.txt")},
      {dir.file("saved/"), dir.file("saved/PROGRAM-123.txt"), dir.file("saved/PROGRAM-123.txt")},
      {dir.file("to-saved"), dir.file("to-saved/PROGRAM-123.txt"),
       dir.file("to-saved/PROGRAM-123.txt")},
      {dir.file("saved/a.txt"), dir.file("saved/a.txt"), dir.file("saved/a.txt")},
      // A directory not there: the failure says so when the file is made in it.
      {dir.file("nowhere/"), dir.file("nowhere/PROGRAM-123.txt"),
       dir.file("nowhere/PROGRAM-123.txt")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    const SaveTarget target = save_target(c.typed, offered, "UTF-8");
    EXPECT_EQ(target.path, c.path);
    EXPECT_EQ(target.shown, c.shown);
  }
  // The name offered in the locale's codeset, shown as it was offered.
  const SaveTarget japanese = save_target(dir.file("saved"), "\x8BL\x8E\x96.txt", "EUC-JP");
  // The two forms part here: path holds the EUC-JP bytes for the file system, while shown keeps
  // the Shift-JIS that was offered.
  EXPECT_EQ(japanese.path, dir.file("saved/\xB5\xAD\xBB\xF6.txt"));
  EXPECT_EQ(japanese.shown, dir.file("saved/\x8BL\x8E\x96.txt"));
}

// Tab: the rest of the one name that goes on from what was typed, or what all such names
// share, a directory's with "/"; and the names themselves.
TEST(CompleteFileName, TheRestOfTheNamesThatGoOnFromTheText) {
  testing::TempDir dir;
  for (const char* name :
       {"notes-2027.txt", "notes-2028.txt", "mail.txt", ".hidden.txt", "記事.txt", "記録.txt"})
    write_file(dir.file(name), "");
  fs::create_directory(dir.file("saved"));
  write_file(dir.file("saved/old.txt"), "");
  const std::string d = dir.prefix();
  const std::string kiji = "\x8BL\x8E\x96.txt";  // 記事.txt
  const std::string kiroku = "\x8BL\x98^.txt";   // 記録.txt
  struct Case {
    std::string before;  // Shift-JIS
    // What to add behind the typed text. "no" fits notes-2027.txt and notes-2028.txt, which first
    // differ in the last digit of the year, so "tes-202" is added.
    std::string rest;
    // Compared in order. A directory is read in no fixed order, so the names have to come back
    // sorted.
    std::vector<std::string> names;
  };
  const Case cases[] = {
      {d + "no", "tes-202", {"notes-2027.txt", "notes-2028.txt"}},
      {d + "notes-202", "", {"notes-2027.txt", "notes-2028.txt"}},  // nothing more shared
      {d + "m", "ail.txt", {"mail.txt"}},
      {d + "sa", "ved/", {"saved/"}},
      {d + "saved/", "old.txt", {"old.txt"}},
      {d + "x", "", {}},
      {d + ".h", "idden.txt", {".hidden.txt"}},  // hidden names only when asked for
      {d + "\x8BL", "", {kiji, kiroku}},         // "記": no whole character more is shared
      {d + "\x8BL\x8E\x96", ".txt", {kiji}},
      {d + "nowhere/a", "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.before);
    const Completion found = complete_file_name(c.before, "UTF-8");
    EXPECT_EQ(found.rest, c.rest);
    EXPECT_EQ(found.names, c.names);
  }
  // The directory also holds names in UTF-8 bytes. In an EUC-JP locale these must not keep the
  // plain mail.txt from being found.
  EXPECT_EQ(complete_file_name(d + "ma", "EUC-JP").rest, "il.txt");
}

TEST(SaveRecord, TheHeaderAndTextInTheLocalesCodesetOrAsTheLogHoldsThem) {
  RequestFixture f;
  const std::string text = f.dir.file("PROGRAM-123.txt");
  // Existing::keep refuses a file that is already there; this one is new, so it gets written.
  SavedRecord saved = save_record(f.setup(), *f.log, f.record(0), text, Existing::keep);
  ASSERT_EQ(saved.result, WholeWrite::written) << saved.failure.text();
  EXPECT_EQ(read_file(text), kFirstRecord);

  // Shift-JIS with CR LF, byte for byte the quote file's form, whatever the case of .sjis.
  write_quote_file(*f.log, f.record(0), *f.work);
  // The ending alone selects this form; the codeset of the locale plays no part in it.
  for (const char* name : {"a.sjis", "b.SJIS"}) {
    saved = save_record(f.setup(), *f.log, f.record(0), f.dir.file(name), Existing::keep);
    ASSERT_EQ(saved.result, WholeWrite::written) << saved.failure.text();
    EXPECT_EQ(read_file(f.dir.file(name)), read_file(f.quote_file())) << name;
  }

  // A telegram has its header alone.
  ArticleRecord telegram = f.record(0);
  telegram.sig = std::string(kTelegramMarker);
  saved = save_record(f.setup(), *f.log, telegram, f.dir.file("t.txt"), Existing::keep);
  ASSERT_EQ(saved.result, WholeWrite::written);
  // The marker is 10 columns wide, and 14 blanks fill the field up to 24. Each double-byte
  // character counts two.
  EXPECT_EQ(read_file(f.dir.file("t.txt")),
            kSeparator + "\nSIG:[ @@ 電報 @@" + std::string(14, ' ') +
                " ]   NUM:  123  DATE:95/03/14  TIME:21:05:33\nID:ABC1234   TITLE:Hello world\n" +
                kSeparator + "\n");
}

TEST(SaveRecord, AFileThatIsThereStaysUnlessItMayBeReplaced) {
  RequestFixture f;
  const std::string path = f.dir.file("kept.txt");
  write_file(path, "the user's own notes\n");
  // Mode 0640 is set on purpose, so that the last check can tell whether the replaced file kept
  // its permissions.
  fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  const SavedRecord kept = save_record(f.setup(), *f.log, f.record(0), path, Existing::keep);
  // A refusal has a result of its own, apart from a failure, so that a caller can ask before
  // trying again with Existing::replace.
  EXPECT_EQ(kept.result, WholeWrite::existed);
  EXPECT_EQ(read_file(path), "the user's own notes\n");

  const SavedRecord replaced = save_record(f.setup(), *f.log, f.record(0), path, Existing::replace);
  EXPECT_EQ(replaced.result, WholeWrite::written);
  EXPECT_EQ(read_file(path), kFirstRecord);
  EXPECT_EQ(fs::status(path).permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST(SaveRecord, AFailedWriteLeavesTheFileAsItWasAndSaysWhy) {
  RequestFixture f;
  SavedRecord saved =
      save_record(f.setup(), *f.log, f.record(0), f.dir.file("nowhere/a.txt"), Existing::keep);
  EXPECT_EQ(saved.result, WholeWrite::failed);
  EXPECT_EQ(saved.failure.error, ENOENT);

  // Cut short by the file-size limit: the file there before is whole, nothing left beside it.
  const std::string path = f.dir.file("old.txt");
  write_file(path, "old\n");
  // Counted after old.txt is written, so that any difference later comes from the save.
  const int before = entries_in(f.dir.path());
  // 64 bytes is less than the first rule of 79 dashes, so the write breaks off within the first
  // line. The function can hand back only a number, so 0 stands for the failure expected, EFBIG,
  // and 1 for anything else.
  const int status = testing::with_file_size_limit(64, [&] {
    const SavedRecord cut = save_record(f.setup(), *f.log, f.record(0), path, Existing::replace);
    return cut.result == WholeWrite::failed && cut.failure.error == EFBIG ? 0 : 1;
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(read_file(path), "old\n");
  EXPECT_EQ(entries_in(f.dir.path()), before) << "a temporary file left behind";
}

TEST(PipeRecord, TheCommandReadsTheRecordOnItsStandardInput) {
  RequestFixture f;
  const std::string out = f.dir.file("out");
  // The output is read right after the call, so pipe_record has to wait for the command to end.
  // The exit status of 3 is there to show that it does not count as a failure to start.
  const ChildRun run = pipe_record(f.setup(), *f.log, f.record(0), "cat >" + out + "; exit 3");
  EXPECT_EQ(read_file(out), kFirstRecord);
  EXPECT_EQ(start_error(run.outcome), 0) << "a command that fails has run all the same";
  // The screen goes to the command once and comes back once, as it does for an editor.
  EXPECT_EQ(f.console.hand_overs().size(), 1u);
  EXPECT_EQ(f.console.take_backs(), 1);

  const ChildRun missing = pipe_record(f.setup(), *f.log, f.record(1), "no-such-command -x");
  EXPECT_EQ(start_error(missing.outcome), ENOENT);
  // Only the first word of the command line is reported, without its "-x".
  EXPECT_EQ(missing.program, "no-such-command");
}

}  // namespace
}  // namespace tavrin
