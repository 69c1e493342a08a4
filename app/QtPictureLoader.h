#pragma once
// Pictures from files: Windows metafiles rendered as vector graphics through
// libwmf and Qt SVG, every other format through QImageReader (GIF among
// them). On a screen of device pixel ratio above 1, metafiles are drawn at
// that ratio and a raster picture "name.gif" is taken from "name@2x.gif"
// when that file exists; either way the image carries its ratio, so it
// shows at its logical size.

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <filesystem>
#include <future>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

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

    // Decodes the pictures on a few threads of their own; the Load,
    // LoadScaled and LoadFitted calls that ask for them take the results.
    void Preload(const std::vector<Request>& requests) override;
    ~QtPictureLoader() override;

    // Whether bytes start like a Windows metafile (placeable or standard).
    static bool IsMetafile(const QByteArray& bytes);

    // Renders metafile bytes; an invalid size means the natural size, fit
    // fits the natural size in size. The image has ratio times as many
    // pixels across and carries that device pixel ratio; a valid cut keeps
    // only its top left part of that logical size. A null image when the
    // bytes are not a metafile libwmf can play.
    static QImage RenderMetafile(const QByteArray& bytes, QSize size = QSize(), bool fit = false,
                                 qreal ratio = 1, QSize cut = QSize());

    // Pictures kept ready, at most.
    static constexpr std::size_t CacheLimit = 32;
    std::size_t CachedCount() const { return cache_.size(); }
    // Pictures asked for by Preload and not yet taken.
    std::size_t PendingCount() const { return pending_.size(); }

private:
    struct Key {
        std::filesystem::path File;
        QSize Size; // invalid for the natural size
        bool Fit = false;
        QSize Cut; // valid: the natural size, only this much of its top left
        bool operator<(const Key& o) const {
            if (File != o.File)
                return File < o.File;
            return std::tuple(Size.width(), Size.height(), Fit, Cut.width(), Cut.height()) <
                   std::tuple(o.Size.width(), o.Size.height(), o.Fit, o.Cut.width(), o.Cut.height());
        }
    };
    struct Entry {
        QImage Image;
        std::filesystem::file_time_type Modified;
        std::uintmax_t Bytes = 0;
        std::list<Key>::iterator Use;
    };

    struct Pending {
        Key File;
        std::filesystem::file_time_type Modified;
        std::uintmax_t Bytes = 0;
        QByteArray Data;
        qreal Device = 1; // the ratio a metafile is drawn at
        qreal Source = 1; // the ratio of a raster file: 2 for a "@2x" file
    };
    // Pictures of one file decoded on a thread of their own.
    struct Job {
        std::vector<Pending> Parts;
        std::promise<std::vector<QImage>> Done;
        std::future<std::vector<QImage>> Images = Done.get_future();
        bool Started = false; // handed to a thread
    };
    static constexpr unsigned MaxDecodingThreads = 3;
    QImage Get(const std::string& name, QSize size, bool fit, QSize cut = QSize());
    // Finds the file and reads it; nothing when it is missing or already
    // cached (then hit holds the cached picture).
    std::optional<Pending> Prepare(const std::string& name, QSize size, bool fit, QSize cut, QImage& hit);
    static QImage Decode(const Pending& pending);
    void Store(const Pending& pending, const QImage& image);
    // Takes the results of the job that decodes key, if there is one.
    void Collect(const Key& key);

    const FileLookup& files_;
    std::map<Key, Entry> cache_;
    std::list<Key> uses_; // most recent first
    std::map<Key, std::shared_ptr<Job>> pending_;
    std::vector<std::future<void>> workers_;
    qreal ratio_ = 1;
};

} // namespace velmora
