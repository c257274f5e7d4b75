#pragma once
// The fixture of the reader's tests: a reader signed on to the stand-in data
// source, and what a test reads back through it.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "catalogdb/reader_fixture.h"

namespace pellorin::testing {

class SignedOnReaderTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ReaderSource(); }
    void SetUp() override { SignOn(reader); }

    // The given columns of every row still to be read from a set, joined by separator.
    std::vector<std::string> Rows(int set, std::initializer_list<int> columns, const std::string& separator = "|") {
        std::vector<std::string> rows;
        while (reader.GetNextRow(set)) {
            std::string row;
            for (auto c = columns.begin(); c != columns.end(); ++c)
                row += (c == columns.begin() ? "" : separator) + reader.CurrentRow(set, *c);
            rows.push_back(row);
        }
        return rows;
    }

    // The statements that one call sends.
    std::int64_t StatementsOf(const std::function<void()>& f) {
        const std::int64_t before = reader.SqlStatementsSubmitted();
        f();
        return reader.SqlStatementsSubmitted() - before;
    }

    QorvReaderClass7 reader;
};

}  // namespace pellorin::testing
