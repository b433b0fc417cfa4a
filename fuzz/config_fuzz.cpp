// A configuration file as a user may have written it: whatever its lines, every setting keeps
// within its room and holds bytes of the file, the driver is given only what it takes, a
// comment line in front changes nothing, and a configuration that the start accepts puts no
// control byte into the request files through HANDLE, BIN_DIR, UP_DIR or EX_DIR.
#include <tuple>
#include <utility>
#include <vector>

#include "common/config.hpp"
#include "fuzz_support.hpp"

namespace tavrin::fuzz {
namespace {

constexpr std::string_view kStart = "/start/dir/";

class RecordingDriver final : public DriverPort {
 public:
  bool present() const override { return true; }
  void call(std::uint8_t function, std::int8_t value) override {
    calls.emplace_back(function, value);
  }
  std::vector<std::pair<std::uint8_t, std::int8_t>> calls;
};

auto fields(const Config& c) {
  return std::tie(c.editor, c.l_opt, c.up_dir, c.ex_dir, c.id_dir, c.tmp_path, c.sig_list_path,
                  c.bin_dir, c.handle, c.user1, c.user2, c.tab_width, c.teleg, c.res_open);
}

// A text setting: its default, the start directory, or bytes that the file holds, with no
// newline or NUL that would end a line or a C string where it goes.
void check_text(const std::string& value, const std::string& default_value, std::string_view file,
                std::string_view name) {
  check(value.find('\n') == std::string::npos, name);
  check(value.find('\0') == std::string::npos, name);
  check(value.size() <= 4096, name);  // a line is read whole up to 4096 bytes
  if (value == default_value || value == kStart) return;
  check(file.find(value) != std::string_view::npos, name);
}

void check_work_file(const std::string& path, std::string_view name, std::string_view file) {
  check(path.size() >= name.size() && path.ends_with(name), "a work file lost its name");
  const std::string dir = path.substr(0, path.size() - name.size());
  check(dir.empty() || dir == kStart || file.find(dir) != std::string_view::npos,
        "a work file in a directory the file does not name");
}

Config read(const ScratchDir& scratch, std::string_view file, RecordingDriver& driver) {
  scratch.write("FUZZ.CFG", file);
  Config config;
  check(read_config(config, scratch.file("FUZZ.CFG"), kStart, driver), "the file does not open");
  return config;
}

}  // namespace
}  // namespace tavrin::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tavrin;
  using namespace tavrin::fuzz;
  static const ScratchDir scratch;
  const std::string_view file = bytes_of(data, size);
  RecordingDriver driver;
  const Config config = read(scratch, file, driver);
  const Config defaults;

  check_text(config.editor, defaults.editor, file, "EDITOR");
  check_text(config.l_opt, defaults.l_opt, file, "L_OPT.");
  check(config.l_opt.size() <= kLOptCapacity, "L_OPT. beyond 4 bytes");
  check_text(config.up_dir, defaults.up_dir, file, "UP_DIR");
  check_text(config.ex_dir, defaults.ex_dir, file, "EX_DIR");
  check_text(config.id_dir, defaults.id_dir, file, "ID_DIR");
  check_text(config.bin_dir, defaults.bin_dir, file, "BIN_DIR");
  check_text(config.handle, defaults.handle, file, "HANDLE");
  check(config.handle.size() <= kHandleCapacity, "HANDLE beyond 19 bytes");
  check_text(config.user1, defaults.user1, file, "USER=");
  check_text(config.user2, defaults.user2, file, "USER2=");
  check_work_file(config.tmp_path, kTmpFileName, file);
  check_work_file(config.sig_list_path, kSigListFileName, file);
  check(config.tmp_path.substr(0, config.tmp_path.size() - kTmpFileName.size()) ==
            config.sig_list_path.substr(0, config.sig_list_path.size() - kSigListFileName.size()),
        "the two work files in different directories");
  for (auto [function, value] : driver.calls) {
    check(function == kDriverSetBack || function == kDriverSetClick, "an unknown driver call");
    check(value >= 0 && value <= 7, "a driver value outside 0-7");
  }

  const auto has_control = [](const std::string& value) {
    for (char c : value) {
      if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return true;
    }
    return false;
  };
  const std::string_view refused = setting_with_control_bytes(config);
  if (refused.empty()) {
    check(!has_control(config.handle) && !has_control(config.bin_dir) &&
              !has_control(config.up_dir) && !has_control(config.ex_dir),
          "a control byte in a setting that goes into the request files, accepted");
  } else {
    const std::string& value = refused == "HANDLE"    ? config.handle
                               : refused == "BIN_DIR" ? config.bin_dir
                               : refused == "UP_DIR"  ? config.up_dir
                                                      : config.ex_dir;
    check(refused == "HANDLE" || refused == "BIN_DIR" || refused == "UP_DIR" || refused == "EX_DIR",
          "refused for an unknown setting");
    check(has_control(value), "a setting refused that holds no control byte");
  }

  RecordingDriver again;
  const Config commented = read(scratch, "; a comment\r\n" + std::string(file), again);
  check(fields(commented) == fields(config), "a comment line changed the settings");
  check(again.calls == driver.calls, "a comment line changed the driver calls");
  return 0;
}
