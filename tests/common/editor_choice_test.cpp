/*
 * Checks how an editor command is classified, split into words and chosen. Tables of command
 * strings go through editor_family, needs_shell and first_word. The last test drives choose_editor
 * through two callbacks, one that looks up a variable and one that tells whether a program can be
 * found. Both callbacks read local variables of the test, so the real environment and the
 * installed programs play no part.
 */
#include "common/editor_choice.hpp"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace tavrin {
namespace {

// The whole base name has to match, not its beginning: "vimdiff" is unknown although "vim" starts
// it, while "vim.basic" matches. A quoted path keeps its blank, so "'/opt/my editors/nano' -w"
// still ends in nano.
TEST(EditorFamily, ToldFromTheProgramsBaseNameWhateverItsCaseAndExtension) {
  struct Case {
    const char* command;
    EditorFamily family;
  };
  const Case cases[] = {
      {"vi", EditorFamily::vi},
      {"VIM.EXE", EditorFamily::vi},
      {"/usr/bin/nvim", EditorFamily::vi},
      {"view", EditorFamily::vi},
      {"gvim -f", EditorFamily::vi},
      {"vim.basic", EditorFamily::vi},
      {"vim -u ~/.vimrc.bbs", EditorFamily::vi},
      {"emacs", EditorFamily::per_file},
      {"emacs -nw", EditorFamily::per_file},
      {"emacs-nox", EditorFamily::per_file},
      {"emacsclient -t", EditorFamily::per_file},
      {"Nano.Com", EditorFamily::per_file},
      {"'/opt/my editors/nano' -w", EditorFamily::per_file},
      {"\"/opt/my editors/vim\"", EditorFamily::vi},
      {"VZ.COM", EditorFamily::unknown},
      {"sensible-editor", EditorFamily::unknown},
      {"vimdiff", EditorFamily::unknown},
      {"", EditorFamily::unknown},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    EXPECT_EQ(editor_family(c.command), c.family);
  }
}

TEST(EditorCommand, ABlankOrAShellCharacterMakesACommandLine) {
  for (const char* bare : {"vi", "VZ.COM", "/usr/bin/vim", "vim.basic", "my-editor_2"}) {
    EXPECT_FALSE(needs_shell(bare)) << bare;
  }
  for (const char* line : {"emacs -nw", "vim\t-n", "'/opt/x y/vim'", "\"a b\"", "~/bin/ed",
                           "$HOME/ed", "ed;true", "ed|x", "a\\b", "ed*", "ed&"}) {
    EXPECT_TRUE(needs_shell(line)) << line;
  }
  // The second byte of a Shift-JIS character ("表" is 0x95 0x5C) is no backslash.
  EXPECT_FALSE(needs_shell("\x95\x5C"));
}

TEST(EditorCommand, TheFirstWordAsTheShellReadsIt) {
  EXPECT_EQ(first_word("  emacs -nw"), "emacs");
  EXPECT_EQ(first_word("'/opt/my editors/vim' -u x"), "/opt/my editors/vim");
  // The function receives "/opt/a \"b\""/vi x: an escaped quote inside the quotes stands for
  // itself, and text right after the closing quote still belongs to the same word.
  EXPECT_EQ(first_word("\"/opt/a \\\"b\\\"\"/vi x"), "/opt/a \"b\"/vi");
  EXPECT_EQ(first_word("my\\ editor -x"), "my editor");
  EXPECT_EQ(first_word("vz.com"), "vz.com");
}

TEST(ChooseEditor, TheSettingThenVisualThenEditorThenSensibleEditorThenVi) {
  std::map<std::string, std::string> environment;
  bool sensible = true;
  // The captures are by reference, so a later change to environment or sensible takes effect at
  // the next call.
  const auto choose = [&](const Config& config) {
    return choose_editor(
        config,
        [&](const char* name) -> const char* {
          auto it = environment.find(name);
          // A null pointer stands for a variable that is not set, which is different from one set
          // to nothing.
          return it == environment.end() ? nullptr : it->second.c_str();
        },
        [&](std::string_view name) { return sensible && name == "sensible-editor"; });
  };
  Config set;
  set.editor = "emacs -nw";
  set.editor_set = true;
  environment = {{"VISUAL", "vim"}, {"EDITOR", "nano"}};
  EditorChoice chosen = choose(set);
  EXPECT_EQ(chosen.command, "emacs -nw");
  // Without the dollar sign the name means the setting; "$VISUAL" and "$EDITOR" mean the
  // variables.
  EXPECT_EQ(chosen.named_by, "EDITOR");
  EXPECT_FALSE(chosen.from_environment);

  const Config unset;
  chosen = choose(unset);
  EXPECT_EQ(chosen.command, "vim");
  EXPECT_EQ(chosen.named_by, "$VISUAL");
  EXPECT_TRUE(chosen.from_environment);

  // A VISUAL set to nothing is passed over just like a missing one.
  environment = {{"VISUAL", ""}, {"EDITOR", "nano -w"}};
  chosen = choose(unset);
  EXPECT_EQ(chosen.command, "nano -w");
  EXPECT_EQ(chosen.named_by, "$EDITOR");

  environment = {};
  EXPECT_EQ(choose(unset).command, "sensible-editor");
  sensible = false;
  EXPECT_EQ(choose(unset).command, "vi");
}

}  // namespace
}  // namespace tavrin
