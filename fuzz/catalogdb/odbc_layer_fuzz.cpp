// Arbitrary octets as a column value through the driver manager and back
// through the ODBC layer, single-row and block fetched, with each search
// type: the value must come back whole and unchanged (or, for column 2, in
// the search type's short form), a value too long for a block must be
// refused rather than cut, the rows before and after it must come all the
// same, and the end of the rows must read empty.
#include "catalogdb/odbc_fixture.h"
#include "catalogdb/odbc_layer.h"
#include "fuzz_check.h"
#include "platform/error.h"

#include <cstddef>
#include <cstdint>
#include <string>

using pellorin::fuzzing::Check;

namespace {

std::string Shortened(int searchType, const std::string& v) {
    if (searchType == 1) return v.substr(0, 3);
    if (searchType == 2) {
        const std::string head = v.substr(0, 4);
        return !head.empty() && head[0] == 'A' ? "0" + head.substr(1, 2) : head;
    }
    return v;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using pellorin::QorvReaderDllClass6;
    static pellorin::testing::OdbcTestSetup* setup = [] {
        auto* s = new pellorin::testing::OdbcTestSetup();
        s->AddDataSource("PellorinFuzz", "fuzz.db");
        return s;
    }();
    static QorvReaderDllClass6* layer = [] {
        auto* l = new QorvReaderDllClass6();
        l->SetDSN("PellorinFuzz");
        return l;
    }();
    (void)setup;
    if (size < 1) return 0;
    const bool block = (data[0] & 1) != 0;
    const int searchType = (data[0] >> 1) % 4;
    const int perFetch = (data[0] & 8) != 0 ? 2 : 3;  // the value row last or inside its block
    // A text parameter ends at its first zero octet.
    std::string value(reinterpret_cast<const char*>(data) + 1, size - 1);
    for (char& c : value)
        if (c == '\0') c = '\x01';

    layer->SetRowsPerFetch(block ? perFetch : 0);
    layer->BindParameter(1, 4, 1, value);
    layer->BindParameter(2, 4, 1, value);
    layer->SetSQLString(
        "SELECT 'a', 'a', 'first', 1 UNION ALL SELECT ?, ?, 'value', 2 UNION ALL SELECT 'z', 'z', 'last', 3 "
        "ORDER BY 4");
    layer->ExecuteSQL(layer->ResultSet() == 0 ? 0 : -1);
    layer->SetResultSetSearchType(searchType);
    layer->GetNextRow(-1);
    Check(layer->CurrentRow(1, -1) == "a" && layer->CurrentRow(3, -1) == "first");
    bool refused = false;
    try {
        layer->GetNextRow(-1);
    } catch (const pellorin::Error&) {
        refused = true;
    }
    Check(refused == (block && value.size() >= QorvReaderDllClass6::kBlockValueOctets));
    if (!refused) {
        Check(layer->CurrentRow(1, -1) == value);
        Check(layer->CurrentRow(2, -1) == (block ? value : Shortened(searchType, value)));
        Check(layer->CurrentRow(3, -1) == "value");
        if (!block) Check(layer->CurrentRowLength(1, -1) == static_cast<std::int64_t>(value.size()));
    }
    layer->GetNextRow(-1);
    Check(layer->CurrentRow(1, -1) == "z" && layer->CurrentRow(3, -1) == "last");
    layer->GetNextRow(-1);
    Check(layer->CurrentRow(3, -1).empty());
    return 0;
}
