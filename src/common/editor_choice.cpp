/*
 * Picks the editor command for the run and judges commands by their text. choose_editor goes from
 * the configuration to the environment to fixed fallbacks and stops at the first that answers.
 * first_word does the shell-like splitting; program_key reduces its result to a bare name, and
 * editor_family looks that name up. needs_shell works on the raw command and does not depend on
 * the others.
 */
#include "common/editor_choice.hpp"

#include <array>

#include "text/sjis.hpp"

namespace tavrin {

namespace {

constexpr std::string_view kShellCharacters = " \t\n'\"`\\$;&|<>()*?[]{}#~";

bool is_blank(char c) {
  return c == ' ' || c == '\t' || c == '\n';
}

char lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool ends_with(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

bool starts_with(std::string_view text, std::string_view start) {
  return text.substr(0, start.size()) == start;
}

// The name that tells the editor: the base name, lower case, without .com or .exe.
std::string program_key(std::string_view command) {
  std::string word = first_word(command);
  const std::size_t slash = word.rfind('/');
  if (slash != std::string::npos) word.erase(0, slash + 1);
  // Lower case has to come before the extension test, which compares with lower-case text:
  // "/usr/bin/VIM.EXE -n" ends as "vim".
  for (char& c : word)
    c = lower(c);
  for (std::string_view extension : {".com", ".exe"}) {
    if (ends_with(word, extension)) word.resize(word.size() - extension.size());
  }
  return word;
}

}  // namespace

EditorChoice choose_editor(const Config& config, const EnvironmentLookup& environment,
                           const ProgramExists& exists) {
  if (config.editor_set) return {config.editor, "EDITOR", false};
  for (const char* name : {"VISUAL", "EDITOR"}) {
    const char* value = environment ? environment(name) : nullptr;
    // A variable set to the empty string counts as not set, and the next one is tried.
    if (value != nullptr && value[0] != '\0') return {value, std::string("$") + name, true};
  }
  if (exists && exists("sensible-editor")) return {"sensible-editor", "", false};
  return {"vi", "", false};
}

bool needs_shell(std::string_view command) {
  for (std::size_t i = 0; i < command.size(); ++i) {
    // A trail byte of a double-byte character can look like '\' or '|'.
    if (is_double_at(command, i)) {
      ++i;
      continue;
    }
    if (kShellCharacters.find(command[i]) != std::string_view::npos) return true;
  }
  return false;
}

// quote holds the quote character that is open, or 0. Quoted and bare parts that touch form one
// word, so "/opt/my ed"/vi -R gives /opt/my ed/vi. An unclosed quote runs to the end, and a blank
// command gives an empty word.
std::string first_word(std::string_view command) {
  std::size_t i = 0;
  while (i < command.size() && is_blank(command[i]))
    ++i;
  std::string word;
  char quote = 0;
  for (; i < command.size(); ++i) {
    const char c = command[i];
    if (quote == '\'') {
      if (c == '\'') {
        quote = 0;
      } else {
        word += c;
      }
    } else if (quote == '"') {
      if (c == '"') {
        // Inside double quotes a backslash is dropped only before one of these four characters;
        // before any other it stays in the word.
        quote = 0;
      } else if (c == '\\' && i + 1 < command.size() &&
                 std::string_view("\"\\$`").find(command[i + 1]) != std::string_view::npos) {
        word += command[++i];
      } else {
        word += c;
      }
    } else if (c == '\'' || c == '"') {
      quote = c;
    } else if (c == '\\' && i + 1 < command.size()) {
      word += command[++i];
    } else if (is_blank(c)) {
      break;
    } else {
      word += c;
    }
  }
  return word;
}

EditorFamily editor_family(std::string_view command) {
  const std::string key = program_key(command);
  static constexpr std::array<std::string_view, 10> kVi = {
      "vi", "vim", "nvim", "view", "gvim", "rvim", "rview", "gview", "nvi", "vimx"};
  for (std::string_view name : kVi) {
    if (key == name) return EditorFamily::vi;
  }
  // Debian's builds of vim: vim.basic, vim.tiny, vim.nox, vim.gtk3.
  if (starts_with(key, "vim.")) return EditorFamily::vi;
  // emacs, emacs-nox, emacs-gtk, emacsclient; nano and its restricted form.
  if (starts_with(key, "emacs") || key == "nano" || key == "rnano") return EditorFamily::per_file;
  // "vimdiff" ends here: it is not in the list and does not start with "vim.".
  return EditorFamily::unknown;
}

}  // namespace tavrin
