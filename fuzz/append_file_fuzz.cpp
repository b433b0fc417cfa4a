// Appends to a request file, with programs that take no lock changing it in between: a model
// of the file says what it must hold after each operation, and the line an append reports is
// the one a slow count of the model's bytes before the text gives.
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>

#include "fuzz_support.hpp"
#include "platform/append_file.hpp"

namespace tavrin::fuzz {
namespace {

constexpr std::size_t kPiece = 80;

// count_lines worked out from the pieces the DOS reading delivers: the last one counts only
// when it did not meet the end of the file.
std::int64_t reference_count(std::string_view raw) {
  const std::vector<ExpectedPiece> pieces = expected_pieces(raw, kPiece);
  std::int64_t count = static_cast<std::int64_t>(pieces.size());
  if (!pieces.empty() && !pieces.back().bytes.ends_with('\n') &&
      pieces.back().bytes.size() < kPiece) {
    --count;
  }
  return count;
}

std::string on_disk(std::string_view text) {
  std::string out;
  append_dos_text(out, text);
  return out;
}

void append_outside(const std::string& path, std::string_view bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  check(fd >= 0, "the outside writer cannot open the file");
  check(::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()),
        "the outside writer cannot write");
  ::close(fd);
}

}  // namespace
}  // namespace tavrin::fuzz

// Operations, a byte each and then its bytes: 0 another program appends (a byte of length),
// 1 it cuts the file (a byte of where), 2 the run appends (a byte of length), 3 the file is
// replaced by rename (a byte of length), 4 it is removed, 5 the run's last append is taken
// back, which it is only while the file still ends with its bytes.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tavrin;
  using namespace tavrin::fuzz;
  static const ScratchDir dir;
  const std::string path = dir.file("FUZZ.UP");
  dir.remove("FUZZ.UP");
  std::optional<std::string> model;  // nothing: no file
  InputReader in(bytes_of(data, size));
  FileFailure failure;
  std::optional<RequestLock> lock = RequestLock::open(path, failure);
  check(lock.has_value(), "no lock file");
  check(lock->try_take(failure) == RequestLock::Taken::yes, "the lock not taken");
  std::optional<RequestLock> other = RequestLock::open(path, failure);
  check(other && other->try_take(failure) == RequestLock::Taken::busy, "a held lock not busy");
  AppendedBytes last;
  for (int op = 0; op < 32 && !in.empty(); ++op) {
    switch (in.byte() % 6) {
      case 0: {
        const std::string_view bytes = in.bytes(in.byte() % 100);
        append_outside(path, bytes);
        model = model.value_or("") + std::string(bytes);
        break;
      }
      case 1: {
        if (!model) break;
        const std::size_t to = model->size() * in.byte() / 256;
        std::filesystem::resize_file(path, to);
        model->resize(to);
        break;
      }
      case 2: {
        const std::string_view text = in.bytes(in.byte() % 200);
        std::string before = model.value_or("");
        // A text of one byte cannot go onto the Ctrl-Z without writing below the end that
        // its own write found: it goes after it.
        const bool over_ctrl_z = on_disk(text).size() > 1 && before.ends_with('\x1a');
        if (over_ctrl_z) before.pop_back();
        const std::optional<std::int64_t> line =
            append_to_request_file(*lock, text, failure, &last);
        check(line.has_value(), "an append failed");
        check(*line == reference_count(before) + 1, "the text's line not counted from the bytes");
        model = before + on_disk(text);
        if (text.empty() && !std::filesystem::exists(path)) model.reset();
        break;
      }
      case 3: {
        const std::string_view bytes = in.bytes(in.byte() % 100);
        dir.write("FUZZ.NEW", bytes);
        std::filesystem::rename(dir.file("FUZZ.NEW"), path);
        model = std::string(bytes);
        break;
      }
      case 4:
        dir.remove("FUZZ.UP");
        model.reset();
        break;
      case 5: {
        if (last.start < 0) break;
        const std::size_t start = static_cast<std::size_t>(last.start);
        const bool ends_with_it = model && model->size() == start + last.bytes.size() &&
                                  model->compare(start, std::string::npos, last.bytes) == 0;
        check(appended_bytes_last(*lock, last) == ends_with_it, "the append's bytes misjudged");
        const TakenBack taken = take_back_appended(*lock, last, failure);
        check(taken == (ends_with_it ? TakenBack::yes : TakenBack::changed),
              "an append taken back from a file that changed, or not from one as it was");
        if (taken == TakenBack::yes) {
          model->resize(start);
          if (last.over_ctrl_z) model->push_back('\x1a');
          if (last.created && start == 0) model.reset();
        }
        last = {};
        break;
      }
    }
    check(std::filesystem::exists(path) == model.has_value(), "the file made or lost");
    if (model) check(dir.read("FUZZ.UP") == *model, "the file does not hold what it should");
  }
  return 0;
}
