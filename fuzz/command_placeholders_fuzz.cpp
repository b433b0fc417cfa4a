// A field value as a hostile log may hold it (quotes, $( ), backquotes, newlines, %, Shift-JIS
// bytes whose second byte is a backslash) run through the real /bin/sh in every place a
// USER= setting can put its placeholder, read by one shell or handed on to a second: the
// command prints exactly the value (or what the place makes of it), says nothing on standard
// error, ends well, and makes no file but its output. Whatever of the value ran as shell
// text would break one of these.
#include <dirent.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "fuzz_support.hpp"
#include "platform/child_process.hpp"
#include "requests/command_placeholders.hpp"

namespace tavrin::fuzz {
namespace {

// What the shell leaves of a command substitution's output: its newlines at the end go.
std::string substituted(std::string value) {
  while (!value.empty() && value.back() == '\n')
    value.pop_back();
  return value;
}

std::string single_quoted_word(const std::string& value) {
  std::string out = "'";
  for (char c : value)
    out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

struct Place {
  const char* name;
  const char* setting;  // prints %s's value (or %n's) into out, its errors into err
  std::string (*expected)(const std::string& value);
};

std::string as_is(const std::string& value) {
  return value;
}
std::string between_x_and_y(const std::string& value) {
  return "x" + value + "y";
}
std::string as_substituted(const std::string& value) {
  return substituted(value);
}
std::string with_its_quotes(const std::string& value) {
  return single_quoted_word(value);
}

const Place kPlaces[] = {
    // One shell.
    {"bare", "printf '%%s' %s >out 2>err", as_is},
    {"beside text", "printf '%%s' x%sy >out 2>err", between_x_and_y},
    {"double quotes", "printf '%%s' \"x%sy\" >out 2>err", between_x_and_y},
    {"command substitution", "printf '%%s' \"$(printf '%%s' %s)\" >out 2>err", as_substituted},
    {"backquotes", "printf '%%s' \"`printf '%%s' %s`\" >out 2>err", as_substituted},
    {"single quotes no second shell reads", "printf '%%s' '%s' >out 2>err", with_its_quotes},
    // Two shells: the setting's single quotes hold the second one's text.
    {"second shell", "sh -c 'printf \"%%s\" %s' >out 2>err", as_is},
    {"second shell, beside text", "sh -c 'printf \"%%s\" x%sy' >out 2>err", between_x_and_y},
    {"second shell, double quotes", "sh -c 'printf \"%%s\" \"x%sy\"' >out 2>err", between_x_and_y},
    {"second shell, single quotes", "sh -c 'printf \"%%s\" '\\''x%sy'\\''' >out 2>err",
     between_x_and_y},
    {"second shell, substitution", "sh -c 'printf \"%%s\" \"$(printf \"%%s\" %s)\"' >out 2>err",
     as_substituted},
};

std::vector<std::string> entries(const std::string& directory) {
  std::vector<std::string> names;
  if (DIR* d = ::opendir(directory.c_str())) {
    while (const dirent* e = ::readdir(d)) {
      const std::string name = e->d_name;
      if (name != "." && name != "..") names.push_back(name);
    }
    ::closedir(d);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// The setting run as a user command runs it, with the value for every placeholder.
void run_place(const ScratchDir& scratch, const std::string& setting, const std::string& value,
               const std::string& expected, const char* name) {
  scratch.remove("out");
  scratch.remove("err");
  const ShellText shell = shell_text_of(setting);
  const std::string letters = shell.letters();
  std::vector<std::string> values;
  for (char letter : letters)
    values.push_back(letter == 'N' ? arithmetic_number(value) : value);
  std::vector<std::string> parameters;
  for (char letter : shell.placeholders)
    parameters.push_back(values[letters.find(letter)]);
  const ChildOutcome outcome = run_command_line(command_text(shell, values, letters), parameters);
  check(outcome.started, "the shell did not start");
  const std::string err = scratch.read("err");
  if (!err.empty()) fail(std::string(name) + ": the shell said something: " + err);
  check(WIFEXITED(outcome.wait_status) && WEXITSTATUS(outcome.wait_status) == 0,
        std::string(name) + ": the command failed");
  if (scratch.read("out") != expected) fail(std::string(name) + ": not the value");
  check(entries(scratch.file("")) == std::vector<std::string>{"err", "out"},
        std::string(name) + ": a file was made");
}

}  // namespace
}  // namespace tavrin::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tavrin::fuzz;
  static const ScratchDir scratch;
  static const bool entered = ::chdir(scratch.file("").c_str()) == 0;
  check(entered, "no scratch directory");
  // An argument holds no NUL, and a field as long as a log's line is long enough.
  std::string value;
  for (char c : bytes_of(data, std::min<std::size_t>(size, 160))) {
    if (c != '\0') value += c;
  }
  for (const Place& place : kPlaces)
    run_place(scratch, place.setting, value, place.expected(value), place.name);
  // %n in $(( )) stands as the number, or makes the arithmetic fail when there is none; the
  // log's column holds five bytes.
  const std::string number = arithmetic_number(value.substr(0, 5));
  if (!number.empty()) {
    run_place(scratch, "printf '%%s' $((%n + 0)) >out 2>err", value.substr(0, 5), number,
              "arithmetic");
    run_place(scratch, "sh -c 'printf \"%%s\" $((%n + 0))' >out 2>err", value.substr(0, 5), number,
              "second shell, arithmetic");
  }
  return 0;
}
