#include "shell/loading.hpp"

#include <gtest/gtest.h>

#include "index/log_parser.hpp"
#include "platform/fatal_error.hpp"
#include "platform/file_names.hpp"
#include "support/test_support.hpp"

namespace tavrin {
namespace {

using testing::TempDir;
using testing::write_file;

TEST(OpenCaptureLog, AMissingLogIsFatalErrorOne) {
  TempDir dir;
  DerivedNames names = make_derived_names(dir.file("nosuch.log"), "/", "/usr/bin/tavrin");
  try {
    open_capture_log(names);
    FAIL() << "no fatal error";
  } catch (const FatalError& e) {
    EXPECT_EQ(e.code, kFatalLogNotOpened);
  }
}

TEST(OpenCaptureLog, OpensTheUpperCaseNameOfALowerCaseArgument) {
  TempDir dir;
  write_file(dir.file("bbs0315.log"), "x\r\n");
  DerivedNames names = make_derived_names(dir.file("bbs0315.log"), "/", "/usr/bin/tavrin");
  EXPECT_EQ(last_component(names.log_file_name), "BBS0315.LOG");
  DosTextReader log = open_capture_log(names);
  EXPECT_EQ(log.read_piece(kLogPiece).bytes, "x\n");
}

}  // namespace
}  // namespace tavrin
