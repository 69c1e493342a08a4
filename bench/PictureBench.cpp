// The metafile renderer on the shipped genre pictures and the real-world
// samples: each drawn at its own size and as a start-window thumbnail.

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <benchmark/benchmark.h>
#include <string>

#include "app/QtPictureLoader.h"

using namespace velmora;

namespace {

// A file that cannot be opened gives an empty array, which DrawMetafile reports as an error.
QByteArray Read(const std::string& path) {
    QFile f(QString::fromStdString(path));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void DrawMetafile(benchmark::State& state, const std::string& path, QSize size) {
    // Read once before the timed loop, so that only the rendering is measured and not the disk.
    const QByteArray bytes = Read(path);
    if (bytes.isEmpty()) {
        state.SkipWithError("no such file");
        return;
    }
    for (auto _ : state) {
        // A default QSize is invalid, so the natural runs pass false as the last argument and the
        // thumbnails true. DoNotOptimize keeps the compiler from discarding the unused image.
        QImage image = QtPictureLoader::RenderMetafile(bytes, size, size.isValid());
        benchmark::DoNotOptimize(image);
    }
}

// Registered at start-up, one benchmark a file and size.
const bool registered = [] {
    const std::string data = VELMORA_SOURCE_DIR "/data/";
    const std::string samples = VELMORA_SOURCE_DIR "/../shared/wmf-samples/";
    std::vector<std::string> files;
    // Gives 00.wmf to 05.wmf.
    for (int g = 0; g < 6; ++g)
        files.push_back(data + "0" + std::to_string(g) + ".wmf");
    for (const char* name : {"ant.wmf", "2doorvan.wmf", "fulltest.wmf", "text.wmf", "fjftest.wmf"})
        files.push_back(samples + name);
    for (const std::string& file : files) {
        // The part after the last slash, so that benchmark names do not depend on the source
        // directory.
        const std::string name = file.substr(file.rfind('/') + 1);
        benchmark::RegisterBenchmark(("DrawMetafile/" + name + "/natural").c_str(), DrawMetafile, file,
                                     QSize())
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("DrawMetafile/" + name + "/thumbnail").c_str(), DrawMetafile, file,
                                     QSize(150, 110))
            ->Unit(benchmark::kMillisecond);
    }
    // The value only gives the constant an initializer, which runs the registration before main.
    return true;
}();

} // namespace
