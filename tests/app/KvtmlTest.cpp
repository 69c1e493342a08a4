// Vocabularies opened to play: every file of the desktop's vocabulary
// package, files made to do harm, and the KVTML written back.

#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <fstream>
#include <iostream>

#include "app/Kvtml.h"
#include "app/ListOpening.h"
#include "core/Board.h"
#include "core/GameGlobals.h"
#include "core/Text.h"
#include "core/WordList.h"
#include "support/CoreDoubles.h"
#include "support/Doubles.h"

using namespace velmora;
using namespace velmora::testing;
namespace fs = std::filesystem;

namespace {

// Both package tests read the files installed here and stop with a message naming the package when
// the directory is missing, so their results depend on the machine's installed data.
const fs::path Package = "/usr/share/apps/kvtml";

// Collects the regular files at any depth under the directory. The iterator throws when the
// directory does not exist, which is why each caller asserts is_directory first.
std::vector<fs::path> PackageFiles(const fs::path& under) {
    std::vector<fs::path> files;
    for (const auto& e : fs::recursive_directory_iterator(under))
        if (e.is_regular_file())
            files.push_back(e.path());
    // Directory iteration has no specified order; sorting keeps the traces and printed figures in
    // the same order on every run.
    std::sort(files.begin(), files.end());
    return files;
}

// Composes a first board of genre k as the game does on an 800-pixel screen.
int FirstBoardNames(const PlayList& list, int k) {
    // The globals and the candidate table are new on each call, so one genre's board cannot affect
    // the next one's.
    GameGlobals g;
    CandidateTable table;
    FakeClock clock;
    ScriptedRandom random;
    // The names of genre k, counted from 0, go into g and table, which ComposeBoard then draws on;
    // the reading therefore has to come first.
    ReadListGenreNames(list, k, g, table);
    g.HelpPercent = 40;
    AdvanceBoardBudget(g);
    ComposeBoard(g, table, random, clock, 800, 303);
    // Board names are counted from 1 to NameCount inclusive, and each may hold at most 15 bytes.
    // The count is returned so that callers can require at least one name.
    for (int r = 1; r <= g.NameCount; ++r)
        EXPECT_LE(g.BoardNames[r].size(), 15u);
    return g.NameCount;
}

// Builds a whole document around the given pieces. They go in unescaped, so an entity reference
// such as &l12; reaches the parser as one. The doctype stands between the XML declaration and the
// root element, where XML requires it, and with no lessons the lessons element is left out
// altogether.
std::string Kvtml(const std::string& entries, const std::string& lessons = "",
                  const std::string& doctype = "") {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + doctype +
           "<kvtml version=\"2.0\"><information><title>Prova</title></information><entries>" + entries +
           "</entries>" + (lessons.empty() ? "" : "<lessons>" + lessons + "</lessons>") + "</kvtml>\n";
}

// The extra markup follows the text inside the same translation, which is where the picture cases
// put their image element.
std::string Entry(int id, const std::string& text, const std::string& more = "") {
    return "<entry id=\"" + std::to_string(id) + "\"><translation id=\"0\"><text>" + text + "</text>" + more +
           "</translation></entry>";
}

// Watches a directory for files opened in it.
class OpenWatch {
public:
    // Non-blocking, so that a read with no event waiting returns -1 at once instead of hanging the
    // test.
    explicit OpenWatch(const fs::path& dir) : fd_(inotify_init1(IN_NONBLOCK)) {
        // The watch reports only what happens after this call, and covers the directory and its
        // direct children, not deeper levels.
        inotify_add_watch(fd_, dir.c_str(), IN_OPEN | IN_ACCESS);
    }
    // Closing the inotify descriptor also drops its watch.
    ~OpenWatch() { close(fd_); }
    // Any bytes read mean at least one event. Reading takes the events off the queue, so a second
    // call does not report the same ones again.
    bool Opened() const {
        char buf[4096];
        return read(fd_, buf, sizeof buf) > 0;
    }

private:
    int fd_;
};

} // namespace

TEST(KvtmlPackage, EveryItalianFileOpensWithEveryEntryCountedAndABoardOfEachGenre) {
    ASSERT_TRUE(fs::is_directory(Package / "it")) << "kdeedu-kvtml-data is not installed";
    const std::vector<fs::path> files = PackageFiles(Package / "it");
    // An exact count, so a package release that adds or drops an Italian file fails here and the
    // number has to be updated.
    EXPECT_EQ(files.size(), 14u);
    for (const fs::path& file : files) {
        SCOPED_TRACE(file.string());
        ScriptedDialogs dialogs;
        const std::optional<PlayList> list = OpenPlayList(file, dialogs);
        ASSERT_TRUE(list.has_value()) << (dialogs.Messages.empty() ? "" : dialogs.Messages[0].Prompt);
        ASSERT_EQ(dialogs.Messages.size(), 1u);
        EXPECT_GT(list->Entries, 0);
        // Each entry is either playable or listed as left out, with none lost or counted twice.
        // The message is then searched for the stem "parol", which fits both the singular "parola"
        // and the plural "parole".
        EXPECT_EQ(list->Playable + static_cast<int>(list->LeftOut.size()), list->Entries);
        // The message gives the same figures.
        EXPECT_NE(dialogs.Messages[0].Prompt.find(std::to_string(list->Playable) + " parol"),
                  std::string::npos)
            << dialogs.Messages[0].Prompt;
        ASSERT_FALSE(list->Genres.empty());
        EXPECT_LE(list->Genres.size(), 6u);
        for (int k = 0; k < static_cast<int>(list->Genres.size()); ++k)
            EXPECT_GE(FirstBoardNames(*list, k), 1) << list->Genres[k].Name;
        std::cout << "[ figures  ] " << file.filename().string() << ": entries " << list->Entries
                  << ", playable " << list->Playable << ", left out " << list->LeftOut.size() << ", genres "
                  << list->Genres.size() << '\n';
    }
}

TEST(KvtmlPackage, EveryFileInEveryLanguageOpensOrSaysWhy) {
    ASSERT_TRUE(fs::is_directory(Package)) << "kdeedu-kvtml-data is not installed";
    const std::vector<fs::path> files = PackageFiles(Package);
    // Guards against a nearly empty directory, where the loop would pass having checked almost
    // nothing.
    ASSERT_GT(files.size(), 300u);
    int opened = 0, refused = 0;
    for (const fs::path& file : files) {
        SCOPED_TRACE(file.string());
        ScriptedDialogs dialogs;
        const std::optional<PlayList> list = OpenPlayList(file, dialogs);
        // Exactly one message is expected whether the file opens or is refused.
        ASSERT_EQ(dialogs.Messages.size(), 1u);
        EXPECT_FALSE(dialogs.Messages[0].Prompt.empty());
        if (list) {
            ++opened;
            EXPECT_EQ(list->Playable + static_cast<int>(list->LeftOut.size()), list->Entries);
            for (int k = 0; k < static_cast<int>(list->Genres.size()); ++k)
                EXPECT_GE(FirstBoardNames(*list, k), 1);
        } else {
            ++refused;
        }
    }
    std::cout << "[ figures  ] " << files.size() << " files: " << opened << " open, " << refused
              << " say why not\n";
    // Some files may be refused, but a change that makes the reader turn away many more of them
    // fails here.
    EXPECT_GT(opened, 250);
}

// Each hostile file gets one message naming its fault; nothing is read
// from outside the list's folder.
TEST(KvtmlHostile, EachFileGetsItsMessageAndNothingOutsideIsRead) {
    TempDir scratch;
    const fs::path folder = scratch.Path() / "elenco";
    // A sibling of the list's folder, so ../fuori/segreto.gif names a file that really exists: the
    // picture case cannot pass merely because its target is missing.
    const fs::path outside = scratch.Path() / "fuori";
    fs::create_directories(folder);
    fs::create_directories(outside);
    std::ofstream(outside / "segreto.txt") << "SEGRETISSIMO";
    std::ofstream(outside / "segreto.gif") << "GIF89a";

    // Twelve levels of entities, each made of ten references to the one below. l1 is ten times
    // "ha", 20 bytes, and l12 would be 10^12 times "ha", about 2 TB, from a document of very
    // modest size.
    std::string laughs = "<!DOCTYPE kvtml [<!ENTITY l0 \"ha\">";
    for (int i = 1; i <= 12; ++i)
        laughs += "<!ENTITY l" + std::to_string(i) + " \"" + [&] {
            std::string s;
            for (int k = 0; k < 10; ++k)
                s += "&l" + std::to_string(i - 1) + ";";
            return s;
        }() + "\">";
    laughs += "]>\n";
    const std::string external =
        "<!DOCTYPE kvtml [<!ENTITY x SYSTEM \"file://" + (outside / "segreto.txt").string() + "\">]>\n";
    const std::string whole = Kvtml(Entry(0, "gatto") + Entry(1, "cane"));

    struct Case {
        const char* what;
        std::string bytes;
        bool opens;
        // A fragment the message must contain, in single-byte text: \xE0 is an accented a. Where a
        // digit follows such an escape the literal is split, since "\xAB7" would be read as one
        // longer hex escape.
        const char* says;
    } cases[] = {
        {"billion laughs", Kvtml(Entry(0, "&l12;"), "", laughs), false, "si espandono"},
        {"external entity", Kvtml(Entry(0, "&x;"), "", external), false, "entit\xE0 esterna"},
        {"missing entries",
         Kvtml(Entry(0, "gatto"), "<lesson><name>Uno</name><entry id=\"0\"/><entry id=\"7\"/></lesson>"),
         true,
         "nomina la voce \xAB"
         "7\xBB"},
        {"picture outside", Kvtml(Entry(0, "gatto", "<image>../fuori/segreto.gif</image>")), true,
         "non \xE8 un file della cartella"},
        {"passwd", Kvtml(Entry(0, "gatto", "<image>../../../../../../etc/passwd</image>")), true,
         "non \xE8 un file della cartella"},
        {"absolute picture",
         Kvtml(Entry(0, "gatto", "<image>" + (outside / "segreto.gif").string() + "</image>")), true,
         "non \xE8 un file della cartella"},
        {"truncated", whole.substr(0, whole.size() / 2), false, "troncato"},
        {"not kvtml 2", "<?xml version=\"1.0\"?><kvtml encoding=\"UTF-8\"><e><o>x</o></e></kvtml>", false,
         "versione"},
        {"no word at all", Kvtml(Entry(0, "") + Entry(1, "supercalifragilistichespiralidoso")), false,
         "nessuna parola"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The stream is a temporary, closed at the end of this statement, so the bytes are on disk
        // before the list is opened.
        std::ofstream(folder / "lista.kvtml", std::ios::binary | std::ios::trunc) << c.bytes;
        // Started after the outside files were written, so their creation raises no event, and
        // made anew for each case so that no event carries over.
        OpenWatch watch(outside);
        ScriptedDialogs dialogs;
        const std::optional<PlayList> list = OpenPlayList(folder / "lista.kvtml", dialogs);
        EXPECT_EQ(list.has_value(), c.opens);
        ASSERT_EQ(dialogs.Messages.size(), 1u);
        EXPECT_NE(dialogs.Messages[0].Prompt.find(c.says), std::string::npos) << dialogs.Messages[0].Prompt;
        EXPECT_EQ(dialogs.Messages[0].Prompt.find("SEGRETISSIMO"), std::string::npos);
        EXPECT_FALSE(watch.Opened());
        // A bad picture path costs the word its picture, not its place: the list still opens and
        // the word stays without one.
        if (list) {
            for (const ListGenre& g : list->Genres)
                for (const ListWord& w : g.Words)
                    EXPECT_TRUE(w.Picture.empty());
        }
    }
}

// A word of 100 MB: the file is refused by its size before it is read;
// a word of 1 MB within the bound is read and left out as too long.
TEST(KvtmlHostile, HugeWordsAreRefusedOrLeftOut) {
    TempDir scratch;
    // The @ marks where the huge word goes; it occurs nowhere else in the document, so find gives
    // the right place to split.
    const std::string head = Kvtml(Entry(0, "gatto") + Entry(1, "@"));
    const std::size_t at = head.find('@');
    for (std::size_t size : {std::size_t(100) * 1024 * 1024, std::size_t(1024) * 1024}) {
        SCOPED_TRACE(size);
        {
            // The inner block closes the stream, and so flushes it, before the file is opened as a
            // list. The word is written in 1 MiB chunks, 100 for the first size and one for the
            // second.
            std::ofstream out(scratch.Path() / "grande.kvtml", std::ios::binary | std::ios::trunc);
            out << head.substr(0, at);
            const std::string chunk(1024 * 1024, 'a');
            for (std::size_t n = 0; n < size; n += chunk.size())
                out << chunk;
            out << head.substr(at + 1);
        }
        ScriptedDialogs dialogs;
        const std::optional<PlayList> list = OpenPlayList(scratch.Path() / "grande.kvtml", dialogs);
        ASSERT_EQ(dialogs.Messages.size(), 1u);
        if (size > MaxVocabularyBytes) {
            EXPECT_FALSE(list.has_value());
            EXPECT_NE(dialogs.Messages[0].Prompt.find("troppo grande"), std::string::npos);
        } else {
            ASSERT_TRUE(list.has_value());
            EXPECT_EQ(list->Playable, 1);
            ASSERT_EQ(list->LeftOut.size(), 1u);
            EXPECT_NE(list->LeftOut[0].Reason.find("troppo lunga"), std::string::npos);
            // The message must not quote the 1 MiB word in full.
            EXPECT_LT(dialogs.Messages[0].Prompt.size(), 2000u);
        }
    }
    fs::remove(scratch.Path() / "grande.kvtml");
}

TEST(Kvtml, WrittenListReadsBackTheSameAndWritesTheSameBytes) {
    Vocabulary v;
    v.Title = "Animali & c. <prova>";
    // The values hold what writing can damage: quotes, an accented letter in UTF-8, and an empty
    // comment and image. The title adds an ampersand and angle brackets, which XML must escape.
    v.Entries = {{"0", "gatto", "Fa \"miao\"", "lista-immagini/gatto.png"}, {"1", "perch\xC3\xA9", "", ""}};
    v.Lessons = {{"Casa", {"0"}}, {"Fattoria", {"1", "0"}}};
    const QByteArray bytes = WriteKvtml(v);
    const VocabularyRead read = ReadKvtml(bytes);
    ASSERT_TRUE(read.List.has_value()) << read.Error;
    EXPECT_EQ(read.List->Title, v.Title);
    ASSERT_EQ(read.List->Entries.size(), 2u);
    EXPECT_EQ(read.List->Entries[0].Comment, "Fa \"miao\"");
    EXPECT_EQ(read.List->Entries[0].Image, "lista-immagini/gatto.png");
    EXPECT_EQ(read.List->Entries[1].Text, "perch\xC3\xA9");
    ASSERT_EQ(read.List->Lessons.size(), 2u);
    EXPECT_EQ(read.List->Lessons[1].Name, "Fattoria");
    EXPECT_EQ(read.List->Lessons[1].EntryIds, (std::vector<std::string>{"1", "0"}));
    // Comparing the bytes of a second writing also covers fields not checked one by one above,
    // such as the first lesson.
    EXPECT_EQ(WriteKvtml(*read.List), bytes);
}

// Lessons as the desktop's programs write them (containers, nested ones
// following their parent) and as older converters did.
TEST(Kvtml, LessonsOfEitherSpellingInFileOrder) {
    const std::string entries = Entry(0, "uno") + Entry(1, "due") + Entry(2, "tre");
    struct Case {
        const char* what;
        std::string lessons;
        // Lesson names with their entry ids, in file order. Nested A1 comes after A as a lesson of
        // its own, the container without entries gives none, and ids 2 and 0 stay in that order,
        // unsorted.
        std::vector<std::pair<std::string, std::vector<std::string>>> expected;
    } cases[] = {
        {"containers",
         "<container><name>A</name><entry id=\"0\"/><entry id=\"2\"/></container>"
         "<container><name>B</name><entry id=\"1\"/></container>",
         {{"A", {"0", "2"}}, {"B", {"1"}}}},
        {"nested",
         "<container><name>A</name><entry id=\"0\"/><container><name>A1</name><entry id=\"1\"/>"
         "</container></container><container><name>Vuota</name></container>",
         {{"A", {"0"}}, {"A1", {"1"}}}},
        {"older",
         "<lesson><name>L</name><query>false</query><entryid>2</entryid><entryid>0</entryid></lesson>",
         {{"L", {"2", "0"}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const VocabularyRead read = ReadKvtml(QByteArray::fromStdString(Kvtml(entries, c.lessons)));
        ASSERT_TRUE(read.List.has_value()) << read.Error;
        std::vector<std::pair<std::string, std::vector<std::string>>> got;
        for (const VocabularyLesson& l : read.List->Lessons)
            got.emplace_back(l.Name, l.EntryIds);
        EXPECT_EQ(got, c.expected);
    }
}
