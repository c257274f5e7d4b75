// What a connection string may change of its data source's settings: it may
// tighten them, never loosen them.
#include "connection_string.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace quorvan {
namespace {

TEST(ConnectionStringTest, KeysAndValues) {
    // Keys come back in upper case with their surrounding blanks dropped, while a value keeps its
    // leading blank (" Reader"). The first DSN wins over the later DSN=Other. "broken" has no '=',
    // so everything up to the next '=' becomes the key "BROKEN;" with value x.
    const ConnectionKeys keys =
        ParseConnectionString(" dsn=Sample; Uid = Reader;PWD={a;b}c};readonly=;DSN=Other;broken;=x;Schema=Q");
    // A braced value ends at its first closing brace, so PWD={a;b}c} gives a;b and the "c}" after
    // it is dropped. An empty value (readonly=) is kept as an empty string.
    const ConnectionKeys expected = {{"DSN", "Sample"}, {"UID", " Reader"}, {"PWD", "a;b"},
                                     {"READONLY", ""},  {"BROKEN;", "x"},   {"SCHEMA", "Q"}};
    EXPECT_EQ(keys, expected);
    EXPECT_TRUE(ParseConnectionString("").empty());
    // An unclosed brace runs to the end of the string and is not refused.
    EXPECT_EQ(ParseConnectionString("PWD={unclosed"), (ConnectionKeys{{"PWD", "unclosed"}}));
}

TEST(ConnectionStringTest, TheStringTightensTheDataSourceNeverLoosensIt) {
    using Settings = std::map<std::string, std::string>;
    // A read-only source with its own schema name.
    const Settings readOnlySource = {{"Database", "/db/q.db"}, {"Schema", "QORV"}, {"ReadOnly", "Yes"}};
    // A writable source with no Schema key, so the owner falls back to QUORVAN in the cases.
    const Settings writableSource = {{"Database", "/db/q.db"}, {"ReadOnly", "No"}};
    struct Case {
        const char* what;
        Settings source;
        const char* string;
        const char* database;  // or the refusal
        const char* owner;
        bool readOnly;
    };
    // A case with an empty owner is one that must be refused, and its database field then holds
    // the refusal text. Worked through: a read-only source with READONLY=No stays read-only, and a
    // writable source with READONLY=y becomes read-only.
    const Case cases[] = {
        {"the source alone", readOnlySource, "DSN=S", "/db/q.db", "QORV", true},
        {"READONLY=No cannot open a read-only source", readOnlySource, "DSN=S;READONLY=No", "/db/q.db", "QORV", true},
        {"nor can any other value", readOnlySource, "DSN=S;READONLY=false", "/db/q.db", "QORV", true},
        {"READONLY=Yes closes a writable source", writableSource, "DSN=S;READONLY=y", "/db/q.db", "QUORVAN", true},
        {"a writable source stays so", writableSource, "DSN=S;READONLY=No", "/db/q.db", "QUORVAN", false},
        {"the source's own file may be named", readOnlySource, "DSN=S;DATABASE=/db/q.db", "/db/q.db", "QORV", true},
        {"another file may not", readOnlySource, "DSN=S;DATABASE=/tmp/mine.db;READONLY=No",
         "DATABASE cannot name another file than data source 'S' does", "", false},
        {"nor may a writable source's", writableSource, "DSN=S;DATABASE=/db/../db/q.db",
         "DATABASE cannot name another file than data source 'S' does", "", false},
        {"the schema name is the string's to choose", readOnlySource, "DSN=S;SCHEMA=OWNER", "/db/q.db", "OWNER", true},
        {"without a data source the string names the file",
         {},
         "DATABASE=/db/q.db;READONLY=1",
         "/db/q.db",
         "QUORVAN",
         true},
        {"an unknown source names no file",
         {},
         "DSN=Nowhere",
         "data source 'Nowhere' names no Database file",
         "",
         false},
        {"nor does a source without Database",
         {{"ReadOnly", "Yes"}},
         "DSN=S",
         "data source 'S' names no Database file",
         "",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ConnectSettings out;
        // The lambda answers a data source setting by its key, and empty text when the source
        // lacks it.
        const std::string refused = ResolveConnectSettings(
            ParseConnectionString(c.string),
            [&](const char* key) {
                const auto it = c.source.find(key);
                return it == c.source.end() ? std::string() : it->second;
            },
            &out);
        // An empty owner marks a refusal; out is not checked then.
        if (*c.owner == '\0') {
            EXPECT_EQ(refused, c.database);
            continue;
        }
        EXPECT_EQ(refused, "");
        EXPECT_EQ(out.database, c.database);
        EXPECT_EQ(out.owner, c.owner);
        EXPECT_EQ(out.readOnly, c.readOnly);
    }
}

// How long a statement waits for another connection's lock is the data
// source's to set, in milliseconds; anything else refuses the connection.
TEST(ConnectionStringTest, TheDataSourceSetsHowLongALockIsWaitedFor) {
    const struct {
        const char* busyTimeout;
        int expected;  // -1: refused
    } cases[] = {{"", 5000}, {"0", 0}, {"600000", 600000}, {"5s", -1}, {"-1", -1}, {"99999999999", -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.busyTimeout);
        ConnectSettings out;
        const std::string refused = ResolveConnectSettings(
            ParseConnectionString("DSN=S"),
            [&](const char* key) {
                // Only Database and BusyTimeout are answered, so every other setting reads as
                // absent.
                if (std::string(key) == "Database") return std::string("/db/q.db");
                return std::string(key) == "BusyTimeout" ? std::string(c.busyTimeout) : std::string();
            },
            &out);
        if (c.expected < 0) {
            EXPECT_EQ(refused, "data source 'S' gives BusyTimeout '" + std::string(c.busyTimeout) +
                                   "', which is no number of milliseconds");
        } else {
            EXPECT_EQ(refused, "");
            EXPECT_EQ(out.busyTimeoutMs, c.expected);
        }
    }
}

}  // namespace
}  // namespace quorvan
