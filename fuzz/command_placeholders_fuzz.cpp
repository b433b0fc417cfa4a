// A field value as a hostile log may hold it (quotes, $( ), backquotes, newlines, %, Shift-JIS
// bytes whose second byte is a backslash) run through the real /bin/sh in every place a
// USER= setting can put its placeholder, read by one shell or handed on to a second: the
// command prints exactly the value (or what the place makes of it), says nothing on standard
// error, ends well, and makes no file but its output. Whatever of the value ran as shell
// text would break one of these.
#include <dirent.h>
#include <sys/wait.h>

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
    {"bare", "printf '%%s' %s", as_is},
    {"beside text", "printf '%%s' x%sy", between_x_and_y},
    {"double quotes", "printf '%%s' \"x%sy\"", between_x_and_y},
    {"command substitution", "printf '%%s' \"$(printf '%%s' %s)\"", as_substituted},
    {"backquotes", "printf '%%s' \"`printf '%%s' %s`\"", as_substituted},
    {"single quotes no second shell reads", "printf '%%s' '%s'", with_its_quotes},
    // Two shells: the setting's single quotes hold the second one's text.
    {"second shell", "sh -c 'printf \"%%s\" %s'", as_is},
    {"second shell, beside text", "sh -c 'printf \"%%s\" x%sy'", between_x_and_y},
    {"second shell, double quotes", "sh -c 'printf \"%%s\" \"x%sy\"'", between_x_and_y},
    {"second shell, single quotes", "sh -c 'printf \"%%s\" '\\''x%sy'\\'''", between_x_and_y},
    {"second shell, substitution", "sh -c 'printf \"%%s\" \"$(printf \"%%s\" %s)\"'",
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

// The settings, each printing into out-K and err-K, run as a user command runs its setting,
// one after the other in one shell (the value for every placeholder); each prints what the
// place makes of the value.
void run_places(const ScratchDir& scratch, const std::vector<std::string>& settings,
                const std::string& value, const std::vector<std::string>& expected,
                const std::vector<const char*>& names) {
  for (const std::string& name : entries(scratch.file("")))
    scratch.remove(name);
  // In the scratch directory, which the fuzzing process itself never enters: libFuzzer
  // names its corpus relative to where it started.
  std::string text = "cd '" + scratch.file("") + "' || exit 1\n";
  std::vector<std::string> parameters;
  std::vector<std::string> files;
  for (std::size_t k = 0; k < settings.size(); ++k) {
    const std::string out = "out-" + std::to_string(k);
    const std::string err = "err-" + std::to_string(k);
    files.push_back(err);
    files.push_back(out);
    const ShellText shell = shell_text_of(settings[k] + " >" + out + " 2>" + err);
    const std::string letters = shell.letters();
    std::vector<std::string> values;
    for (char letter : letters)
      values.push_back(letter == 'N' ? arithmetic_number(value) : value);
    // Every setting names its one placeholder first: ${1} in each.
    check(shell.placeholders.size() <= 1, "a setting of the fuzz target with two placeholders");
    if (!shell.placeholders.empty()) {
      const std::string& parameter = values[letters.find(shell.placeholders[0])];
      check(parameters.empty() || parameters[0] == parameter, "two parameters for ${1}");
      parameters = {parameter};
    }
    text += command_text(shell, values, letters) + "\n";
  }
  const ChildOutcome outcome = run_command_line(text, parameters);
  check(outcome.started, "the shell did not start");
  for (std::size_t k = 0; k < settings.size(); ++k) {
    const std::string err = scratch.read("err-" + std::to_string(k));
    if (!err.empty()) fail(std::string(names[k]) + ": the shell said something: " + err);
    if (scratch.read("out-" + std::to_string(k)) != expected[k]) {
      fail(std::string(names[k]) + ": not the value");
    }
  }
  check(WIFEXITED(outcome.wait_status) && WEXITSTATUS(outcome.wait_status) == 0,
        "the commands failed");
  std::sort(files.begin(), files.end());
  check(entries(scratch.file("")) == files, "a file was made");
}

}  // namespace
}  // namespace tavrin::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tavrin::fuzz;
  static const ScratchDir scratch;
  // An argument holds no NUL, and a field as long as a log's line is long enough.
  std::string value;
  for (char c : bytes_of(data, std::min<std::size_t>(size, 160))) {
    if (c != '\0') value += c;
  }
  std::vector<std::string> settings;
  std::vector<std::string> expected;
  std::vector<const char*> names;
  for (const Place& place : kPlaces) {
    settings.emplace_back(place.setting);
    expected.push_back(place.expected(value));
    names.push_back(place.name);
  }
  run_places(scratch, settings, value, expected, names);
  // %n in $(( )) stands as the number, or makes the arithmetic fail when there is none; the
  // log's column holds five bytes.
  const std::string column = value.substr(0, 5);
  const std::string number = tavrin::arithmetic_number(column);
  if (!number.empty()) {
    run_places(scratch, {"printf '%%s' $((%n + 0))", "sh -c 'printf \"%%s\" $((%n + 0))'"}, column,
               {number, number}, {"arithmetic", "second shell, arithmetic"});
  }
  return 0;
}
