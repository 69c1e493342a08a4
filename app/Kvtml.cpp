/*
 * Converts between KVTML text and a Vocabulary. Reader walks the XML as a stream: a method for an
 * element is entered on its start tag and leaves on its end tag, so the caller's loop of Next
 * calls goes on with the following sibling and stops at the parent's end. A method that fails
 * returns false, with the reason in error_ or in the stream's own error state; both are looked at
 * after a loop, because it also ends when Next fails. Run turns the two into one message.
 * WriteKvtml writes a flat form that Reader accepts.
 */
#include "app/Kvtml.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include "core/FileBounds.h"
#include "core/Text.h"
#include "core/TextFile.h"

namespace velmora {

namespace {

// Entries and lessons of one file, at most: far beyond any vocabulary.
constexpr int MaxEntries = 100000;
// Nested lessons count too, so this also bounds how deep Lesson can recurse.
constexpr int MaxLessons = 10000;
// Characters an entity may expand to, all told.
constexpr int EntityExpansionLimit = 4096;

// Trims before cutting, so blanks in front do not use up the bound.
std::string Utf8(const QString& text) {
    const QByteArray bytes = text.trimmed().left(static_cast<int>(MaxDescriptionBytes)).toUtf8();
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

class Reader {
public:
    explicit Reader(const QByteArray& bytes) : xml_(bytes) {
        xml_.setEntityExpansionLimit(EntityExpansionLimit);
    }

    // Can run once, since it uses up the stream. error_ is set by this class's own checks and is
    // kept as the more exact reason; XmlError speaks when it is empty. List is filled only when no
    // error stands, so a half-read vocabulary never gets out.
    VocabularyRead Run() {
        VocabularyRead out;
        Vocabulary v;
        if (!Root(v) && error_.empty())
            error_ = XmlError();
        if (!error_.empty()) {
            out.Error = error_;
            return out;
        }
        out.List = std::move(v);
        return out;
    }

private:
    // The next start or end element; entity references and errors stop it.
    bool Next() {
        // Text and comments between elements are passed over here. A false return has three
        // meanings: error_ is set, the stream has an error, or the document is simply at its end.
        while (!xml_.atEnd()) {
            const QXmlStreamReader::TokenType t = xml_.readNext();
            if (t == QXmlStreamReader::EntityReference) {
                error_ = "il file rimanda a un'entit\xE0 esterna (" + FromUtf16(xml_.name().toString()) +
                         "), che non viene letta";
                return false;
            }
            if (t == QXmlStreamReader::DTD && !ExternalEntitiesRefused())
                return false;
            if (t == QXmlStreamReader::StartElement || t == QXmlStreamReader::EndElement)
                return true;
        }
        return false;
    }
    // The reader never fetches an external entity; a file that declares
    // one is refused, so that what it would have held is not lost unsaid.
    bool ExternalEntitiesRefused() {
        // Looks at entity declarations alone: a DOCTYPE that names an external DTD, as
        // WriteKvtml's own does, passes. Entities defined inside the file have neither id and are
        // left to the expansion limit.
        for (const QXmlStreamEntityDeclaration& e : xml_.entityDeclarations())
            if (!e.systemId().isEmpty() || !e.publicId().isEmpty()) {
                error_ = "il file rimanda a un'entit\xE0 esterna (" + FromUtf16(e.name().toString()) +
                         "), che non viene letta";
                return false;
            }
        return true;
    }
    // Messages are Windows-1252 like the literals here, where \xE0 is an accented a. At most 40
    // characters of the given text go into one.
    static std::string FromUtf16(const QString& s) {
        const QByteArray b = s.left(40).toUtf8();
        return Utf8ToCp1252(std::string_view(b.constData(), static_cast<std::size_t>(b.size())));
    }
    bool IsStart(const char* name) const {
        return xml_.isStartElement() && xml_.name() == QLatin1String(name);
    }
    // A lesson: "container" as the desktop's vocabulary programs write it,
    // "lesson" as older converters did.
    bool IsLesson() const { return IsStart("container") || IsStart("lesson"); }

    // Reads the text of the element just started, up to its bound; an
    // element or an entity reference inside it is an error.
    bool Text(std::string& out) {
        QString text;
        while (!xml_.atEnd()) {
            switch (xml_.readNext()) {
            case QXmlStreamReader::Characters:
                // Text may arrive in several pieces, each cut to the room that is left. Once the
                // bound is reached the rest is still read and dropped, so that the stream ends up
                // on the end tag.
                if (text.size() < static_cast<qsizetype>(MaxDescriptionBytes))
                    text += xml_.text().left(static_cast<qsizetype>(MaxDescriptionBytes) - text.size());
                break;
            case QXmlStreamReader::EntityReference:
                error_ = "il file rimanda a un'entit\xE0 esterna (" + FromUtf16(xml_.name().toString()) +
                         "), che non viene letta";
                return false;
            case QXmlStreamReader::StartElement:
                // Raised on the stream rather than put in error_, so that XmlError adds the line
                // and column.
                xml_.raiseError(QStringLiteral("an element inside a text"));
                return false;
            case QXmlStreamReader::EndElement:
                // Assigned, not appended: when an element such as title is repeated, the last one
                // stands.
                out = Utf8(text);
                return true;
            default:
                break;
            }
        }
        return false;
    }
    // Skips the element just started with all it holds.
    bool Skip() {
        // Starts at 1 for the element already open. For an element holding one empty child, depth
        // goes 2, 1, 0, since an empty element gets an end token too.
        for (int depth = 1; depth > 0;) {
            if (!Next())
                return false;
            depth += xml_.isStartElement() ? 1 : -1;
        }
        return true;
    }

    bool Root(Vocabulary& v) {
        if (!Next())
            return false;
        if (!IsStart("kvtml")) {
            error_ = "non \xE8 un vocabolario KVTML";
            return false;
        }
        // Compared as text, so "2" or "2.00" is refused.
        if (xml_.attributes().value("version") != QLatin1String("2.0")) {
            error_ = "\xE8 un vocabolario KVTML di una versione che il gioco non legge (serve la 2.0)";
            return false;
        }
        // Sections may come in any order, and others, such as the identifiers that WriteKvtml
        // writes, are skipped whole.
        while (Next() && xml_.isStartElement()) {
            bool ok = true;
            if (IsStart("information"))
                ok = Information(v);
            else if (IsStart("entries"))
                ok = Entries(v);
            else if (IsStart("lessons"))
                ok = Lessons(v);
            else
                ok = Skip();
            if (!ok)
                return false;
        }
        // The loop above also ends when Next fails, so the root's end tag must be told from an
        // error.
        if (xml_.hasError() || !error_.empty())
            return false;
        // Whatever follows the root must still be well formed.
        while (!xml_.atEnd())
            if (!Next() && (xml_.hasError() || !error_.empty()))
                return false;
        return !xml_.hasError();
    }

    bool Information(Vocabulary& v) {
        while (Next() && xml_.isStartElement())
            if (!(IsStart("title") ? Text(v.Title) : Skip()))
                return false;
        return !xml_.hasError() && error_.empty();
    }

    bool Entries(Vocabulary& v) {
        while (Next() && xml_.isStartElement()) {
            if (!IsStart("entry")) {
                if (!Skip())
                    return false;
                continue;
            }
            // Tested before the entry is read: with 100000 stored, one more start tag refuses the
            // whole file rather than shortening the list.
            if (static_cast<int>(v.Entries.size()) >= MaxEntries) {
                error_ = "il file ha pi\xF9 di " + std::to_string(MaxEntries) + " voci";
                return false;
            }
            VocabularyEntry e;
            e.Id = Utf8(xml_.attributes().value("id").toString());
            bool translated = false;
            while (Next() && xml_.isStartElement()) {
                // Only the first translation gives the word; further ones are skipped.
                if (!IsStart("translation") || translated) {
                    if (!Skip())
                        return false;
                    continue;
                }
                translated = true;
                while (Next() && xml_.isStartElement()) {
                    bool ok = IsStart("text")      ? Text(e.Text)
                              : IsStart("comment") ? Text(e.Comment)
                              : IsStart("image")   ? Text(e.Image)
                                                   : Skip();
                    if (!ok)
                        return false;
                }
                if (xml_.hasError() || !error_.empty())
                    return false;
            }
            if (xml_.hasError() || !error_.empty())
                return false;
            v.Entries.push_back(std::move(e));
        }
        return !xml_.hasError() && error_.empty();
    }

    bool Lessons(Vocabulary& v) {
        while (Next() && xml_.isStartElement())
            if (!(IsLesson() ? Lesson(v) : Skip()))
                return false;
        return !xml_.hasError() && error_.empty();
    }

    // A lesson with the entries it holds itself ("entry" with an id, or an
    // older "entryid" holding it); lessons inside it follow
    // it as lessons of their own, in file order.
    bool Lesson(Vocabulary& v) {
        // Counts lessons as they start, including nested ones and those dropped below for having
        // no entries.
        if (++lessons_ > MaxLessons) {
            error_ = "il file ha pi\xF9 di " + std::to_string(MaxLessons) + " lezioni";
            return false;
        }
        // An index, not a reference: a nested lesson appends to v.Lessons, which may move its
        // elements.
        const std::size_t at = v.Lessons.size();
        v.Lessons.emplace_back();
        while (Next() && xml_.isStartElement()) {
            bool ok = true;
            if (IsStart("name")) {
                ok = Text(v.Lessons[at].Name);
            } else if (IsStart("entry")) {
                v.Lessons[at].EntryIds.push_back(Utf8(xml_.attributes().value("id").toString()));
                ok = Skip();
            } else if (IsStart("entryid")) {
                std::string id;
                ok = Text(id);
                v.Lessons[at].EntryIds.push_back(id);
            } else if (IsLesson()) {
                ok = Lesson(v);
            } else {
                ok = Skip();
            }
            if (!ok)
                return false;
        }
        if (xml_.hasError() || !error_.empty())
            return false;
        // A lesson that merely groups others is dropped once they are read. With the parent at 0
        // and its child at 1, erasing 0 moves the child to 0; the indices held by enclosing
        // lessons are smaller and stay right.
        if (v.Lessons[at].EntryIds.empty())
            v.Lessons.erase(v.Lessons.begin() + static_cast<std::ptrdiff_t>(at));
        return true;
    }

    std::string XmlError() const {
        const std::string where = " (riga " + std::to_string(xml_.lineNumber()) + ", colonna " +
                                  std::to_string(xml_.columnNumber()) + ")";
        if (xml_.error() == QXmlStreamReader::PrematureEndOfDocumentError)
            return "il file finisce a met\xE0: forse \xE8 stato troncato" + where;
        // Qt has no error code for this case, so its message is searched, without the first letter
        // so that a capital or a small one fits.
        if (xml_.errorString().contains(QLatin1String("xpansion")))
            return "il file definisce entit\xE0 che si espandono senza fine" + where;
        return "il file non \xE8 un XML corretto: " + FromUtf16(xml_.errorString()) + where;
    }

    QXmlStreamReader xml_;
    std::string error_;
    int lessons_ = 0;
};

QString Q(const std::string& utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

} // namespace

VocabularyRead ReadKvtml(const QByteArray& bytes) {
    return Reader(bytes).Run();
}

VocabularyRead ReadKvtmlFile(const std::filesystem::path& file) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(file, ec);
    // When file_size fails it returns the largest value, so ec must be looked at first.
    if (!ec && size > MaxVocabularyBytes) {
        VocabularyRead out;
        out.Error = "il file \xE8 troppo grande (" + std::to_string(size / (1024 * 1024)) +
                    " MiB, al massimo " + std::to_string(MaxVocabularyBytes / (1024 * 1024)) + ")";
        return out;
    }
    // The bound is given again because the file can grow after its size was taken.
    const std::optional<std::string> bytes = ReadFileBytes(file, MaxVocabularyBytes);
    if (!bytes) {
        VocabularyRead out;
        out.Error = ec ? "il file non c'\xE8 o non si pu\xF2 leggere"
                       : "il file non si pu\xF2 leggere o \xE8 troppo grande";
        return out;
    }
    return ReadKvtml(QByteArray(bytes->data(), static_cast<qsizetype>(bytes->size())));
}

// Lessons come out side by side, the form into which Lesson flattens nested ones. One without
// entries is written too, but is dropped when the file is read back.
QByteArray WriteKvtml(const Vocabulary& v) {
    QByteArray out;
    QXmlStreamWriter xml(&out);
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(2);
    xml.writeStartDocument();
    xml.writeDTD(
        QStringLiteral("<!DOCTYPE kvtml PUBLIC \"kvtml2.dtd\" \"http://edu.kde.org/kvtml/kvtml2.dtd\">"));
    xml.writeStartElement(QStringLiteral("kvtml"));
    xml.writeAttribute(QStringLiteral("version"), QStringLiteral("2.0"));
    xml.writeStartElement(QStringLiteral("information"));
    xml.writeTextElement(QStringLiteral("generator"), QStringLiteral("velmora-parole"));
    xml.writeTextElement(QStringLiteral("title"), Q(v.Title));
    xml.writeEndElement();
    xml.writeStartElement(QStringLiteral("identifiers"));
    xml.writeStartElement(QStringLiteral("identifier"));
    // The translation in each entry below refers to this identifier by the same id 0.
    xml.writeAttribute(QStringLiteral("id"), QStringLiteral("0"));
    xml.writeTextElement(QStringLiteral("name"), QStringLiteral("Italiano"));
    xml.writeTextElement(QStringLiteral("locale"), QStringLiteral("it"));
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeStartElement(QStringLiteral("entries"));
    for (const VocabularyEntry& e : v.Entries) {
        xml.writeStartElement(QStringLiteral("entry"));
        xml.writeAttribute(QStringLiteral("id"), Q(e.Id));
        xml.writeStartElement(QStringLiteral("translation"));
        xml.writeAttribute(QStringLiteral("id"), QStringLiteral("0"));
        xml.writeTextElement(QStringLiteral("text"), Q(e.Text));
        // Left out when empty; Reader then leaves the field empty as well.
        if (!e.Comment.empty())
            xml.writeTextElement(QStringLiteral("comment"), Q(e.Comment));
        if (!e.Image.empty())
            xml.writeTextElement(QStringLiteral("image"), Q(e.Image));
        xml.writeEndElement();
        xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeStartElement(QStringLiteral("lessons"));
    for (const VocabularyLesson& l : v.Lessons) {
        xml.writeStartElement(QStringLiteral("container"));
        xml.writeTextElement(QStringLiteral("name"), Q(l.Name));
        xml.writeTextElement(QStringLiteral("inpractice"), QStringLiteral("true"));
        for (const std::string& id : l.EntryIds) {
            xml.writeEmptyElement(QStringLiteral("entry"));
            // writeEmptyElement leaves the tag open for attributes until the next write, so the id
            // still lands in it.
            xml.writeAttribute(QStringLiteral("id"), Q(id));
        }
        xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndDocument();
    return out;
}

} // namespace velmora
