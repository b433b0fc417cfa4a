/*
 * Checks the order of file names and line options on the editor's command line, for each request
 * that opens an editor. files_of calls the function that pairs files with line numbers for one
 * kind of request, and editor_arguments turns the pairs into arguments by the L_OPT prefix, the
 * order setting and the editor family. The table compares whole argument lists, so a missing,
 * extra or misplaced option fails a case. Two further tests cover names that look like options and
 * line numbers beyond 32 bits.
 */
#include "requests/editor_arguments.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "requests/transfer_requests.hpp"
#include "requests/upload_scripts.hpp"

namespace tavrin {
namespace {

using Arguments = std::vector<std::string>;

enum class Writer { reply, reply_log, message, upload };

// Gives each kind of request the same files and lines in every case. The five line numbers 16, 10,
// 7, 6 and 3 all differ, so an option put beside the wrong file shows in the result. The two
// replies differ only in the flag that asks for the log as companion.
EditorFiles files_of(Writer writer, std::string_view l_opt) {
  switch (writer) {
    case Writer::reply:
      return reply_editor_files(l_opt, false, "BBS.UP", 16, "@TAVRIN@.TMP", "/logs/BBS0315.LOG",
                                10);
    case Writer::reply_log:
      return reply_editor_files(l_opt, true, "BBS.UP", 16, "@TAVRIN@.TMP", "/logs/BBS0315.LOG", 10);
    case Writer::message:
      return message_editor_files(l_opt, "/logs/BBS0315.LOG", 7, "BBS.UP", 6);
    case Writer::upload:
      return upload_editor_files("PROG.UP", "BBS.EX", 3);
  }
  // Each enumerator has returned above; this gives the function a value on the path after the
  // switch.
  return {};
}

// l_opt goes both to files_of and to editor_arguments, because it decides which companion file is
// opened as well as how a line option is spelt.
struct Case {
  const char* name;
  Writer writer;
  const char* l_opt;
  bool old_order;
  EditorFamily family;
  Arguments arguments;
};

// R (with and without RES_OPEN=LOG), E and M, and U, for each kind of editor and for the old
// order, which stays as the old program gave it byte for byte.
TEST(EditorArguments, TheFileToTypeInFirstAndEachLineOptionWhereTheEditorTakesIt) {
  constexpr auto vi = EditorFamily::vi;
  constexpr auto per_file = EditorFamily::per_file;
  constexpr auto unknown = EditorFamily::unknown;
  const Case cases[] = {
      {"old: reply without L_OPT.", Writer::reply, "", true, vi, {"BBS.UP", "@TAVRIN@.TMP"}},
      {"old: RES_OPEN=LOG without L_OPT.",
       Writer::reply_log,
       "",
       true,
       vi,
       {"BBS.UP", "@TAVRIN@.TMP"}},
      {"old: reply", Writer::reply, "+", true, per_file, {"BBS.UP", "+16", "@TAVRIN@.TMP"}},
      {"old: reply beside the log",
       Writer::reply_log,
       "-l",
       true,
       vi,
       {"BBS.UP", "-l16", "/logs/BBS0315.LOG", "-l10"}},
      {"old: message without L_OPT.", Writer::message, "", true, vi, {"BBS.UP"}},
      {"old: message, the log first",
       Writer::message,
       "+",
       true,
       vi,
       {"/logs/BBS0315.LOG", "+7", "BBS.UP", "+6"}},
      {"old: upload without L_OPT.", Writer::upload, "", true, vi, {"PROG.UP", "BBS.EX"}},
      {"old: upload, the option after the list",
       Writer::upload,
       "+",
       true,
       vi,
       {"PROG.UP", "BBS.EX", "+3"}},

      {"Emacs: reply", Writer::reply, "+", false, per_file, {"+16", "BBS.UP", "@TAVRIN@.TMP"}},
      {"Emacs: reply beside the log",
       Writer::reply_log,
       "+",
       false,
       per_file,
       {"+16", "BBS.UP", "+10", "/logs/BBS0315.LOG"}},
      {"Emacs: message",
       Writer::message,
       "+",
       false,
       per_file,
       {"+6", "BBS.UP", "+7", "/logs/BBS0315.LOG"}},
      {"Emacs: upload", Writer::upload, "+", false, per_file, {"PROG.UP", "+3", "BBS.EX"}},
      {"Emacs without L_OPT.: no options",
       Writer::reply_log,
       "",
       false,
       per_file,
       {"BBS.UP", "@TAVRIN@.TMP"}},
      {"Emacs without L_OPT.: message alone", Writer::message, "", false, per_file, {"BBS.UP"}},

      {"vi: reply", Writer::reply, "+", false, vi, {"+16", "BBS.UP", "@TAVRIN@.TMP"}},
      {"vi: reply beside the log, its line left out",
       Writer::reply_log,
       "+",
       false,
       vi,
       {"+16", "BBS.UP", "/logs/BBS0315.LOG"}},
      {"vi: message", Writer::message, "+", false, vi, {"+6", "BBS.UP", "/logs/BBS0315.LOG"}},
      {"vi: upload, no line for the companion",
       Writer::upload,
       "+",
       false,
       vi,
       {"PROG.UP", "BBS.EX"}},
      {"unknown: as vi",
       Writer::reply_log,
       "-l",
       false,
       unknown,
       {"-l16", "BBS.UP", "/logs/BBS0315.LOG"}},
      {"unknown: upload as vi", Writer::upload, "+", false, unknown, {"PROG.UP", "BBS.EX"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(editor_arguments(files_of(c.writer, c.l_opt), c.l_opt, c.old_order, c.family),
              c.arguments);
  }
}

// A leading + or - would be read as an option, and "./" names the same file without it. An
// absolute path begins with '/' and needs no prefix.
TEST(EditorArguments, ANameThatLooksLikeAnOptionGoesAsDotSlash) {
  const EditorFiles files{{"+BBS.UP", 5}, EditorFile{"-x.LOG", 9}};
  EXPECT_EQ(editor_arguments(files, "+", false, EditorFamily::per_file),
            (Arguments{"+5", "./+BBS.UP", "+9", "./-x.LOG"}));
  EXPECT_EQ(editor_arguments(files, "+", true, EditorFamily::vi),
            (Arguments{"./+BBS.UP", "+5", "./-x.LOG", "+9"}));
  EXPECT_EQ(file_argument("/abs/+BBS.UP"), "/abs/+BBS.UP");
}

// A log of billions of lines: the line as it is, beyond 32 bits, never wrapped to a negative.
TEST(EditorArguments, ALineBeyondTwoBillionGoesWhole) {
  // 2147483658 is 2^31 + 10; kept in a signed 32-bit integer it would come out as -2147483638.
  const EditorFiles files = message_editor_files("+", "/logs/BIG.LOG", 2147483658, "BBS.UP", 6);
  EXPECT_EQ(editor_arguments(files, "+", false, EditorFamily::per_file),
            (Arguments{"+6", "BBS.UP", "+2147483658", "/logs/BIG.LOG"}));
}

}  // namespace
}  // namespace tavrin
