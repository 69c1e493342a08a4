#pragma once
// Pictures from files: Windows metafiles rendered as vector graphics through
// libwmf and Qt SVG, every other format through QImageReader (GIF among
// them).

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <filesystem>
#include <list>
#include <map>
#include <optional>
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

    // Decodes the named pictures at their own size, several at once, so
    // that the following Load calls find them ready.
    void Preload(const std::vector<std::string>& names) override;

    // Whether bytes start like a Windows metafile (placeable or standard).
    static bool IsMetafile(const QByteArray& bytes);

    // Renders metafile bytes; an invalid size means the natural size. A null
    // image when the bytes are not a metafile libwmf can play.
    static QImage RenderMetafile(const QByteArray& bytes, QSize size = QSize());

    // Pictures kept ready, at most.
    static constexpr std::size_t CacheLimit = 32;
    std::size_t CachedCount() const { return cache_.size(); }

private:
    struct Key {
        std::filesystem::path File;
        QSize Size; // invalid for the natural size
        bool operator<(const Key& o) const {
            if (File != o.File)
                return File < o.File;
            return std::pair(Size.width(), Size.height()) < std::pair(o.Size.width(), o.Size.height());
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
    };
    QImage Get(const std::string& name, QSize size);
    // Finds the file and reads it; nothing when it is missing or already
    // cached (then hit holds the cached picture).
    std::optional<Pending> Prepare(const std::string& name, QSize size, QImage& hit);
    static QImage Decode(const QByteArray& bytes, QSize size);
    void Store(const Pending& pending, const QImage& image);

    const FileLookup& files_;
    std::map<Key, Entry> cache_;
    std::list<Key> uses_; // most recent first
};

} // namespace velmora
