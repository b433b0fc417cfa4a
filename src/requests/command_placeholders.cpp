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

// One step of the shell's reading at text[i], which is no placeholder: the levels after it;
// the bytes it took.
std::size_t step(std::vector<Level>& levels, std::string_view text, std::size_t i) {
  const char c = text[i];
  const char next = i + 1 < text.size() ? text[i + 1] : '\0';
  const char after = i + 2 < text.size() ? text[i + 2] : '\0';
  Level& level = levels.back();
  if (level.quoting == Quoting::single) {
    if (c == '\'') levels.pop_back();
    return 1;
  }
  // The byte after a backslash is taken as it stands.
  if (c == '\\' && next != '\0') return 2;
  if (c == '$' && next == '(' && after == '(') {
    levels.push_back({Quoting::arithmetic, false, 0});
    return 3;
  }
  if (c == '$' && next == '(') {
    levels.push_back({Quoting::none, true, 0});
    return 2;
  }
  if (level.quoting == Quoting::arithmetic) {
    if (c == '(') {
      ++level.parentheses;
    } else if (c == ')' && level.parentheses > 0) {
      --level.parentheses;
    } else if (c == ')' && next == ')') {
      levels.pop_back();
      return 2;
    }
    return 1;
  }
  if (c == '`') {
    if (level.quoting == Quoting::back) {
      levels.pop_back();
    } else {
      levels.push_back({Quoting::back, false, 0});
    }
    return 1;
  }
  if (level.quoting == Quoting::twin) {
    if (c == '"') levels.pop_back();
    return 1;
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
  return 1;
}

// What of a step's bytes the shell hands on as text of the word (to a second shell, say):
// not the quotes that open or close, nor the backslash of an escape.
std::string_view handed_on(Quoting before, std::size_t depth_before, std::size_t depth_after,
                           std::string_view bytes) {
  const bool quote_mark = bytes.size() == 1 && (bytes[0] == '\'' || bytes[0] == '"');
  if (quote_mark && depth_before != depth_after) return {};
  if (bytes.size() == 2 && bytes[0] == '\\') {
    if (before == Quoting::none) return bytes.substr(1);
    if (before == Quoting::twin &&
        std::string_view("$`\"\\\n").find(bytes[1]) != std::string_view::npos) {
      return bytes.substr(1);
    }
  }
  return bytes;
}

// Where the shell stands after reading the text.
Quoting quoting_after(std::string_view text) {
  std::vector<Level> levels{Level{}};
  for (std::size_t i = 0; i < text.size();)
    i += step(levels, text, i);
  return levels.back().quoting;
}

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

// Text written inside single quotes: the shell that reads them hands it on as it stands but
// for a ', which must close them, stand escaped and open them again.
std::string inside_single_quotes(std::string_view text) {
  const std::string quoted = single_quoted(text);
  return quoted.substr(1, quoted.size() - 2);
}

}  // namespace

std::string quoted_for_second_shell(std::string_view value) {
  return inside_single_quotes(single_quoted(value));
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
    const std::string_view value =
        n < letter_values.size() ? std::string_view(letter_values[n]) : std::string_view();
    std::string word;
    switch (q.form) {
      case ShellText::Form::word:
        word = single_quoted(value);
        break;
      case ShellText::Form::in_single:
        // The second shell's own single quotes are closed around the word, then opened again.
        word = '\'';
        word += single_quoted(value);
        word += '\'';
        break;
      case ShellText::Form::in_double:
        for (char c : value) {
          if (c == '$' || c == '`' || c == '"' || c == '\\') word += '\\';
          word += c;
        }
        break;
      case ShellText::Form::number:
        word = value;
        break;
    }
    out += inside_single_quotes(word);
  }
  out.append(shell.text, from, std::string::npos);
  return out;
}

ShellText shell_text_of(std::string_view setting) {
  ShellText shell;
  std::vector<Level> levels{Level{}};
  // What the shell hands on as the words' text, which a second shell reads: a value stands
  // there as a plain byte.
  std::string handed;
  const auto reference = [&](char letter) {
    std::size_t n = shell.placeholders.find(letter);
    if (n == std::string::npos) {
      n = shell.placeholders.size();
      shell.placeholders += letter;
    }
    return "${" + std::to_string(n + 1) + "}";
  };
  std::string& out = shell.text;
  for (std::size_t i = 0; i < setting.size();) {
    const char c = setting[i];
    const char next = i + 1 < setting.size() ? setting[i + 1] : '\0';
    const Quoting quoting = levels.back().quoting;
    if (c == '%' && next == '%') {
      out += '%';
      handed += '%';
      i += 2;
      continue;
    }
    if (c == '%' && next != '\0' && kPlaceholders.find(next) != std::string_view::npos) {
      i += 2;
      switch (quoting) {
        case Quoting::single: {
          // Text for the next shell: the value goes in here, once it is known, as that
          // shell is to read it where it stands there.
          ShellText::Form form = ShellText::Form::word;
          char letter = next;
          switch (quoting_after(handed)) {
            case Quoting::single:
              form = ShellText::Form::in_single;
              break;
            case Quoting::twin:
              form = ShellText::Form::in_double;
              break;
            case Quoting::arithmetic:
              if (next == 'n') {
                form = ShellText::Form::number;
                letter = 'N';
              }
              break;
            case Quoting::none:
            case Quoting::back:
              break;
          }
          shell.quoted.push_back({out.size(), letter, form});
          break;
        }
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
      handed += 'x';
      continue;
    }
    const std::size_t depth = levels.size();
    const std::size_t n = step(levels, setting, i);
    const std::string_view bytes = setting.substr(i, n);
    out += bytes;
    handed += handed_on(quoting, depth, levels.size(), bytes);
    i += n;
  }
  return shell;
}

}  // namespace tavrin
