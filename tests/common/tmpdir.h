// Temporary working directory for tests that write files.
//   class TmpDirTest : public ::testing::Test
//     SetUp makes a fresh empty directory under /tmp and changes into it, so
//     files written there, and tests for a file's existence, see nothing left
//     from elsewhere; TearDown changes back and removes the directory.
//   dir_, old_: the test's directory and the working directory before it.
// A death test's child ends inside the test, before TearDown: the directory
// of the running test is also removed at exit. No communication.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

class TmpDirTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The path must exist before the handler is registered, so that it is
    // destroyed only after the handler has run.
    static const bool at_exit = (pending(), std::atexit(remove_pending) == 0);
    (void)at_exit;
    old_ = std::filesystem::current_path();
    char tmpl[] = "/tmp/su3lgt_test_XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    pending() = dir_;
    std::filesystem::current_path(dir_);
  }
  void TearDown() override {
    std::filesystem::current_path(old_);
    remove_pending();
    pending().clear();
  }
  std::filesystem::path old_, dir_;

 private:
  static std::filesystem::path& pending() {
    static std::filesystem::path p;
    return p;
  }
  static void remove_pending() {
    std::error_code ec;
    if (!pending().empty()) std::filesystem::remove_all(pending(), ec);
  }
};
