// A umask that takes the owner's own bits away (as 0477 does: d-wx for a directory) must not
// keep the run from its directory of work files: a user who is not root could otherwise make
// it but not open it, and the run would end at start.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "harness/browse_checks.hpp"
#include "harness/hostile_checks.hpp"
#include "harness/screen_checks.hpp"
#include "harness/title_list_checks.hpp"
#include "harness/writer_run.hpp"

namespace tavrin::e2e {
namespace {

namespace fs = std::filesystem;
using Key = Emulator::Key;

// The program inherits the umask from the test, which forks it.
class Umask {
 public:
  explicit Umask(mode_t mask) : old_(::umask(mask)) {}
  ~Umask() { ::umask(old_); }
  Umask(const Umask&) = delete;
  Umask& operator=(const Umask&) = delete;

 private:
  mode_t old_;
};

std::string run_directory_of(const RunDirectory& dir) {
  for (const fs::directory_entry& entry : fs::directory_iterator(dir.path())) {
    if (entry.is_directory() && entry.path().filename().string().starts_with("tavrin-")) {
      return entry.path().string();
    }
  }
  return {};
}

// The SIG list screen reads its work file back: it shows the SIGs only where the run could
// both write and read the files of its own directory.
TEST(Umask, TheRunsOwnDirectoryIs0700AndItsWorkFilesReadBackWhateverTheUmask) {
  for (const mode_t mask : {0077, 0277, 0477}) {
    SCOPED_TRACE(mask);
    WriterRun run;
    {
      const Umask during(mask);
      ASSERT_TRUE(run.start({})) << shown(run.screen());
    }
    const std::string work = run_directory_of(run.dir);
    ASSERT_FALSE(work.empty());
    struct stat st;
    ASSERT_EQ(::stat(work.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0700u);
    ASSERT_TRUE(press_for(*run.session, Key::Tab, shows_sig_list)) << shown(run.screen());
    EXPECT_TRUE(text_at(run.screen(), 1, 0, "\";PROGRAM\"")) << shown(run.screen());
    run.session->press(Key::Escape);
    ASSERT_TRUE(run.session->pump_until(shows_title_list)) << shown(run.screen());
    EXPECT_TRUE(run.leave());
  }
}

}  // namespace
}  // namespace tavrin::e2e
