#pragma once
// KVTML 2.0 vocabularies, the files of the desktop's vocabulary programs,
// read and written with Qt's XML stream classes. No external entity is
// fetched, entity expansion is bounded, and the file itself is bounded
// (core/Vocabulary.h).

#include <QByteArray>
#include <filesystem>
#include <optional>
#include <string>

#include "core/Vocabulary.h"

namespace velmora {

struct VocabularyRead {
    std::optional<Vocabulary> List;
    std::string Error; // Italian, Windows-1252, when List is empty
};

// Reads a vocabulary from the file's bytes.
VocabularyRead ReadKvtml(const QByteArray& bytes);

// Reads the file: one that cannot be read, is beyond MaxVocabularyBytes or
// is no KVTML 2.0 gets its reason.
VocabularyRead ReadKvtmlFile(const std::filesystem::path& file);

// The vocabulary as KVTML 2.0, one lesson for each of its lessons; the same
// vocabulary always gives the same bytes.
QByteArray WriteKvtml(const Vocabulary& v);

} // namespace velmora
