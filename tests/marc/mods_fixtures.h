#pragma once
// MODS output in the tests: records built from fields, the sections of the
// document one at a time (with "|" standing for the line prefix of top-level
// elements), tables of fields and the section they give, and xmllint on whole
// documents.
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "marc/iso2709_fixtures.h"
#include "marc/record/record.h"

namespace pellorin {

struct RecordModsTestAccess {
    enum class Section {
        Titles,
        Names,
        ResourceType,
        Genres,
        Origin,
        Language,
        PhysicalDescription,
        AbstractAndAudience,
        Notes,
        Subjects,
        CodedSubjects,
        Classification,
        RelatedItems,
        Identifiers,
        LocationsAndAccess,
        RecordInfo,
    };
    static std::string Write(Utf8MarcRecordClass& rec, Section section, bool digital = false) {
        std::string out;
        const std::string line = "|";
        switch (section) {
            case Section::Titles: rec.ModsTitleSection(out, line, digital); break;
            case Section::Names: rec.ModsNameSection(out, line, digital); break;
            case Section::ResourceType: rec.ModsResourceType(out, line); break;
            case Section::Genres: rec.ModsGenreTerms(out, line); break;
            case Section::Origin: rec.ModsOriginSection(out, line, digital); break;
            case Section::Language: rec.ModsLanguageSection(out, line); break;
            case Section::PhysicalDescription: rec.ModsPhysicalDescription(out, line, digital); break;
            case Section::AbstractAndAudience: rec.ModsAbstractAndAudience(out, line); break;
            case Section::Notes: rec.ModsNoteSection(out, line, digital); break;
            case Section::Subjects: rec.ModsSubjectFields(out, line); break;
            case Section::CodedSubjects: rec.ModsCodedSubjects(out, line); break;
            case Section::Classification: rec.ModsClassification(out, line); break;
            case Section::RelatedItems: rec.ModsRelatedItems(out, line); break;
            case Section::Identifiers: rec.ModsIdentifiers(out, line); break;
            case Section::LocationsAndAccess: rec.ModsLocationsAndAccess(out, line, digital); break;
            case Section::RecordInfo: rec.ModsRecordInfo(out, line, digital); break;
        }
        return out;
    }
};

namespace testing {

using ModsSection = RecordModsTestAccess::Section;

// The line prefix of the children of originInfo, physicalDescription and recordInfo.
inline const std::string kLine3 = "\r\n\t\t\t";

// A record loaded from ISO 2709 with leader/06-07 as given and the fields, each as tag and data (indicators
// and '$'-delimited subfields, or a control field's text). A local 009 that no section reads comes first, so
// that a record of one short field is still long enough to load.
inline Utf8MarcRecordClass ModsRecord(const std::string& typeAndLevel, std::vector<FixtureField> fields) {
    fields.insert(fields.begin(), {"009", "filler of a short record"});
    Utf8MarcRecordClass rec;
    rec.SetMarcRecordIn(BuildRecord("00000n" + typeAndLevel + " a2200000 a 4500", fields));
    return rec;
}

// One section of the MODS document of a book holding the fields.
inline std::string ModsOf(ModsSection section, const std::vector<FixtureField>& fields, bool digital = false,
                          const std::string& typeAndLevel = "am") {
    Utf8MarcRecordClass rec = ModsRecord(typeAndLevel, fields);
    return RecordModsTestAccess::Write(rec, section, digital);
}

// A table of fields and the section they give, under form 5 when digital, of the kind given by leader/06-07.
struct SectionCase {
    std::vector<FixtureField> fields;
    std::string expected;
    bool digital = false;
    std::string typeAndLevel = "am";
};

inline void ExpectSection(ModsSection section, const std::vector<SectionCase>& cases) {
    for (const SectionCase& c : cases) {
        std::string fields;
        for (const auto& [tag, data] : c.fields) fields += tag + " " + data + "\n";
        EXPECT_EQ(ModsOf(section, c.fields, c.digital, c.typeAndLevel), c.expected)
            << fields << (c.digital ? "(digital collection) " : "") << c.typeAndLevel;
    }
}

// xmllint's verdict on a document: empty when it passes, its messages when not, nothing when the tool
// (or the schema asked for) is not at hand. The schema is a file name in the shared schema folder.
inline std::optional<std::string> XmlLint(const std::string& document, const std::string& schema = "") {
    namespace fs = std::filesystem;
    const fs::path tool = PELLORIN_XMLLINT;
    const fs::path schemaPath = fs::path(PELLORIN_SCHEMA_DIR) / schema;
    if (!fs::exists(tool) || (!schema.empty() && !fs::exists(schemaPath))) return std::nullopt;
    // A file of its own, since test programs run side by side.
    std::string name = (fs::path(::testing::TempDir()) / "mods_document_XXXXXX").string();
    const int descriptor = mkstemp(name.data());
    if (descriptor < 0) return std::nullopt;
    close(descriptor);
    const fs::path file = name;
    std::ofstream(file, std::ios::binary | std::ios::trunc) << document;
    std::string command = tool.string() + " --nonet --noout ";
    if (!schema.empty()) command += "--schema " + schemaPath.string() + " ";
    command += file.string() + " 2>&1";
    std::string messages;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return std::nullopt;
    std::array<char, 512> buffer{};
    while (std::fgets(buffer.data(), buffer.size(), pipe) != nullptr) messages += buffer.data();
    const int status = pclose(pipe);
    fs::remove(file);
    return status == 0 ? std::string() : messages + document;
}

}  // namespace testing
}  // namespace pellorin
