// Loading and writing records of 20 to 8,000 fields, as a new object orders
// them and under the built-in field order: the time a field takes
// ("per_field") stays that of a small record however large the record is.
// Fields come in tag order, as in most records, or in the reverse order, so
// that under the field order each data field is filed before all those held;
// records of more than about 7,000 fields do not fit the numbers of ISO 2709
// and writing them raises (once the whole record is assembled).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>

#include "marc/io/iso2709.h"
#include "marc/record/record.h"
#include "platform/error.h"

namespace {

using pellorin::marc::io::ZeroPadded;

// A record of the given number of fields: 001, 005, 008 and then notes,
// subjects, added entries and links in tag order, each field short enough
// that 8,000 of them fit the five-digit starting positions. The leader's
// record length is given as 99999 where the text is longer (a text may be
// longer than its record length). Reversed, the data fields come last first.
std::string RecordOfFields(int count, bool reversed) {
    static const char* const kTags[] = {"020", "035", "100", "245", "260", "300", "500", "504",
                                        "505", "520", "600", "650", "651", "700", "710", "856"};
    constexpr int kTagCount = sizeof kTags / sizeof *kTags;
    std::string directory, data;
    for (int i = 0; i < count; ++i) {
        std::string tag, text;
        if (i < 3) {
            tag = i == 0 ? "001" : i == 1 ? "005" : "008";
            text = i == 0 ? "ocm1" : i == 1 ? "20240101120000.0" : "850311s1985    nyu           000 0 eng d";
        } else {
            const int at = reversed ? count + 2 - i : i;
            tag = kTags[static_cast<long long>(at - 3) * kTagCount / std::max(1, count - 3)];
            text = std::string(tag[0] == '6' ? " 0" : "  ") +
                   "\x1F"
                   "a" +
                   "T" + std::to_string(i % 100);
        }
        text += '\x1E';
        directory += tag + ZeroPadded(static_cast<long long>(text.size()), 4) +
                     ZeroPadded(static_cast<long long>(data.size()), 5);
        data += text;
    }
    std::string record = "00000nam a2200000 a 4500" + directory + "\x1E";
    record.replace(12, 5, ZeroPadded(static_cast<long long>(record.size()), 5));
    record += data + "\x1D";
    record.replace(0, 5,
                   record.size() > 99999 ? std::string("99999") : ZeroPadded(static_cast<long long>(record.size()), 5));
    return record;
}

void LoadAndWriteBySize(benchmark::State& state) {
    const int fields = static_cast<int>(state.range(0));
    const std::string record = RecordOfFields(fields, state.range(2) != 0);
    pellorin::Utf8MarcRecordClass rec;
    if (state.range(1) != 0) rec.SetDefaultFldOrderBib();
    for (auto _ : state) {
        rec.SetMarcRecordIn(record);
        try {
            benchmark::DoNotOptimize(rec.MarcRecordOut());
        } catch (const pellorin::Error&) {
            // too many fields for the numbers of ISO 2709
        }
    }
    state.counters["per_field"] =
        benchmark::Counter(fields, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(LoadAndWriteBySize)
    ->ArgNames({"fields", "builtin_order", "reversed"})
    ->ArgsProduct({{20, 100, 500, 2000, 8000}, {0, 1}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
