#pragma once
// Damaged and foreign ISO 2709 records of the kinds public collections hold:
// local and damaged tags, octets that are not UTF-8 in a record that says it
// is UTF-8, control characters, indicators and subfield codes outside MARC 21,
// and leaders with wrong counts and odd octets. Every one passes the record
// checks; what it holds must survive loading and every output. Then texts
// that the checks refuse, and records whose directory is damaged.
#include <string>
#include <vector>

#include "marc/iso2709_fixtures.h"

namespace pellorin::testing {

// UTF-8 (leader/09 "a") and MARC-8 (leader/09 blank) book leaders.
inline const char* kUtf8Leader = "00000nam a2200000 a 4500";
inline const char* kMarc8Leader = "00000nam  2200000 a 4500";

inline std::string LocalTagsRecord() {
    return BuildRecord(kUtf8Leader, {
                                        {"001", "loc1"},
                                        {"00A", "local control"},
                                        {"000", "zero control"},
                                        {"245", "10$aLocal tags"},
                                        {"CAT", "  $aCATALOGER$b20200101"},
                                        {"LKR", "  $aHOST$b12"},
                                        {"J01", "1 $aJournal"},
                                        {"cat", "  $alower"},
                                        {"Ab1", "  $amixed case"},
                                        {"24 ", "  $adamaged with a blank"},
                                        {"2\x1F"
                                         "5",
                                         "  $adamaged with a delimiter"},
                                        {"\xC3\xA9"
                                         "1",
                                         "  $adamaged with a letter"},
                                    });
}

inline std::string NotUtf8Record() {
    return BuildRecord(kUtf8Leader, {
                                        {"001", "bad1"},
                                        {"005", "20240101\xFF"},
                                        {"245",
                                         "10$aLevyll\xE8"
                                         "a"},
                                        {"500", "  $aCut short \xE2\x82"},
                                        {"520", "  $aOverlong \xC0\xAF, surrogate \xED\xA0\x80."},
                                    });
}

inline std::string ControlCharactersRecord() {
    return BuildRecord(kUtf8Leader, {
                                        {"001", std::string("ctl\0"
                                                            "1",
                                                            5)},
                                        {"245", "10$aTitle \x14 with \x01 controls"},
                                        {"500", "  $aNot a character \xEF\xBF\xBE here"},
                                        {"520", "  $aA field terminator \x1E inside"},
                                        {"546", "  $aTab\tand line\r\nends stay"},
                                    });
}

// Indicators outside MARC 21 stay only while ForceInvalidIndicatorValues is off.
inline std::string OddIndicatorsAndCodesRecord() {
    return BuildRecord(kUtf8Leader, {
                                        {"001", "odd1"},
                                        {"245",
                                         "1A$aTitle$@at sign$|bar$\x01"
                                         "control"},
                                        {"650",
                                         "#\x01$aSubject$\xCE\xB1"
                                         "alpha code"},
                                        {"700", "x?$aName$\"quote$<less"},
                                    });
}

inline std::string OddLeaderRecord() {
    return BuildRecord(
        "00000# #\x01"
        "a0000000#\xE9 0000",
        {
            {"001", "lead1"},
            {"245", "10$aOdd leader"},
        });
}

// A control field after the data fields, as the directory gives them.
inline std::string LateControlFieldRecord() {
    return BuildRecord(kUtf8Leader, {
                                        {"245", "10$aControl field last"},
                                        {"500", "  $aA note."},
                                        {"001", "late1"},
                                    });
}

// Every damaged record above, with a name for messages.
struct NamedRecord {
    const char* name;
    std::string record;
};

inline std::vector<NamedRecord> DamagedRecords() {
    return {
        {"local tags", LocalTagsRecord()},
        {"not UTF-8", NotUtf8Record()},
        {"control characters", ControlCharactersRecord()},
        {"odd indicators and codes", OddIndicatorsAndCodesRecord()},
        {"odd leader", OddLeaderRecord()},
        {"late control field", LateControlFieldRecord()},
    };
}

// Texts that are not ISO 2709 records as they stand, each refused by the
// record checks for its own reason: a load keeps none of it but the leader.
inline std::vector<NamedRecord> RefusedRecords() {
    const std::string good = BookRecord();
    const std::size_t base = std::stoul(good.substr(12, 5));
    auto changed = [&good](std::size_t at, const std::string& octets) {
        std::string text = good;
        text.replace(at, octets.size(), octets);
        return text;
    };
    return {
        {"too short", "00049nam a2200025 i 4500\x1E\x1D"},
        {"letters in the record length", changed(0, "00x9")},
        {"cut short", good.substr(0, good.size() - 40)},
        {"base address past the end", changed(12, "99999")},
        {"base address zero", changed(12, "00000")},
        {"directory without its terminator", changed(base - 1, "0")},
        {"no record terminator", changed(good.size() - 1, "x")},
        {"last field without its terminator", changed(good.size() - 2, "x")},
        {"garbage", "This is not a MARC record: a line of text that a file happened to hold in its place.\r\n"},
        {"binary garbage", std::string("\x00\xFF\x1E\x1D\x1F", 5) + std::string(60, '\x9C') + "\x1E\x1D"},
    };
}

// Records that pass the record checks but whose directory is damaged: the
// entries overlap, point past the data area, hold letters or lengths of
// zero. Each loads what its entries give, and nothing else.
inline std::vector<NamedRecord> BrokenDirectoryRecords() {
    const std::string good =
        BuildRecord(kUtf8Leader, {{"001", "dir1"}, {"245", "10$aTitle"}, {"500", "  $aA note."}, {"650", " 0$aX"}});
    const std::size_t directory = 24;
    auto entry = [&good](int number, std::size_t at, const std::string& octets) {
        std::string text = good;
        text.replace(directory + 12 * static_cast<std::size_t>(number) + at, octets.size(), octets);
        return text;
    };
    std::string noFields = good;
    for (int number = 0; number < 4; ++number) noFields.replace(directory + 12 * number + 3, 4, "0000");
    return {
        {"overlapping directory", entry(2, 3, "0040")},          // the 500 runs over the 650
        {"directory past the data area", entry(1, 7, "00900")},  // the 245 starts past the end
        {"letters in the directory", entry(3, 3, "00x1")},       // the 650's length reads as 0
        {"directory without a usable entry", noFields},          // every length is 0: no field
    };
}

// A record with one directory entry damaged, and that entry as it then stands.
struct EntryDamage {
    std::string what;
    std::string entry;
    std::string record;
};

// Every damage of a single directory entry of a record, as a hand repair
// leaves one: the entry's length and start one more and one less, its start
// past the record's end, its length 0 and 9999. Each leaves the field
// somewhere other than the entry gives it.
inline std::vector<EntryDamage> SingleEntryDamages(const std::string& record) {
    const std::size_t base = std::stoul(record.substr(12, 5));
    std::vector<EntryDamage> damages;
    for (std::size_t at = 24; at + 12 < base; at += 12) {
        const std::string entry = record.substr(at, 12);
        const long long length = std::stoll(entry.substr(3, 4)), start = std::stoll(entry.substr(7, 5));
        const struct {
            const char* what;
            long long length, start;
        } variants[] = {{"length one more", length + 1, start},
                        {"length one less", length - 1, start},
                        {"start one more", length, start + 1},
                        {"start one less", length, start - 1},
                        {"start past the end", length, 99999},
                        {"length 0", 0, start},
                        {"length 9999", 9999, start}};
        for (const auto& v : variants) {
            if (v.length < 0 || v.length > 9999 || v.start < 0 || v.start > 99999) continue;
            const std::string damaged = entry.substr(0, 3) + ZeroPad(static_cast<std::size_t>(v.length), 4) +
                                        ZeroPad(static_cast<std::size_t>(v.start), 5);
            if (damaged == entry) continue;
            std::string text = record;
            text.replace(at, 12, damaged);
            damages.push_back({entry + ", " + v.what, damaged, text});
        }
    }
    return damages;
}

}  // namespace pellorin::testing
