#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tavrin {

// A USER= or USER2= setting made ready for /bin/sh. Each placeholder (%f the record's text in
// a work file, %s the SIG name, %n the number, %i the sender ID, %l the log) is written for
// where it stands so that every shell that reads it takes the value as one word and never as
// shell text:
//  - outside quotes (a command substitution and backquotes too) a double-quoted reference to
//    a positional parameter, "${1}" for the first placeholder to appear and so on; inside the
//    setting's double quotes the reference stands bare;
//  - inside the setting's single quotes, whose text another shell reads next (sh -c '...',
//    ssh host '...', xterm -e '...'), the value itself as a single-quoted word of its own,
//    each ' in it written '\'', and that word written as single-quoted text is: the first
//    shell hands the second a quoted word, which it reads as data. Where the text the first
//    shell hands on puts the value inside the second shell's double quotes, $ ` " and \ are
//    escaped instead; inside its single quotes, those are closed around the word;
//  - inside $(( )), %n stands bare, as the number (its digits, without leading zeros; empty
//    when the log's column holds no number); the others stay quoted, which arithmetic refuses.
// %% is a %; any other % stays as it is, and so does a % after a backslash outside single
// quotes, which the shell takes as it stands.
struct ShellText {
  std::string text;          // with the references; the quoted values go in at `quoted`
  std::string placeholders;  // the letters the parameters stand for: $1's first; 'N' is %n's
                             // number for arithmetic
  // How the next shell is to read the value: where it stands in that shell's text.
  enum class Form : std::uint8_t {
    word,       // outside its quotes: a single-quoted word
    in_single,  // in its single quotes: those closed around the word, then opened again
    in_double,  // in its double quotes: $ ` " and \ escaped
    number,     // in its $(( )): %n's number
  };
  struct Quoted {
    std::size_t at;  // where in text, counted before any value goes in
    char letter;     // the placeholder whose value goes there ('N' for the number)
    Form form;
  };
  std::vector<Quoted> quoted;  // in text's order
  // The letters whose values the command needs, each once: the parameters' and the quoted.
  std::string letters() const;
};
ShellText shell_text_of(std::string_view setting);

// The value written where the setting's single quotes hold a placeholder: a single-quoted
// word for the next shell, as the text of the single quotes around it (a ' as '\'').
std::string quoted_for_second_shell(std::string_view value);
// A number for $(( )): its digits without leading zeros ("0" for zeros), empty when the text
// (blanks around it left out) is not a decimal number.
std::string arithmetic_number(std::string_view text);

// The command line with the quoted values in their places; value(letter) gives each value.
std::string command_text(const ShellText& shell, const std::vector<std::string>& letter_values,
                         std::string_view letters);

}  // namespace tavrin
