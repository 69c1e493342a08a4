// Test main for the sound tests: a sound server of the suite's own is started
// before the QApplication, since Qt connects to the server only once.
#include <QApplication>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>

#include "sound/SoundTests.h"

namespace velmora::testing {

PulseServer* TheServer = nullptr;

namespace {

class SoundEnvironment : public ::testing::Environment {
public:
    SoundEnvironment(int& argc, char** argv) : argc_(argc), argv_(argv) {}
    void SetUp() override {
        server_ = std::make_unique<PulseServer>();
        TheServer = server_.get();
        app_ = std::make_unique<QApplication>(argc_, argv_);
    }
    void TearDown() override {
        app_.reset();
        TheServer = nullptr;
        server_.reset();
    }

private:
    int& argc_;
    char** argv_;
    std::unique_ptr<PulseServer> server_;
    std::unique_ptr<QApplication> app_;
};

} // namespace

} // namespace velmora::testing

int main(int argc, char** argv) {
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (platform == nullptr || *platform == '\0')
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ::testing::InitGoogleTest(&argc, argv);
    static int qtArgc = argc;
    ::testing::AddGlobalTestEnvironment(new velmora::testing::SoundEnvironment(qtArgc, argv));
    return RUN_ALL_TESTS();
}
