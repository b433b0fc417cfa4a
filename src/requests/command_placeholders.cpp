#include "requests/command_placeholders.hpp"

#include <cstdint>

namespace tavrin {

namespace {

constexpr std::string_view kPlaceholders = "fsnil";

// Where the shell stands in the text: in quotes of which kind, in a command substitution, or
// in an arithmetic expansion, whose parentheses are counted so that its own closing ")" (or
// "))") is told from the ones inside it.
enum class Quoting : std::uint8_t { none, single, twin, back, arithmetic };
struct Level {
  Quoting quoting = Quoting::none;
  bool substitution = false;  // "$(" began it
  int parentheses = 0;
};

// A single-quoted word for a shell: ' as '\''.
std::string single_quoted(std::string_view value) {
  std::string out = "'";
  for (char c : value) {
    if (c == '\'') {
      out += "'\\''";
    } else {
      out += c;
    }
  }
  out += '\'';
  return out;
}

}  // namespace

std::string quoted_for_second_shell(std::string_view value) {
  // Written inside the setting's single quotes, whose text the first shell hands on as it
  // stands but for a ', which must close them, stand escaped and open them again.
  const std::string twice = single_quoted(single_quoted(value));
  return twice.substr(1, twice.size() - 2);
}

std::string arithmetic_number(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  text = text.substr(first, text.find_last_not_of(' ') + 1 - first);
  for (char c : text) {
    if (c < '0' || c > '9') return {};
  }
  const std::size_t digit = text.find_first_not_of('0');
  return digit == std::string_view::npos ? std::string("0") : std::string(text.substr(digit));
}

std::string ShellText::letters() const {
  std::string all = placeholders;
  for (const Quoted& q : quoted) {
    if (all.find(q.letter) == std::string::npos) all += q.letter;
  }
  return all;
}

std::string command_text(const ShellText& shell, const std::vector<std::string>& letter_values,
                         std::string_view letters) {
  std::string out;
  std::size_t from = 0;
  for (const ShellText::Quoted& q : shell.quoted) {
    out.append(shell.text, from, q.at - from);
    from = q.at;
    const std::size_t n = letters.find(q.letter);
    out += quoted_for_second_shell(n < letter_values.size() ? letter_values[n] : std::string());
  }
  out.append(shell.text, from, std::string::npos);
  return out;
}

ShellText shell_text_of(std::string_view setting) {
  ShellText shell;
  std::vector<Level> levels{Level{}};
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
    const char after = i + 2 < setting.size() ? setting[i + 2] : '\0';
    Level& level = levels.back();
    if (c == '%' && next == '%') {
      out += '%';
      ++i;
      continue;
    }
    if (c == '%' && next != '\0' && kPlaceholders.find(next) != std::string_view::npos) {
      ++i;
      switch (level.quoting) {
        case Quoting::single:
          // The quoted value goes in here once it is known.
          shell.quoted.push_back({out.size(), next});
          break;
        case Quoting::twin:
          out += reference(next);
          break;
        case Quoting::arithmetic:
          if (next == 'n') {
            out += reference('N');
            break;
          }
          [[fallthrough]];
        case Quoting::none:
        case Quoting::back:
          out += '"' + reference(next) + '"';
          break;
      }
      continue;
    }
    out += c;
    if (level.quoting == Quoting::single) {
      if (c == '\'') levels.pop_back();
      continue;
    }
    if (c == '\\' && next != '\0') {
      out += next;  // the byte after a backslash is taken as it stands
      ++i;
      continue;
    }
    if (c == '$' && next == '(' && after == '(') {
      out += "((";
      i += 2;
      levels.push_back({Quoting::arithmetic, false, 0});
      continue;
    }
    if (c == '$' && next == '(') {
      out += next;
      ++i;
      levels.push_back({Quoting::none, true, 0});
      continue;
    }
    if (level.quoting == Quoting::arithmetic) {
      if (c == '(') {
        ++level.parentheses;
      } else if (c == ')' && level.parentheses > 0) {
        --level.parentheses;
      } else if (c == ')' && next == ')') {
        out += next;
        ++i;
        levels.pop_back();
      }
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
