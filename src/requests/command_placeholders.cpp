/*
 * Turns a user's command setting into shell text in one pass from left to right. Bytes are copied
 * while a stack of levels follows the quotes and substitutions the shell would be in at each of
 * them. A placeholder becomes a positional reference quoted for the innermost level, and its
 * letter is recorded so that the caller can supply the values in the same order.
 */
#include "requests/command_placeholders.hpp"

#include <cstdint>

namespace tavrin {

namespace {

constexpr std::string_view kPlaceholders = "fsnil";

// Where the shell stands in the text: in quotes of which kind, or in a command substitution,
// whose parentheses are counted so that its own ")" is told from the ones inside it.
enum class Quoting : std::uint8_t { none, single, twin, back };
struct Level {
  Quoting quoting = Quoting::none;
  bool substitution = false;  // "$(" began it
  int parentheses = 0;
};

}  // namespace

ShellText shell_text_of(std::string_view setting) {
  ShellText shell;
  // The bottom level is neither quoted nor a substitution, so no branch below pops it and back()
  // always has an element.
  std::vector<Level> levels{Level{}};
  // A letter keeps the number of its first appearance: "%s %f %s" refers to 1, 2 and 1 again, with
  // "sf" as placeholders.
  const auto reference = [&](char letter) {
    std::size_t n = shell.placeholders.find(letter);
    if (n == std::string::npos) {
      n = shell.placeholders.size();
      shell.placeholders += letter;
    }
    return "${" + std::to_string(n + 1) + "}";
  };
  std::string& out = shell.text;
  for (std::size_t i = 0; i < setting.size(); ++i) {
    const char c = setting[i];
    const char next = i + 1 < setting.size() ? setting[i + 1] : '\0';
    // This reference goes stale when the stack grows or shrinks, so no branch uses it after a push
    // or pop.
    Level& level = levels.back();
    // Tested before the placeholders, so that "%%f" comes out as a plain "%f".
    if (c == '%' && next == '%') {
      out += '%';
      ++i;
      continue;
    }
    if (c == '%' && next != '\0' && kPlaceholders.find(next) != std::string_view::npos) {
      const std::string ref = reference(next);
      ++i;
      switch (level.quoting) {
        case Quoting::single:
          // '%f' thus becomes ''"${1}"'', and the level stays single because the quotes are open
          // again afterwards.
          out += "'\"" + ref + "\"'";
          break;
        case Quoting::twin:
          out += ref;
          break;
        case Quoting::none:
        case Quoting::back:
          out += '"' + ref + '"';
          break;
      }
      continue;
    }
    out += c;
    // Must come before the backslash and substitution tests, since the shell reads those bytes as
    // plain text in single quotes.
    if (level.quoting == Quoting::single) {
      if (c == '\'') levels.pop_back();
      continue;
    }
    if (c == '\\' && next != '\0') {
      out += next;  // the byte after a backslash is taken as it stands
      ++i;
      continue;
    }
    if (c == '$' && next == '(') {
      out += next;
      ++i;
      levels.push_back({Quoting::none, true, 0});
      continue;
    }
    if (c == '`') {
      if (level.quoting == Quoting::back) {
        levels.pop_back();
      } else {
        levels.push_back({Quoting::back, false, 0});
      }
      continue;
    }
    // Parentheses and single quotes mean nothing in double quotes, while the backslashes and
    // substitutions handled above still do.
    if (level.quoting == Quoting::twin) {
      if (c == '"') levels.pop_back();
      continue;
    }
    if (c == '\'') {
      levels.push_back({Quoting::single, false, 0});
    } else if (c == '"') {
      levels.push_back({Quoting::twin, false, 0});
    } else if (c == '(') {
      ++level.parentheses;
    } else if (c == ')') {
      // In "$(a (b) c)" the first ")" brings the count from 1 back to 0 and the second ends the
      // substitution.
      if (level.parentheses > 0) {
        --level.parentheses;
      } else if (level.substitution) {
        levels.pop_back();
      }
    }
  }
  return shell;
}

}  // namespace tavrin
