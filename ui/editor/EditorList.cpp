/*
 * Moves the word editor's list between memory and disk and turns picture files into help cards.
 * Saving runs through ToVocabulary, which picks ids and card file names, then SaveEditorList
 * writes the cards and last the KVTML file that names them. Opening goes the other way: the
 * entries are indexed by id, each lesson becomes a genre, and pictures are loaded as its words are
 * built. Failures come back as Italian text in the result, and what was only partly taken over is
 * reported in Notes.
 */
#include "ui/editor/EditorList.h"

#include <QBuffer>
#include <QDir>
#include <QImageReader>
#include <QPainter>
#include <set>

#include "app/Kvtml.h"
#include "app/QtText.h"
#include "core/TextFile.h"

namespace fs = std::filesystem;

namespace velmora {

namespace {

// A picture beyond these is refused before it is decoded.
constexpr qint64 MaxPictureFileBytes = 32 * 1024 * 1024;
// The limit is inclusive: 8000 x 5000 is exactly 40,000,000 pixels and passes. A well-compressed
// file can be small and still decode to a huge image, so the file size alone is not enough of a
// bound.
constexpr qint64 MaxPicturePixels = 40 * 1000 * 1000;

// Outer spaces are dropped on the way to the file only; the text in the editor's list keeps them.
std::string Utf8(const QString& text) {
    return text.trimmed().toStdString();
}

QString Q(const std::string& utf8) {
    return QString::fromStdString(utf8);
}

// Scales the picture to the largest size that fits the card and centres it. A 400 x 300 source at
// scale 1 becomes 120 x 90 and is drawn 30 pixels down, leaving white bands above and below.
// Transparent parts show the white fill, and smaller pictures are enlarged.
QImage Fit(const QImage& source, int scale) {
    QImage card(CardWidth * scale, CardHeight * scale, QImage::Format_RGB32);
    card.fill(Qt::white);
    const QImage fitted = source.scaled(card.size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QPainter p(&card);
    p.drawImage((card.width() - fitted.width()) / 2, (card.height() - fitted.height()) / 2, fitted);
    return card;
}

// A file name of plain letters and digits for a word's card.
QString CardName(const QString& word, std::set<QString>& taken) {
    QString base;
    // Decomposition splits an accented letter into its base and a combining mark, and the mark
    // then matches neither branch and falls away: "Caffè latte" gives "caffe-latte". Spaces,
    // hyphens and apostrophes become one hyphen, never a leading or a doubled one.
    for (QChar c : word.normalized(QString::NormalizationForm_D).toLower())
        if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
            base += c;
        else if ((c.isSpace() || c == '-' || c == '\'') && !base.endsWith('-') && !base.isEmpty())
            base += '-';
    while (base.endsWith('-'))
        base.chop(1);
    // Reached when the word is empty or has no Latin letter or digit at all.
    if (base.isEmpty())
        base = QStringLiteral("parola");
    base = base.left(40);
    QString name = base;
    // The first "casa" keeps its name, the next become "casa-2" and "casa-3". The number goes on
    // after the cut to 40 characters, so long words that share their beginning still get different
    // names.
    for (int n = 2; taken.count(name) != 0; ++n)
        name = base + '-' + QString::number(n);
    taken.insert(name);
    return name;
}

QByteArray Png(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The length is passed along because PNG data contains zero bytes, which would end a plain C
// string early.
bool Write(const fs::path& path, const QByteArray& bytes) {
    return ReplaceFileBytes(path,
                            std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

// Returns a null image for anything it cannot or will not read, so the caller has a single test to
// make.
QImage ReadPicture(const fs::path& file) {
    QImageReader reader(QString::fromStdString(file.string()));
    const QSize size = reader.size();
    // The size is asked for before any decoding. The product is taken in 64 bits: 50,000 x 50,000
    // would overflow an int and could slip under the limit.
    if (!size.isValid() || qint64(size.width()) * size.height() > MaxPicturePixels)
        return QImage();
    return reader.read();
}

} // namespace

// Either Error is set and both images are null, or Error is empty and both are filled.
CardPictures MakeCardPictures(const QString& file) {
    CardPictures out;
    const QString shown = QFileInfo(file).fileName();
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) {
        out.Error = QString("Non riesco a leggere il file \u00ab%1\u00bb.").arg(shown);
        return out;
    }
    if (f.size() > MaxPictureFileBytes) {
        out.Error =
            QString("Il file \u00ab%1\u00bb \u00e8 troppo grande per un'immagine (al massimo 32 MiB).")
                .arg(shown);
        return out;
    }
    QImageReader reader(&f);
    const QByteArray format = reader.format();
    const QSize size = reader.size();
    QImage image;
    // Format and dimensions are checked before read(), which is the costly step. It is called
    // once, so an animated GIF gives its first frame.
    if ((format == "png" || format == "jpeg" || format == "gif") && size.isValid() &&
        qint64(size.width()) * size.height() <= MaxPicturePixels)
        image = reader.read();
    // A refused format, a refused size and a failed decoding all end here with a null image and
    // share one message.
    if (image.isNull()) {
        out.Error =
            QString("Il file \u00ab%1\u00bb non \u00e8 un'immagine PNG, JPEG o GIF che riesco a leggere: "
                    "scegline un'altra.")
                .arg(shown);
        return out;
    }
    // Both sizes are made from the original picture, so the large card is not a blown-up copy of
    // the small one.
    out.Card = Fit(image, 1);
    out.Card2x = Fit(image, 2);
    return out;
}

// The pointers put into pictureNames refer to words inside the list passed in, so that list must
// outlive them and stay unchanged while they are used.
Vocabulary ToVocabulary(const EditorList& list, const QString& pictureFolder,
                        std::vector<std::pair<QString, const EditorWord*>>* pictureNames) {
    Vocabulary v;
    v.Title = Utf8(list.Title);
    // Shared by all genres, since every card goes into the same folder.
    std::set<QString> taken;
    int id = 0;
    for (const EditorGenre& genre : list.Genres) {
        VocabularyLesson lesson;
        lesson.Name = Utf8(genre.Name);
        for (const EditorWord& word : genre.Words) {
            VocabularyEntry e;
            // Ids are numbered afresh across the whole list: after a genre of three words (0, 1,
            // 2) the next genre starts at 3.
            e.Id = std::to_string(id++);
            e.Text = Utf8(word.Text);
            e.Comment = Utf8(word.Description);
            if (!word.Card.isNull()) {
                const QString name = CardName(word.Text, taken) + ".png";
                e.Image = Utf8(pictureFolder + '/' + name);
                if (pictureNames != nullptr)
                    pictureNames->emplace_back(name, &word);
            }
            lesson.EntryIds.push_back(e.Id);
            v.Entries.push_back(std::move(e));
        }
        v.Lessons.push_back(std::move(lesson));
    }
    return v;
}

// The list is written last, so a card that fails leaves the earlier list file untouched. The
// folder is created only when some word has a card.
QString SaveEditorList(const EditorList& list, const fs::path& file) {
    const QString folderName = QString::fromStdString(file.stem().string()) + "-immagini";
    const fs::path folder = file.parent_path() / folderName.toStdString();
    std::vector<std::pair<QString, const EditorWord*>> pictures;
    const Vocabulary v = ToVocabulary(list, folderName, &pictures);
    const QString where = QString::fromStdString(file.parent_path().string());
    const QString failed =
        QString(
            "Non riesco a salvare l'elenco in \u00ab%1\u00bb: la cartella \u00e8 di sola lettura o il disco "
            "\u00e8 pieno. L'elenco resta aperto com'era: salvalo altrove con \u00abSalva come\u00bb.")
            .arg(where);
    if (!pictures.empty()) {
        // The error_code form reports failure without throwing, and a folder that already exists
        // is no error.
        std::error_code ec;
        fs::create_directories(folder, ec);
        if (ec)
            return failed;
    }
    for (const auto& [name, word] : pictures) {
        const QString doubled = name.left(name.size() - 4) + "@2x.png";
        if (!Write(folder / name.toStdString(), Png(word->Card)) ||
            !Write(folder / doubled.toStdString(), Png(word->Card2x)))
            return failed;
    }
    if (!Write(file, WriteKvtml(v)))
        return failed;
    return QString();
}

EditorOpened OpenEditorList(const fs::path& file) {
    EditorOpened out;
    // Made absolute so that a bare file name also has a parent folder to look for pictures in.
    const VocabularyRead read = ReadKvtmlFile(fs::absolute(file));
    const QString shown = QString::fromStdString(file.filename().string());
    if (!read.List) {
        out.Error =
            QString("Non riesco ad aprire \u00ab%1\u00bb: %2. L'elenco che stavi scrivendo resta com'era.")
                .arg(shown, ToQt(read.Error));
        return out;
    }
    const Vocabulary& v = *read.List;
    const fs::path folder = fs::absolute(file).parent_path();
    EditorList list;
    list.Title = Q(v.Title);
    // Points into the entries of read, which lives until the function returns. With a repeated id
    // emplace keeps the first entry.
    std::map<std::string, const VocabularyEntry*> byId;
    for (const VocabularyEntry& e : v.Entries)
        byId.emplace(e.Id, &e);
    // A picture that cannot be used costs the word its card and adds a note, but the word itself
    // is kept. An entry named by two lessons is built twice and becomes two independent words.
    auto word = [&](const VocabularyEntry& e) {
        EditorWord w;
        w.Text = Q(e.Text);
        w.Description = Q(e.Comment);
        if (!e.Image.empty()) {
            const std::optional<fs::path> picture = PictureInsideFolder(folder, e.Image);
            const QImage image = picture ? ReadPicture(*picture) : QImage();
            if (image.isNull()) {
                out.Notes << QString("l'immagine di \u00ab%1\u00bb non si trova nella cartella dell'elenco")
                                 .arg(w.Text);
            } else {
                // A picture already at card size is not scaled again, so opening and saving
                // repeatedly does not blur it.
                w.Card = image.size() == QSize(CardWidth, CardHeight)
                             ? image.convertToFormat(QImage::Format_RGB32)
                             : Fit(image, 1);
                const std::string name = picture->filename().string();
                const std::size_t dot = name.rfind('.');
                const fs::path doubled =
                    picture->parent_path() / (dot == std::string::npos
                                                  ? name + "@2x"
                                                  : name.substr(0, dot) + "@2x" + name.substr(dot));
                const QImage big = fs::is_regular_file(doubled) ? ReadPicture(doubled) : QImage();
                // The larger file counts only at exactly 240 x 300; a missing, unreadable or
                // differently sized one is replaced by a fit of the main picture.
                w.Card2x = big.size() == QSize(2 * CardWidth, 2 * CardHeight)
                               ? big.convertToFormat(QImage::Format_RGB32)
                               : Fit(image, 2);
            }
        }
        return w;
    };
    if (v.Lessons.empty()) {
        EditorGenre genre;
        genre.Name = list.Title;
        for (const VocabularyEntry& e : v.Entries)
            genre.Words.push_back(word(e));
        list.Genres.push_back(std::move(genre));
    } else {
        for (const VocabularyLesson& l : v.Lessons) {
            // With six genres in place the first lesson left over is named in the note and the
            // loop ends.
            if (list.Genres.size() == static_cast<std::size_t>(MaxListGenres)) {
                out.Notes << QString("le lezioni oltre la sesta (da \u00ab%1\u00bb in poi) non si possono "
                                     "modificare qui: salvando con lo stesso nome andrebbero perse")
                                 .arg(Q(l.Name));
                break;
            }
            EditorGenre genre;
            genre.Name = Q(l.Name);
            for (const std::string& id : l.EntryIds) {
                const auto at = byId.find(id);
                if (at != byId.end())
                    genre.Words.push_back(word(*at->second));
                else
                    out.Notes
                        << QString(
                               "la lezione \u00ab%1\u00bb nomina la voce \u00ab%2\u00bb, che nel file non "
                               "c'\u00e8")
                               .arg(genre.Name, Q(id));
            }
            list.Genres.push_back(std::move(genre));
        }
        // Entries no lesson names (a later one with an id already taken
        // among them) have no genre here: saving would drop them.
        std::set<std::string> named;
        // Goes through every lesson, also those past the limit, so their entries are not reported
        // a second time as belonging to none.
        for (const VocabularyLesson& l : v.Lessons)
            named.insert(l.EntryIds.begin(), l.EntryIds.end());
        std::vector<const VocabularyEntry*> left;
        // The second test catches duplicates: of two entries with id "7" the lessons reach only
        // the first, so the second is reported although its id is named.
        for (const VocabularyEntry& e : v.Entries)
            if (named.count(e.Id) == 0 || byId.at(e.Id) != &e)
                left.push_back(&e);
        if (!left.empty())
            out.Notes << QString(
                             "%1 %2 in nessuna lezione (da \u00ab%3\u00bb) non si possono modificare qui: "
                             "salvando con lo stesso nome andrebbero perse")
                             .arg(left.size())
                             .arg(left.size() == 1 ? "voce che non \u00e8" : "voci che non sono")
                             .arg(Q(left.front()->Text));
    }
    out.List = std::move(list);
    return out;
}

} // namespace velmora
