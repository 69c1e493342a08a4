/*
 * Gives a test a directory of its own and makes it the process's working directory, so relative
 * paths land there until the destructor restores the earlier directory and deletes the tree.
 */
#include "support/CoreDoubles.h"

#include <fstream>
#include <random>
#include <sstream>

namespace velmora::testing {

TempDir::TempDir() {
    std::random_device rd;
    previous_ = std::filesystem::current_path();
    path_ = std::filesystem::temp_directory_path() /
            ("velmora-test-" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(path_);
    std::filesystem::current_path(path_);
}

TempDir::~TempDir() {
    std::error_code ec;
    // Leaves the directory before deleting it, and restores the owner's rights in case a test
    // withdrew them; failures go to ec, because a destructor must not throw.
    std::filesystem::current_path(previous_, ec);
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ec);
    std::filesystem::remove_all(path_, ec);
}

void TempDir::Write(const std::string& name, const std::string& bytes) const {
    std::filesystem::path p = path_ / name;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary);
    out << bytes;
}

std::string TempDir::Read(const std::string& name) const {
    std::ifstream in(path_ / name, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

bool TempDir::Exists(const std::string& name) const {
    return std::filesystem::exists(path_ / name);
}

} // namespace velmora::testing
