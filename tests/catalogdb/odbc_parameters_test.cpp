// Statement parameters of the ODBC layer.

#include <gtest/gtest.h>

#include "catalogdb/odbc_internal.h"
#include "catalogdb/odbc_layer.h"
#include "catalogdb/odbc_sample.h"
#include "platform/error.h"

namespace pellorin {
namespace {

using testing::kSampleDsn;
using testing::SampleSource;

// The only input/output value BindParameter accepts. The cases below show that 1 is refused.
constexpr std::int16_t kOutput = 4;

// Each test gets a fresh layer with only the DSN set. No test calls a connect, so ExecuteSQL makes
// its own connection.
class OdbcParametersTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { SampleSource(); }
    void SetUp() override { layer.SetDSN(kSampleDsn); }
    // Error raised by f, or a failure when none is.
    template <typename F>
    Error Raised(F f) {
        try {
            f();
        } catch (const Error& e) {
            return e;
        }
        ADD_FAILURE() << "nothing raised";
        return Error(0, "", "");
    }
    QorvReaderDllClass6 layer;
};

// Each refusal raises number 380 from "QorvReadDLL". Its description holds the refused value and
// the allowed range.
TEST_F(OdbcParametersTest, BindParameterRefusesWhatItCannotBind) {
    const struct {
        std::int16_t sequence, inOut, valueType;
        const char* description;
    } cases[] = {
        {0, kOutput, 1, "Invalid value for Sequence property in BindParameter (0); must be 1 or higher"},
        {1, 1, 1, "Invalid value for Input/Output property in BindParameter (1); only output allowed"},
        {1, kOutput, 9, "Invalid value for ValueType property in BindParameter (9); must be character (1)"},
        {1, kOutput, 0, "Invalid value for ValueType property in BindParameter (0); must be character (1)"},
    };
    for (const auto& c : cases) {
        const Error e = Raised([&] { layer.BindParameter(c.sequence, c.inOut, c.valueType, std::string("x")); });
        EXPECT_EQ(e.Number(), 380);
        EXPECT_EQ(e.Source(), "QorvReadDLL");
        EXPECT_EQ(e.Description(), c.description);
    }
    // Value types 1, 12, 2 and 8 are all accepted, while 0 and 9 are refused above.
    for (const std::int16_t valueType : {1, 12, 2, 8})
        EXPECT_NO_THROW(layer.BindParameter(1, kOutput, valueType, std::string("1")));
}

// Sequence 2 is bound before sequence 1, yet each value lands on its own marker. ID = 7 or TITLE =
// 'First' selects rows 1 and 7 in ID order. FetchParameter takes a set number or -1, and the
// integer 7 reads back as the text "7".
TEST_F(OdbcParametersTest, BoundValuesReachTheStatementAndReadBack) {
    layer.BindParameter(2, kOutput, 1, std::string("First"));
    layer.BindParameter(1, kOutput, 12, std::int64_t{7});
    layer.SetSQLString("SELECT ID, TITLE FROM BOOKS WHERE ID = ? OR TITLE = ? ORDER BY ID");
    layer.ExecuteSQL(0);
    EXPECT_EQ(layer.ResultSetColumns(), 2);
    layer.GetNextRow(-1);
    EXPECT_EQ(layer.CurrentRow(1, -1), "1");
    layer.GetNextRow(-1);
    EXPECT_EQ(layer.CurrentRow(2, -1), "Seventh");
    const int set = layer.ResultSet();
    EXPECT_EQ(std::get<std::string>(layer.FetchParameter(2, set)), "First");
    EXPECT_EQ(std::get<std::string>(layer.FetchParameter(1, -1)), "7");
}

// Binding 1 and 3 with a single marker fills the marker from sequence 1. Sequence 3 stays
// readable, while the unbound 2 raises kAppErrorBase + 1059.
TEST_F(OdbcParametersTest, AnUnboundLowerSequenceIsSkipped) {
    layer.BindParameter(3, kOutput, 1, std::string("z"));
    layer.BindParameter(1, kOutput, 1, std::string("x"));
    layer.SetSQLString("SELECT ?");
    layer.ExecuteSQL(0);
    layer.GetNextRow(-1);
    EXPECT_EQ(layer.CurrentRow(1, -1), "x");
    EXPECT_EQ(std::get<std::string>(layer.FetchParameter(3, -1)), "z");
    const Error e = Raised([&] { layer.FetchParameter(2, -1); });
    EXPECT_EQ(e.Number(), kAppErrorBase + 1059);
    EXPECT_EQ(e.Description(), "Parameter 2 not defined as output or input/output");
}

// A 1000-octet value comes back whole, with CurrentRowLength reporting 1000.
TEST_F(OdbcParametersTest, LongTextValuesAreBoundWhole) {
    const std::string value(1000, 'q');
    layer.BindParameter(1, kOutput, 1, value);
    layer.SetSQLString("SELECT ?");
    layer.ExecuteSQL(0);
    layer.GetNextRow(-1);
    EXPECT_EQ(layer.CurrentRow(1, -1), value);
    EXPECT_EQ(layer.CurrentRowLength(1, -1), 1000);
}

// Value type 4 turns the text " 41 " into the 32-bit integer 41. The statement then yields 42, and
// FetchParameter answers an int32_t.
TEST_F(OdbcParametersTest, ANumericValueIsBoundAsA32BitInteger) {
    layer.BindParameter(1, kOutput, 4, std::string(" 41 "));
    layer.SetSQLString("SELECT ? + 1");
    layer.ExecuteSQL(0);
    layer.GetNextRow(-1);
    EXPECT_EQ(layer.CurrentRow(1, -1), "42");
    EXPECT_EQ(std::get<std::int32_t>(layer.FetchParameter(1, -1)), 41);
}

// ExecuteSearch runs the new text on the same set without the bindings, yet FetchParameter still
// reads the earlier value.
TEST_F(OdbcParametersTest, AnotherTextOnTheSameSetRunsAsItself) {
    layer.BindParameter(1, kOutput, 1, std::string("2"));
    layer.SetSQLString("SELECT TITLE FROM BOOKS WHERE ID = ?");
    layer.ExecuteSQL(0);
    layer.GetNextRow(-1);
    EXPECT_EQ(layer.CurrentRow(1, -1), "Second");
    layer.SetSQLString("SELECT NOTE FROM BOOKS WHERE ID = 5");
    layer.ExecuteSearch();
    layer.GetNextRow(-1);
    EXPECT_EQ(layer.CurrentRow(1, -1), "e");
    // The bindings stay readable until an execution with parameters replaces them.
    EXPECT_EQ(std::get<std::string>(layer.FetchParameter(1, -1)), "2");
}

// MyExecuteSQL on the prepared statement runs the text it is given, not the prepared one.
// RealNextRow then fetches that row on the same handle.
TEST_F(OdbcParametersTest, TheReadersOwnTextOnAPreparedSetRunsAsItself) {
    layer.BindParameter(1, kOutput, 1, std::string("3"));
    layer.SetSQLString("SELECT NOTE FROM BOOKS WHERE ID = ?");
    layer.ExecuteSQL(0);
    OdbcHandle stmt = layer.ResultSetStatement();
    layer.MyExecuteSQL("SELECT TITLE FROM BOOKS WHERE ID = 6", stmt, false);
    layer.RealNextRow(stmt);
    EXPECT_EQ(layer.CurrentRow(1, -1), "Sixth");
}

// Three bindings make 1 to 3 the valid sequences, and one execution makes set 1 the only valid
// set. Each out-of-range value raises kAppErrorBase + 1058.
TEST_F(OdbcParametersTest, FetchParameterChecksSetAndSequence) {
    layer.BindParameter(1, kOutput, 1, std::string("1"));
    layer.BindParameter(2, kOutput, 1, std::string("2"));
    layer.BindParameter(3, kOutput, 1, std::string("3"));
    layer.SetSQLString("SELECT ?, ?, ?");
    layer.ExecuteSQL(0);
    const struct {
        int sequence, set;
        const char* description;
    } cases[] = {
        {4, -1, "Sequence number (4 in FetchParameter not valid; between 1 and 3"},
        {0, -1, "Sequence number (0 in FetchParameter not valid; there are no bound parameters in this statement"},
        {1, 2, "Set number (2 in FetchParameter not valid; between 1 and 1"},
    };
    for (const auto& c : cases) {
        const Error e = Raised([&] { layer.FetchParameter(c.sequence, c.set); });
        EXPECT_EQ(e.Number(), kAppErrorBase + 1058);
        EXPECT_EQ(e.Description(), c.description);
    }
}

// Zeros turn into blanks and the outer blanks are trimmed: "  a\0b " gives "a b", and all blanks
// give an empty text.
TEST(OdbcParameterValues, OutputTextsLoseZerosAndOuterBlanks) {
    EXPECT_EQ(odbc::CleanOutputText(std::string("abc\0\0\0    ", 10)), "abc");
    EXPECT_EQ(odbc::CleanOutputText(std::string("  a\0b ", 6)), "a b");
    EXPECT_EQ(odbc::CleanOutputText("          "), "");
}

// ParameterNumber rounds halves to even, so 2.5 gives 2 and 3.5 gives 4. It answers nullopt for
// text that is not a number and for values beyond 32 bits, such as 2^40.
TEST(OdbcParameterValues, ConversionsOfBoundValues) {
    using V = QorvReaderDllClass6::ParameterValue;
    EXPECT_EQ(odbc::ParameterText(V{std::int64_t{-12}}), "-12");
    EXPECT_EQ(odbc::ParameterText(V{1.5}), "1.5");
    EXPECT_EQ(odbc::ParameterNumber(V{std::string("2.5")}), 2);
    EXPECT_EQ(odbc::ParameterNumber(V{3.5}), 4);
    EXPECT_EQ(odbc::ParameterNumber(V{std::string("abc")}), std::nullopt);
    EXPECT_EQ(odbc::ParameterNumber(V{std::int64_t{1} << 40}), std::nullopt);
}

}  // namespace
}  // namespace pellorin
