#include "app/QtPictureLoader.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImageReader>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>
#include <string_view>
#include <thread>
#include <tuple>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "app/GifCheck.h"
#include "core/FileBounds.h"
#include "core/TextFile.h"

namespace velmora {

bool QtPictureLoader::Key::operator<(const Key& o) const {
    return std::tuple(File, Size.width(), Size.height(), Fit, Cut.width(), Cut.height()) <
           std::tuple(o.File, o.Size.width(), o.Size.height(), o.Fit, o.Cut.width(), o.Cut.height());
}

size_t qHash(const QtPictureLoader::Key& key, size_t seed) {
    return qHashMulti(seed, key.File, key.Size.width(), key.Size.height(), key.Fit, key.Cut.width(),
                      key.Cut.height());
}

QtPictureLoader::QtPictureLoader(const FileLookup& files)
    : files_(files), ratio_(qGuiApp != nullptr ? qGuiApp->devicePixelRatio() : 1.0) {
    pool_.setMaxThreadCount(
        std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, MaxDecodingThreads));
}

QtPictureLoader::~QtPictureLoader() {
    // Decoding threads still running are waited for.
    pool_.waitForDone();
}

void QtPictureLoader::SetDevicePixelRatio(qreal ratio) {
    if (!(ratio > 0) || !std::isfinite(ratio) || ratio == ratio_)
        return;
    pool_.waitForDone();
    pending_.clear();
    cache_.clear();
    ratio_ = ratio;
}

std::string QtPictureLoader::DoubleSizeName(const std::string& name) {
    const std::size_t dot = name.rfind('.');
    const std::size_t separator = name.find_last_of("\\/");
    if (dot == std::string::npos || dot == 0 || (separator != std::string::npos && dot < separator + 2))
        return std::string();
    std::string extension = name.substr(dot);
    for (char& c : extension)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (extension == ".wmf")
        return std::string();
    return name.substr(0, dot) + "@2x" + name.substr(dot);
}

QImage QtPictureLoader::Load(const std::string& name) {
    return Get(name, QSize(), false);
}

QImage QtPictureLoader::LoadVisible(const std::string& name, QSize visible) {
    if (!visible.isValid() || visible.isEmpty())
        return Load(name);
    return Get(name, QSize(), false, visible);
}

QImage QtPictureLoader::LoadScaled(const std::string& name, QSize size) {
    if (!size.isValid() || size.isEmpty())
        return QImage();
    return Get(name, size, false);
}

QImage QtPictureLoader::LoadFitted(const std::string& name, QSize box) {
    if (!box.isValid() || box.isEmpty())
        return QImage();
    return Get(name, box, true);
}

std::optional<QtPictureLoader::Pending>
QtPictureLoader::Prepare(const std::string& name, QSize size, bool fit, QSize cut, bool wait, QImage& hit) {
    hit = QImage();
    // On a dense screen a raster picture comes from its double-size file
    // when there is one.
    qreal source = 1;
    std::optional<std::filesystem::path> found;
    if (ratio_ > 1) {
        if (const std::string twice = DoubleSizeName(name); !twice.empty()) {
            found = files_.Find(twice);
            if (found)
                source = 2;
        }
    }
    if (!found)
        found = files_.Find(name);
    if (!found)
        return std::nullopt;
    std::error_code error;
    std::filesystem::path file = std::filesystem::absolute(*found, error);
    if (error)
        file = *found;
    const auto modified = std::filesystem::last_write_time(file, error);
    if (error)
        return std::nullopt;
    const std::uintmax_t bytesOnDisk = std::filesystem::file_size(file, error);
    if (error)
        return std::nullopt;

    const Key key{QString::fromStdString(file.string()), size, fit, cut};
    // A preload leaves a picture that is being decoded to its thread; a
    // load waits for it.
    if (!wait && pending_.count(key) != 0)
        return std::nullopt;
    Collect(key);
    if (const Entry* kept = cache_.object(key)) {
        if (kept->Modified == modified && kept->Bytes == bytesOnDisk) {
            hit = kept->Image;
            return std::nullopt;
        }
        cache_.remove(key);
    }
    // A file beyond any picture's size is not read at all.
    if (bytesOnDisk > MaxPictureBytes)
        return std::nullopt;
    const std::optional<std::string> raw = ReadFileBytes(file, MaxPictureBytes);
    if (!raw)
        return std::nullopt;
    return Pending{key, modified, bytesOnDisk, QByteArray::fromStdString(*raw), ratio_, source};
}

QImage QtPictureLoader::Decode(const Pending& pending) {
    const QByteArray& bytes = pending.Data;
    const QSize size = pending.File.Size;
    const bool fit = pending.File.Fit;
    // Told apart by their content, whatever the name says.
    if (IsMetafile(bytes)) {
        QImage image = RenderMetafile(bytes, size, fit, pending.Device, pending.File.Cut);
        // A picture behind a window is the largest one kept: when it covers
        // its frame it is kept at 16 bits a pixel, half the memory, its
        // flat colours moving by a few levels at most.
        if (pending.File.Cut.isValid() && image.format() == QImage::Format_RGB32)
            image.convertTo(QImage::Format_RGB16);
        return image;
    }
    // A GIF cut short would show half-decoded.
    const std::string_view view(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    if (IsGif(view) && !GifIsWhole(view))
        return QImage();
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    QImage image = reader.read();
    if (image.isNull())
        return image;
    // A double-size file shows at half its pixel size; scaled pictures keep
    // the pixels it has for the device. On a screen of a ratio between 1 and
    // 2 it is first brought smoothly down to that ratio, so that the screen
    // shows it pixel for pixel.
    qreal ratio = pending.Source > 1 ? pending.Source : 1;
    image.setDevicePixelRatio(ratio);
    if (ratio > 1 && pending.Device > 1 && pending.Device < ratio) {
        const QSize logical = image.deviceIndependentSize().toSize();
        image = image.scaled((logical * pending.Device).expandedTo(QSize(1, 1)), Qt::IgnoreAspectRatio,
                             Qt::SmoothTransformation);
        ratio = pending.Device;
        image.setDevicePixelRatio(ratio);
    }
    if (size.isValid()) {
        const QSize logical = image.deviceIndependentSize().toSize();
        // A sliver fitted to its box keeps at least one pixel a side.
        const QSize wanted = fit ? logical.scaled(size, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)) : size;
        if (wanted != logical && !wanted.isEmpty()) {
            image = image.scaled(wanted * ratio, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            image.setDevicePixelRatio(ratio);
        }
    }
    const QSize cut = pending.File.Cut;
    if (cut.isValid() && !cut.isEmpty()) {
        const QSize logical = image.deviceIndependentSize().toSize();
        if (logical.width() > cut.width() || logical.height() > cut.height()) {
            image = image.copy(QRect(QPoint(0, 0), logical.boundedTo(cut) * ratio));
            image.setDevicePixelRatio(ratio);
        }
    }
    return image;
}

void QtPictureLoader::Store(const Pending& pending, const QImage& image) {
    if (image.isNull())
        return;
    const qsizetype cost = std::max<qsizetype>(image.sizeInBytes(), CacheBytes / CacheLimit);
    cache_.insert(pending.File, new Entry{image, pending.Modified, pending.Bytes}, cost);
}

void QtPictureLoader::Collect(const Key& key) {
    const auto found = pending_.find(key);
    // A job still being put together (a picture asked twice by one preload)
    // has nothing to take yet.
    if (found == pending_.end() || !found->second->Started)
        return;
    const std::shared_ptr<Job> job = found->second;
    pending_.erase(found);
    QImage image = job->Image.result();
    // Small pictures are copied here, so that nothing kept lives in the
    // decoding threads' heaps and those can be given back whole (large ones
    // have pages of their own).
    if (image.sizeInBytes() < 128 * 1024)
        image = image.copy();
    Store(job->Part, image);
    image = QImage();
    job->Image = QFuture<QImage>(); // the threads' copies go before their heaps are trimmed
    if (pending_.empty())
        Settle();
}

void QtPictureLoader::Settle() {
    pool_.waitForDone();
#ifdef __GLIBC__
    // What the threads allocated while decoding goes back to the system.
    malloc_trim(0);
#endif
}

QImage QtPictureLoader::Get(const std::string& name, QSize size, bool fit, QSize cut) {
    QImage hit;
    std::optional<Pending> pending = Prepare(name, size, fit, cut, true, hit);
    if (!pending)
        return hit;
    QImage image = Decode(*pending);
    Store(*pending, image);
    return image;
}

void QtPictureLoader::Preload(const std::vector<Request>& requests) {
    // One job a picture, queued in the order asked: a file wanted at two
    // sizes is drawn at both side by side.
    std::vector<std::shared_ptr<Job>> jobs;
    for (const Request& r : requests) {
        const QSize size = r.Fit.isValid() && !r.Fit.isEmpty() ? r.Fit : QSize();
        const QSize cut =
            !size.isValid() && r.Visible.isValid() && !r.Visible.isEmpty() ? r.Visible : QSize();
        QImage hit;
        std::optional<Pending> p = Prepare(r.Name, size, size.isValid(), cut, false, hit);
        if (!p)
            continue;
        const std::shared_ptr<Job>& job = jobs.emplace_back(std::make_shared<Job>());
        pending_[p->File] = job;
        job->Part = std::move(*p);
    }
    // A job's part is left alone here until its result is taken.
    for (const std::shared_ptr<Job>& job : jobs) {
        job->Image = QtConcurrent::run(&pool_, [part = &job->Part] {
            // Whatever happens, the job gets an answer: a picture that
            // could not be decoded is a null one.
            try {
                return Decode(*part);
            } catch (...) {
                return QImage();
            }
        });
        job->Started = true;
    }
}

} // namespace velmora
