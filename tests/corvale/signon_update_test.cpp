#include "corvale_fixture.h"
#include "platform/profile.h"

namespace corvale_test {
namespace {

TEST_F(CorvaleTest, SignOnChecksOperatorAndPassword) {
    std::string folder = client_.string(), user = "  catalog1 ", password = " " + kOperatorPassword + "  ";
    ConnectReturnCodes result = crUnknownError;
    corvale_->Connect(folder, user, password, result);
    EXPECT_EQ(result, crSuccess);
    EXPECT_EQ(user, "catalog1");
    EXPECT_EQ(password, kOperatorPassword);
    // The item record starts from its defaults.
    EXPECT_EQ(corvale_->cItem()->PieceCount(), 1);
    EXPECT_EQ(corvale_->cItem()->Price(), "0");

    EXPECT_EQ(SignOn("catalog1", "wrong password"), crInvalidUserNameOrPassword);
    EXPECT_EQ(SignOn("nobody", kOperatorPassword), crInvalidUserNameOrPassword);
    user = "   ";
    password = kOperatorPassword;
    corvale_->Connect(folder, user, password, result);
    EXPECT_EQ(result, crInvalidUserNameOrPassword);
    EXPECT_EQ(user, "");

    // A failed sign-on leaves the component unusable: its code, no transaction.
    std::int32_t id = 1;
    DeleteBibReturnCode deleted = dbSuccess;
    corvale_->DeleteBibRecord(id, deleted);
    EXPECT_EQ(deleted, 27);
    EXPECT_EQ(One("SELECT COUNT(*) FROM BIB_MASTER WHERE BIB_ID = 1"), "1");
}

TEST_F(CorvaleTest, SignOnFailuresOfTheLibrary) {
    // No client settings in the folder: the library cannot be used, and its
    // words for why are the component's to tell until the next sign-on.
    std::filesystem::remove(client_ / "Quorvan.INI");
    EXPECT_EQ(SignOn(), crCannotConnect);
    EXPECT_EQ(ConnectFailureText(), "client folder '" + client_.string() + "/' holds no Quorvan.INI");
    quorvan::WriteClientSettings(client_.string(), database_.string());
    // An operator without a cataloging profile gets no security.
    Exec("DELETE FROM CAT_OPERATOR WHERE OPERATOR_ID = 'catalog1'");
    EXPECT_EQ(SignOn(), crCannotGetCorrectSecurity);
    EXPECT_EQ(ConnectFailureText(), "");
    Exec("INSERT INTO CAT_OPERATOR (OPERATOR_ID, CAT_PROFILE_ID) VALUES ('catalog1', 1)");
    EXPECT_EQ(SignOn(), crSuccess);
    EXPECT_EQ(ConnectFailureText(), "");
}

// A cataloging client library that is not registered: sign-on raises error
// 429 naming the class that could not be created and how to register the
// library.
TEST_F(CorvaleTest, SignOnWithoutTheClientLibraryNamesHowToRegisterIt) {
    ASSERT_EQ(CallEntry(QUORVAN_CLIENT_LIBRARY_PATH, "DllUnregisterServer"), 0);
    try {
        SignOn();
        FAIL() << "signed on without the client library";
    } catch (const pellorin::Error& e) {
        EXPECT_EQ(e.Number(), 429);
        EXPECT_EQ(e.Source(), "Corvale");
        EXPECT_EQ(e.Description(),
                  "The cataloging client library's password encryptor (class id "
                  "{3E0A7C53-6B2D-4F19-9C44-0D5E8A1B7F20}) could not be created: it is not registered in " +
                      pellorin::platform::com::RegistrationFile() +
                      ". Register the cataloging client library with: pellorin_regsvr LIBRARY");
    }
}

TEST_F(CorvaleTest, OperationsBeforeAnySignOnDoNotAnswerSuccess) {
    std::int32_t id = 1;
    DeleteBibReturnCode deleted = dbSuccess;
    corvale_->DeleteBibRecord(id, deleted);
    EXPECT_EQ(deleted, dbUnknownError);
    std::string record = RecordFromSegments(db_, "BIB", 1);
    double when = Stamp("BIB", 1);
    std::int32_t library = 1, location = 1;
    VariantBool suppress = kVariantFalse;
    std::string none;
    UpdateBibReturnCode updated = ubSuccess;
    corvale_->UpdateBibRecord(id, record, when, library, location, suppress, none, none, updated);
    EXPECT_EQ(updated, ubUnknownError);
    EXPECT_EQ(One("SELECT COUNT(*) FROM BIB_MASTER WHERE BIB_ID = 1"), "1");
}

class UpdateTest : public CorvaleTest {
protected:
    void SetUp() override {
        CorvaleTest::SetUp();
        ASSERT_EQ(SignOn(), crSuccess);
    }
    UpdateBibReturnCode UpdateBib(std::int32_t id, std::string& record, double when, std::int32_t location = 1,
                                  std::string exportText = "", std::string newDate = "") {
        std::int32_t library = 1;
        VariantBool suppress = kVariantTrue;
        UpdateBibReturnCode result = ubUnknownError;
        corvale_->UpdateBibRecord(id, record, when, library, location, suppress, exportText, newDate, result);
        return result;
    }
    UpdateHoldingReturnCode UpdateHolding(std::int32_t id, std::string& record, double when, std::int32_t location,
                                          std::int32_t bib, std::int32_t holdLocation) {
        VariantBool suppress = kVariantFalse;
        std::string none;
        UpdateHoldingReturnCode result = uhUnknownError;
        corvale_->UpdateHoldingRecord(id, record, when, location, bib, holdLocation, suppress, none, none, result);
        return result;
    }
    UpdateAuthorityReturnCode UpdateAuthority(std::int32_t id, std::string& record, double when,
                                              std::int32_t location = 1) {
        std::string none;
        UpdateAuthorityReturnCode result = uaUnknownError;
        corvale_->UpdateAuthorityRecord(id, record, when, location, none, none, result);
        return result;
    }
};

TEST_F(UpdateTest, BibliographicUpdateRewritesSegmentsMasterAndHistory) {
    const double when = Stamp("BIB", 6);  // a record of three segments
    std::string record = Replace(RecordFromSegments(db_, "BIB", 6), "Paper 40", "Paper XL");
    ASSERT_EQ(UpdateBib(6, record, when), ubSuccess);
    EXPECT_EQ(RecordFromSegments(db_, "BIB", 6), record);
    EXPECT_EQ(One("SELECT COUNT(*) FROM BIB_DATA WHERE BIB_ID = 6"), std::to_string((record.size() + 989) / 990));
    EXPECT_EQ(One("SELECT SUPPRESS_IN_OPAC FROM BIB_MASTER WHERE BIB_ID = 6"), "Y");
    EXPECT_NE(One("SELECT UPDATE_DATE FROM BIB_MASTER WHERE BIB_ID = 6"), "2020-02-02 09:00:00");
    EXPECT_EQ(One("SELECT OPERATOR_ID || '/' || LOCATION_ID FROM BIB_HISTORY WHERE BIB_ID = 6 ORDER BY ACTION_DATE "
                  "DESC, ROWID DESC"),
              "catalog1/1");

    // The caller's stamp is now out of date: refused, nothing changes.
    const std::string before = RecordFromSegments(db_, "BIB", 6);
    const std::string history = One("SELECT COUNT(*) FROM BIB_HISTORY WHERE BIB_ID = 6");
    std::string again = Replace(record, "Paper XL", "Paper 40");
    EXPECT_EQ(UpdateBib(6, again, when), ubDateTimeStampsDoNotMatch);
    EXPECT_EQ(RecordFromSegments(db_, "BIB", 6), before);
    EXPECT_EQ(One("SELECT COUNT(*) FROM BIB_HISTORY WHERE BIB_ID = 6"), history);
    // With the new stamp it goes through.
    EXPECT_EQ(UpdateBib(6, again, Stamp("BIB", 6)), ubSuccess);
}

TEST_F(UpdateTest, TheStampChangesOnEveryUpdateWhateverTheClockSays) {
    // A stamp the clock has not reached: two updates within its second.
    Exec("UPDATE BIB_MASTER SET UPDATE_DATE = '2099-12-31 23:59:59' WHERE BIB_ID = 6");
    const double read = Stamp("BIB", 6);
    std::string first = Replace(RecordFromSegments(db_, "BIB", 6), "Paper 40", "Paper XL");
    ASSERT_EQ(UpdateBib(6, first, read), ubSuccess);
    EXPECT_EQ(One("SELECT UPDATE_DATE FROM BIB_MASTER WHERE BIB_ID = 6"), "2100-01-01 00:00:00");
    EXPECT_EQ(One("SELECT MAX(ACTION_DATE) FROM BIB_HISTORY WHERE BIB_ID = 6"), "2100-01-01 00:00:00");
    // A second writer that read the record at the same stamp loses.
    std::string second = Replace(RecordFromSegments(db_, "BIB", 6), "Paper XL", "Paper 41");
    EXPECT_EQ(UpdateBib(6, second, read), ubDateTimeStampsDoNotMatch);
    EXPECT_EQ(RecordFromSegments(db_, "BIB", 6), first);
    ASSERT_EQ(UpdateBib(6, second, Stamp("BIB", 6)), ubSuccess);
    EXPECT_EQ(One("SELECT UPDATE_DATE FROM BIB_MASTER WHERE BIB_ID = 6"), "2100-01-01 00:00:01");
}

// How long a sign-on waits for a database that another connection holds is
// the client settings' to say; a wait that is no number of milliseconds
// leaves the library unusable.
TEST_F(CorvaleTest, SignOnToABusyDatabaseIsNoRefusedPassword) {
    const std::string settings = (client_ / "Quorvan.INI").string();
    ASSERT_TRUE(pellorin::platform::WriteProfileString("Database", "BusyTimeout", "soon", settings));
    EXPECT_EQ(SignOn(), crCannotConnect);
    EXPECT_NE(ConnectFailureText().find(" gives BusyTimeout 'soon' in Quorvan.INI"), std::string::npos);
    ASSERT_TRUE(pellorin::platform::WriteProfileString("Database", "BusyTimeout", "0", settings));
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(database_.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    // Busy, the folder served: the library has nothing of it to tell.
    EXPECT_EQ(SignOn(), crCannotConnect);
    EXPECT_EQ(ConnectFailureText(), "");
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_EQ(SignOn(), crSuccess);
}

TEST_F(UpdateTest, BibliographicRefusals) {
    const double when = Stamp("BIB", 1);
    const std::string original = RecordFromSegments(db_, "BIB", 1);
    std::string record = original;
    EXPECT_EQ(UpdateBib(1, record, when, 99), ubInvalidCatalogingLocationID);
    // Without a title the record is invalid; the caller's text stays as passed.
    // A record refused for a reason of its own answers that reason.
    std::string untitled = Replace(original, std::string("245"), "246");
    EXPECT_EQ(UpdateBib(1, untitled, when), ubRecordHasNoTitle);
    EXPECT_EQ(untitled, Replace(original, "245", "246"));
    std::string broken = original.substr(0, original.size() - 10);
    EXPECT_EQ(UpdateBib(1, broken, when), ubNotAValidRecord);
    // A record that does not exist.
    std::string other = original;
    EXPECT_EQ(UpdateBib(424242, other, when), ubInvalidRecordID);
    EXPECT_EQ(RecordFromSegments(db_, "BIB", 1), original);
    EXPECT_EQ(One("SELECT UPDATE_DATE FROM BIB_MASTER WHERE BIB_ID = 1"), "2024-01-31 14:05:09");
}

// The 008's length and a title's are counted in characters as the record
// library writes them, a letter with its marks one, in UTF-8 whichever form
// the letter takes and in MARC-8.
TEST_F(UpdateTest, TheRecordIsCountedInCharactersAsItIsWritten) {
    const std::string precomposed = "\xC3\xA9", decomposed = "e\xCC\x81",
                      marc8 =
                          "\xE2"
                          "e";
    const struct {
        const char* what;
        bool utf8;
        std::string fld008, title;
        UpdateBibReturnCode answer;
    } cases[] = {
        {"precomposed", true, "850311s1985    nyu           000 1 " + precomposed + "ng d", "C++ primer", ubSuccess},
        {"decomposed", true, "850311s1985    nyu           000 1 " + decomposed + "ng d", "C++ primer", ubSuccess},
        {"MARC-8", false, "850311s1985    nyu           000 1 " + marc8 + "ng d", "C++ primer", ubSuccess},
        {"39 characters in 40 octets", true, "850311s1985    nyu           000 1 " + precomposed + "ng ", "C++ primer",
         ubInvalid008Length},
        {"41 characters", true, "850311s1985    nyu           000 1 " + decomposed + "ng dd", "C++ primer",
         ubInvalid008Length},
        {"a title of two marked letters", true, "850311s1985    nyu           000 1 eng d",
         "R" + decomposed + "\xCC\xA3", ubRecordHasNoTitle},
        {"a title of two characters in six octets", true, "850311s1985    nyu           000 1 eng d",
         "\xE6\x97\xA5\xE6\x9C\xAC", ubRecordHasNoTitle},
        {"a MARC-8 title of two letters", false, "850311s1985    nyu           000 1 eng d", "R" + marc8,
         ubRecordHasNoTitle},
        {"a title of three letters", true, "850311s1985    nyu           000 1 eng d", "R" + precomposed + "a",
         ubSuccess},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        quorvan::MarcRecordWriter w(c.utf8 ? "00000cam a2200000 i 4500" : "00000cam  2200000 i 4500");
        w.AddControlField("001", "1");
        w.AddControlField("008", c.fld008);
        w.AddDataField("245", '1', '0', {{'a', c.title}});
        const std::string written = w.ToIso2709();
        std::string record = written;
        EXPECT_EQ(UpdateBib(1, record, Stamp("BIB", 1)), c.answer);
        // Taken as re-assembled, or refused with the caller's text as it was.
        EXPECT_EQ(c.answer == ubSuccess ? RecordFromSegments(db_, "BIB", 1) : written, record);
    }
}

TEST_F(UpdateTest, HoldingsUpdateChecksItsLocationCode) {
    const double when = Stamp("MFHD", 101);
    std::string record = Replace(RecordFromSegments(db_, "MFHD", 101), "S77 2013", "S78 2013");
    // 852 $b "main" is location 1, not 2.
    std::string copy = record;
    EXPECT_EQ(UpdateHolding(101, copy, when, 1, 1, 2), uhInvalidLocationCode);
    EXPECT_EQ(UpdateHolding(101, copy, when, 77, 1, 1), uhInvalidCatalogingLocationID);
    EXPECT_EQ(UpdateHolding(101, copy, when, 1, 999, 1), uhInvalidRelatedRecordID);
    ASSERT_EQ(UpdateHolding(101, record, when, 1, 1, 1), uhSuccess);
    EXPECT_EQ(RecordFromSegments(db_, "MFHD", 101), record);
    EXPECT_EQ(One("SELECT DISPLAY_CALL_NO FROM MFHD_MASTER WHERE MFHD_ID = 101"), "QA76.73.C153 S78 2013");
    EXPECT_EQ(One("SELECT COUNT(*) FROM MFHD_HISTORY WHERE MFHD_ID = 101"), "3");
    std::string stale = record;
    EXPECT_EQ(UpdateHolding(101, stale, when, 1, 1, 1), uhDateTimeStampsDoNotMatch);
    // A holdings record without a 852 field.
    std::string no852 = Replace(record, "852", "853");
    EXPECT_EQ(UpdateHolding(101, no852, Stamp("MFHD", 101), 1, 1, 1), uhRecordHasNo852Field);
}

TEST_F(UpdateTest, AuthorityUpdate) {
    const double when = Stamp("AUTH", 501);
    std::string record = Replace(RecordFromSegments(db_, "AUTH", 501), "1986.", "1985.");
    std::string copy = record;
    EXPECT_EQ(UpdateAuthority(501, copy, when, 0), uaInvalidCatalogingLocationID);
    ASSERT_EQ(UpdateAuthority(501, record, when), uaSuccess);
    EXPECT_EQ(RecordFromSegments(db_, "AUTH", 501), record);
    EXPECT_EQ(One("SELECT COUNT(*) FROM AUTH_HISTORY WHERE AUTH_ID = 501"), "3");
    std::string stale = record;
    EXPECT_EQ(UpdateAuthority(501, stale, when), uaDateTimeStampsDoNotMatch);
    // The heading's $a is too short to be a heading.
    std::string shortHeading = Replace(record, "Stroustrup, Bjarne",
                                       std::string("Ab\x1F"
                                                   "b") +
                                           "troustrup, Bja");
    EXPECT_EQ(UpdateAuthority(501, shortHeading, Stamp("AUTH", 501)), kNoUsableHeading);
    EXPECT_EQ(RecordFromSegments(db_, "AUTH", 501), record);
    // A tag that is no number, met while looking for the heading, fails the call.
    std::string oddTag = record;
    for (size_t at = 24; oddTag.compare(at, 3, "010") != 0 && at < 120; at += 12) {
        if (oddTag.compare(at + 12, 3, "010") == 0) oddTag[at + 14] = 'X';
    }
    ASSERT_NE(oddTag, record);
    UpdateAuthorityReturnCode result = uaSuccess;
    std::string none;
    std::int32_t id = 501, location = 1;
    double stamp = Stamp("AUTH", 501);
    EXPECT_THROW(corvale_->UpdateAuthorityRecord(id, oddTag, stamp, location, none, none, result), pellorin::Error);
    EXPECT_EQ(result, uaUnknownError);
    EXPECT_EQ(RecordFromSegments(db_, "AUTH", 501), record);
}

}  // namespace
}  // namespace corvale_test

namespace corvale_test {
namespace {

TEST_F(CorvaleTest, TheLibraryHoldsOperatorsToTheirProfiles) {
    ASSERT_EQ(SignOn("holdonly"), crSuccess);  // holdings and items only, at locations 1, 3 and 4
    std::int32_t id = 2;
    DeleteBibReturnCode deleted = dbUnknownError;
    corvale_->DeleteBibRecord(id, deleted);
    EXPECT_EQ(deleted, dbReadOnly);
    std::string record = RecordFromSegments(db_, "BIB", 2);
    double when = Stamp("BIB", 2);
    std::int32_t library = 1, location = 1;
    VariantBool suppress = kVariantFalse;
    std::string none;
    UpdateBibReturnCode updated = ubSuccess;
    corvale_->UpdateBibRecord(id, record, when, library, location, suppress, none, none, updated);
    EXPECT_EQ(updated, ubCouldNotUpdateRecord);
    EXPECT_EQ(One("SELECT COUNT(*) FROM BIB_HISTORY WHERE BIB_ID = 2"), "1");

    // A location that exists but is not one of the operator's.
    ASSERT_EQ(SignOn("catalog1"), crSuccess);
    location = 3;
    corvale_->UpdateBibRecord(id, record, when, library, location, suppress, none, none, updated);
    EXPECT_EQ(updated, ubCouldNotUpdateRecord);
    location = 1;
    corvale_->UpdateBibRecord(id, record, when, library, location, suppress, none, none, updated);
    EXPECT_EQ(updated, ubSuccess);
}

}  // namespace
}  // namespace corvale_test
