#pragma once
// Pictures from files: Windows metafiles drawn by the metafile renderer,
// every other format through QImageReader (GIF among them). On a screen of
// device pixel ratio above 1, metafiles are drawn at that ratio and a
// raster picture "name.gif" is taken from "name@2x.gif" when that file
// exists; either way the image carries its ratio, so it shows at its
// logical size. Pictures are kept in a QCache of bounded bytes and decoded
// ahead on a QThreadPool of a few threads.

#include <QByteArray>
#include <QCache>
#include <QFuture>
#include <QImage>
#include <QSize>
#include <QString>
#include <QThreadPool>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "app/MetafileRenderer.h"
#include "app/Platform.h"

namespace velmora {

class QtPictureLoader : public PictureLoader {
public:
    // Files are found through files, which must outlive this object.
    explicit QtPictureLoader(const FileLookup& files);

    // The picture at its own size: a metafile at the size its placeable
    // header gives (at 96 pixels per inch), or, without that header, the
    // size of its drawing. A null image when the file is missing or cannot
    // be read. Results are kept, so asking again for an unchanged file costs
    // a lookup only.
    QImage Load(const std::string& name) override;

    // The picture rendered to exactly size: a metafile is drawn afresh at
    // that size (crisp, being vector), any other picture is scaled smoothly.
    // A null image when the file is missing or cannot be read, or when size
    // is empty.
    QImage LoadScaled(const std::string& name, QSize size);

    // The picture fitted in box, keeping its proportions; a metafile is
    // drawn straight at that size.
    QImage LoadFitted(const std::string& name, QSize box) override;

    // The picture at its own size from its top left corner, cut to visible:
    // all of it that a window of that size can show. A large metafile is
    // drawn only as far as it can be seen.
    QImage LoadVisible(const std::string& name, QSize visible) override;

    // The device pixel ratio pictures are made for: the application's at
    // construction. Setting it forgets the pictures kept.
    qreal DevicePixelRatio() const { return ratio_; }
    void SetDevicePixelRatio(qreal ratio);

    // The name of the double-size variant of a raster picture ("a\\b.gif"
    // gives "a\\b@2x.gif"); empty for a metafile or a name without an
    // extension.
    static std::string DoubleSizeName(const std::string& name);

    // Decodes the pictures on the loader's threads; the Load, LoadScaled
    // and LoadFitted calls that ask for them take the results.
    void Preload(const std::vector<Request>& requests) override;
    ~QtPictureLoader() override;

    // The metafile renderer's, for the callers that hold the bytes.
    static bool IsMetafile(const QByteArray& bytes) { return velmora::IsMetafile(bytes); }
    static QImage RenderMetafile(const QByteArray& bytes, QSize size = QSize(), bool fit = false,
                                 qreal ratio = 1, QSize cut = QSize()) {
        return velmora::RenderMetafile(bytes, size, fit, ratio, cut);
    }

    // The bytes of the pictures kept, at most; each counts at least its
    // share of CacheLimit pictures, so that no more than that many are kept.
    static constexpr qsizetype CacheBytes = 64ll * 1024 * 1024;
    static constexpr std::size_t CacheLimit = 32;
    std::size_t CachedCount() const { return static_cast<std::size_t>(cache_.count()); }
    // Pictures asked for by Preload and not yet taken.
    std::size_t PendingCount() const { return pending_.size(); }

    // What a picture is asked as: its file, and its size (invalid for the
    // natural size), fitted or not, cut or not (valid: the natural size,
    // only this much of its top left).
    struct Key {
        QString File;
        QSize Size;
        bool Fit = false;
        QSize Cut;
        bool operator==(const Key& o) const = default;
        bool operator<(const Key& o) const;
    };

private:
    struct Entry {
        QImage Image;
        std::filesystem::file_time_type Modified;
        std::uintmax_t Bytes = 0;
    };
    // A file read, to be decoded.
    struct Pending {
        Key File;
        std::filesystem::file_time_type Modified;
        std::uintmax_t Bytes = 0;
        QByteArray Data;
        qreal Device = 1; // the ratio a metafile is drawn at
        qreal Source = 1; // the ratio of a raster file: 2 for a "@2x" file
    };
    // One picture, decoded on one of the pool's threads.
    struct Job {
        Pending Part;
        QFuture<QImage> Image;
        bool Started = false;
    };
    static constexpr int MaxDecodingThreads = 3;

    QImage Get(const std::string& name, QSize size, bool fit, QSize cut = QSize());
    // Finds the file and reads it; nothing when it is missing, beyond the
    // pictures' size or already kept (then hit holds the picture kept).
    // A picture being decoded is waited for and taken; without wait it is
    // left to its thread, and nothing is returned.
    std::optional<Pending> Prepare(const std::string& name, QSize size, bool fit, QSize cut, bool wait,
                                   QImage& hit);
    static QImage Decode(const Pending& pending);
    void Store(const Pending& pending, const QImage& image);
    // Takes the results of the job that decodes key, if there is one.
    void Collect(const Key& key);
    // Waits for every job, and gives what the threads' heaps no longer hold
    // back to the system.
    void Settle();

    const FileLookup& files_;
    QCache<Key, Entry> cache_{CacheBytes};
    std::map<Key, std::shared_ptr<Job>> pending_;
    QThreadPool pool_;
    qreal ratio_ = 1;
};

size_t qHash(const QtPictureLoader::Key& key, size_t seed = 0);

} // namespace velmora
