// Every octet of every single-octet MARC-8 table and flavour, and the rows of
// the tables from Unicode, against data/marc8_tables.txt: the answers of the
// hand-written tables that the code tables and their named changes replaced.
#include "charset/marc8_tables.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <vector>

#include "charset/letters.h"
#include "charset/utf8_conversions.h"

namespace pellorin::charset {
namespace {

using Lines = std::vector<std::string>;

// The tables are keyed by the text after "table ". Lines before the first header are dropped
// because current is still null, and a repeated header appends to the same table. An unreadable
// file gives an empty map, which the size check in the test then reports.
std::map<std::string, Lines> ExpectedTables() {
    std::ifstream in(PELLORIN_CHARSET_TEST_DATA "/marc8_tables.txt");
    std::map<std::string, Lines> tables;
    Lines* current = nullptr;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        if (line.starts_with("table ")) {
            current = &tables[line.substr(6)];
        } else if (current != nullptr) {
            current->push_back(line);
        }
    }
    return tables;
}

std::string Hex(unsigned value, int digits) {
    char buffer[16];
    // The width comes from digits, zero-padded and in upper-case hex: Hex(0xE9, 2) gives "E9",
    // Hex(0x301, 4) gives "0301". A wider value prints in full.
    std::snprintf(buffer, sizeof buffer, "%0*X", digits, value);
    return buffer;
}

// "octet code-point", or nothing for an empty translation.
std::string Row(unsigned octet, const std::string& utf8, const char* suffix = "") {
    if (utf8.empty()) return "";
    // A one-octet result is read as its own octet; a longer one goes through DecodeBmpUtf8. When
    // that gives no value, the row shows "?" and the raw octets.
    const auto ucs = utf8.size() == 1 ? static_cast<unsigned char>(utf8[0]) : DecodeBmpUtf8(utf8);
    return Hex(octet, 2) + " " + (ucs ? Hex(*ucs, 4) : "?" + utf8) + suffix;
}

Lines CharacterRows(std::string_view flavour, std::string_view designation) {
    Lines rows;
    // All 256 single octets are tried, and errors leave no row. An empty translation that is not
    // an error pushes "", which the data file, skipping blank lines, can never expect.
    for (unsigned octet = 0; octet < 256; ++octet) {
        const Marc8ToUtf8Result r =
            TranslateMarc8Character(flavour, designation, std::string(1, static_cast<char>(octet)));
        if (!r.error) rows.push_back(Row(octet, r.utf8));
    }
    return rows;
}

// The octets 0x80-0xFF of a Latin text translation, each alone and before a
// base letter, which tells a combining mark: alone, with no letter after it,
// a mark goes on none, after a word joiner.
template <typename Translate>
Lines TextRows(Translate translate) {
    Lines rows;
    for (unsigned octet = 0x80; octet < 256; ++octet) {
        std::string alone = translate(std::string(1, static_cast<char>(octet)));
        // A mark translated alone comes out after a word joiner. The joiner is stripped, and the
        // octet counts as a mark when, put before "a", its output moves after the a. The check
        // then requires the joiner exactly when the octet behaves as a mark.
        const bool onNoLetter = alone.starts_with(kWordJoiner);
        if (onNoLetter) alone.erase(0, kWordJoiner.size());
        const bool mark = !alone.empty() && translate(std::string(1, static_cast<char>(octet)) + "a") == "a" + alone;
        EXPECT_EQ(onNoLetter, mark) << Hex(octet, 2);
        if (!alone.empty()) rows.push_back(Row(octet, alone, mark ? " mark" : ""));
    }
    return rows;
}

Lines RecordRows(std::string_view characterSetIn) {
    return TextRows([&](const std::string& text) {
        bool changed = false;
        std::string out = Marc8LatinTextToUtf8(text, RecordLatinTable(characterSetIn), changed);
        // An unchanged translation maps to empty, so octets the record table leaves alone give no
        // row.
        return changed ? out : std::string();
    });
}

Lines RunRows(char final) {
    Lines rows;
    for (unsigned octet = 0; octet < 256; ++octet) {
        // 0x1B is skipped because it would begin another escape rather than be read in the run.
        if (octet == 0x1B) continue;
        const std::string run = std::string("\x1B") + final + static_cast<char>(octet);
        const std::string out = Marc8LatinTextToUtf8(run, "M");
        if (!out.empty()) rows.push_back(Row(octet, out));
    }
    return rows;
}

Lines ReverseRows(std::span<const Utf8ToMarc8Row> table) {
    Lines rows;
    // For example, a row for U+0301 read as octet E2 in set s prints "0301 E2 s".
    for (const Utf8ToMarc8Row& r : table) rows.push_back(Hex(r.ucs, 4) + " " + Hex(r.octet, 2) + " " + r.set);
    return rows;
}

// The table's rows as the code answers them now.
Lines ActualRows(const std::string& table, std::string_view flavour) {
    std::istringstream words(table);
    std::string kind, name;
    // The first word picks the kind and the second the set; the one-word reverse tables leave name
    // empty and are matched on the whole table name. A record table named "other" is read with
    // character set "U", and a run uses the first character of its name as the escape's final
    // octet.
    words >> kind >> name;
    if (kind == "char") return CharacterRows(flavour, name);
    if (kind == "text") return TextRows([&](const std::string& text) { return Marc8LatinTextToUtf8(text, name); });
    if (kind == "record") return RecordRows(name == "other" ? "U" : name);
    if (kind == "run") return RunRows(name[0]);
    if (table == "reverse") return ReverseRows(Utf8ToMarc8Table());
    if (table == "reverse K") return ReverseRows(Utf8ToMarc8TableK());
    if (table == "reverse O") return ReverseRows(Utf8ToMarc8TableO());
    ADD_FAILURE() << "unknown table " << table;
    return {};
}

void ExpectRows(const Lines& expected, const Lines& actual) {
    // Comparing as sets reports each missing or unexpected row once. Order, and any duplicate
    // collapsed by the sets, is checked only when the sets agree, so a wrong row is not reported
    // twice.
    const std::set<std::string> want(expected.begin(), expected.end()), got(actual.begin(), actual.end());
    for (const auto& row : want) {
        if (!got.contains(row)) ADD_FAILURE() << "missing row " << row;
    }
    for (const auto& row : got) {
        if (!want.contains(row)) ADD_FAILURE() << "unexpected row " << row;
    }
    if (want == got) {
        EXPECT_EQ(actual, expected) << "rows in another order";
    }
}

TEST(Marc8Tables, EveryOctetOfEverySetAndFlavourAsBefore) {
    const auto tables = ExpectedTables();
    // Expecting 23 tables catches a missing or unread data file before any rows are compared.
    ASSERT_EQ(tables.size(), 23u);
    for (const auto& [table, rows] : tables) {
        SCOPED_TRACE(table);
        // "char D *": every flavour alike, "K" among them.
        std::string name = table;
        std::vector<std::string_view> flavours = {""};
        if (table.starts_with("char ")) {
            // The last character names the flavour and the last two are cut from the name, so
            // "char D *" becomes "char D". '*' tries M, O, K and the empty flavour; 'K' tries K;
            // 'M' tries M and O; any other letter tries M alone.
            const char flavour = table.back();
            name = table.substr(0, table.size() - 2);
            flavours = flavour == '*' ? std::vector<std::string_view>{"M", "O", "K", ""}
                                      : std::vector<std::string_view>{flavour == 'K' ? "K" : "M"};
            if (flavour == 'M') flavours.push_back("O");
        }
        for (const std::string_view flavour : flavours) {
            SCOPED_TRACE(flavour);
            ExpectRows(rows, ActualRows(name, flavour));
        }
    }
}

}  // namespace
}  // namespace pellorin::charset
