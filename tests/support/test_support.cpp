/*
 * Gives the tests temporary directories, whole-file reading and writing, text with CR LF line
 * ends, a conversion from CP932 and a child process with a limit on file size. Set-up that fails
 * in the directory, file and conversion helpers throws, so that a test stops there instead of
 * going on with wrong input.
 */
#include "support/test_support.hpp"

#include <iconv.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace tavrin::testing {

TempDir::TempDir() {
  // mkdtemp writes the chosen name over the six X in place, so it needs a buffer of its own that
  // can be changed.
  std::string pattern = (std::filesystem::temp_directory_path() / "tavrin-test-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  // Taking the error code keeps remove_all from throwing on a failed removal; an exception leaving
  // a destructor would end the whole test program.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

void write_file(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // A failed open leaves the stream in a failed state, so this check covers it as well as the
  // write.
  if (!out) throw std::runtime_error("cannot write " + path);
}

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool file_exists(const std::string& path) {
  return std::filesystem::exists(path);
}

namespace {

template <class Lines>
std::string joined_with_crlf(const Lines& lines) {
  std::string out;
  // A view binds to the elements of both overloads' lists without copying them. No lines give an
  // empty string.
  for (std::string_view line : lines) {
    out += line;
    out += "\r\n";
  }
  return out;
}

}  // namespace

std::string dos_lines(std::initializer_list<std::string_view> lines) {
  return joined_with_crlf(lines);
}

std::string dos_lines(const std::vector<std::string>& lines) {
  return joined_with_crlf(lines);
}

std::string worked_example_log() {
  return dos_lines({
      "\";PROGRAM\"",
      "-NUM-  -R.DATE- -R.TIME- -SENDER-  -TEXT-",
      "  122  95/03/13 10:00:00 DEF5678  *passed over",
      "  123  95/03/14 21:05:33 ABC1234   Hello world",
      "First line of the article.",
      "-NUM-  -R.DATE- -R.TIME- -SENDER-  -MAIL-",
      "   45  95/03/15 08:10:00 XYZ9876   Meeting",
      "Text of the mail.",
      "-NUM-  -R.DATE- -R.TIME- -SENDER-          -TEXT-",
      "  124  95/03/16 12:00:00 ABC1234   (extra) Second topic",
      "Text.",
  });
}

std::string cp932_to_utf8(std::string_view sjis) {
  iconv_t cd = ::iconv_open("UTF-8", "CP932");
  if (cd == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("no CP932 in iconv");
  std::string in(sjis);
  // One byte can become three, as half-width katakana do, so four for each byte is enough in a
  // single call.
  std::string out(in.size() * 4 + 4, '\0');
  char* inp = in.data();
  char* outp = out.data();
  std::size_t in_left = in.size();
  std::size_t out_left = out.size();
  std::size_t done = ::iconv(cd, &inp, &in_left, &outp, &out_left);
  ::iconv_close(cd);
  if (done == static_cast<std::size_t>(-1)) throw std::runtime_error("not CP932 text");
  // Cuts off the unused rest: the byte 0xB1 gets a buffer of 8, fills 3 and leaves 5, so 3 remain.
  out.resize(out.size() - out_left);
  return out;
}

int with_file_size_limit(std::size_t limit, const std::function<int()>& body) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    // By default this signal kills the process; ignored, it lets the write return its error to
    // body.
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit rl{limit, limit};
    ::setrlimit(RLIMIT_FSIZE, &rl);
    ::_exit(body());
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  // Only the low eight bits of body's result arrive here, so 256 would read as 0.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace tavrin::testing
