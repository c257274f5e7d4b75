#include "app_fixture.h"

#include <filesystem>
#include <functional>

#include "app/password.h"
#include "app/settings.h"
#include "marc/record/ini.h"
#include "marc/record/record.h"
#include "unwritable_folder.h"

using namespace pellorin::app;
using namespace pellorin::app::testing;
using pellorin::platform::forms::MsgAnswer;

namespace {

const char* kLibraries = "SELECT LIBRARY_ID, LIBRARY_NAME FROM QORVDB.LIBRARY ORDER BY LIBRARY_NAME";
// What OK says of an operator without cataloging locations.
const char* kNoLocations =
    "The user ID you've given doesn't seem to be defined properly--it has no 'happening' locations associated with "
    "it.";
const char* kProfiles = "SELECT CAT_PROFILE_ID FROM QORVDB.CAT_OPERATOR WHERE OPERATOR_ID = 'cataloger'";

std::string CatLocations(const std::string& prefix, const std::string& profile) {
    return "SELECT T1.LOCATION_ID FROM " + prefix + "CAT_SECURITY_LOCS T1, " + prefix +
           "CAT_POLICY_LOCS T2 WHERE T1.CAT_PROFILE_ID = " + profile +
           " AND T2.LOCATION_ID = T1.LOCATION_ID AND T2.CATALOGING_LOCATION = 'Y'";
}
std::string Location(const std::string& prefix, const std::string& id) {
    return "SELECT LOCATION_ID, LOCATION_CODE, LOCATION_NAME, LOCATION_DISPLAY_NAME FROM " + prefix +
           "LOCATION WHERE LOCATION_ID = " + id;
}

class OptionsWindowTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        db_->rows[kLibraries] = {{"1", "Central"}, {"3", "East"}, {"2", "West"}};
        // Two profiles sharing location 8; location 99 has no row of its own.
        db_->rows[kProfiles] = {{"4"}, {"9"}};
        db_->rows[CatLocations("QORVDB.", "4")] = {{"8"}, {"7"}, {"99"}};
        db_->rows[CatLocations("QORVDB.", "9")] = {{"8"}};
        db_->rows[Location("QORVDB.", "7")] = {{"7", "main", "Main cataloging", "x"}};
        db_->rows[Location("QORVDB.", "8")] = {{"8", "TECH", "Technical services", ""}};
    }
    void Open(const Overrides& overrides = {}) {
        Start(Settings("TagToFind=245\n"), overrides);
        Main().mnuOptions->Click();
    }
    FrmSkeletonOptions& W() { return *app_->Options(); }
    // Chooses OK, takes the message of a check that fails and answers the
    // question whether to try again.
    void OkAnswering(MsgAnswer tryAgain) {
        kit_.QueueAnswer(MsgAnswer::OK);
        kit_.QueueAnswer(tryAgain);
        W().Command1[2]->Click();
    }
    std::string Saved(const char* section, const char* key) {
        return pellorin::Ini::IniRead(settingsFile_, section, key, "(none)", 4000);
    }
};

TEST_F(OptionsWindowTest, OpeningFillsTheBoxesAndListsAndSelectsTheSavedChoices) {
    Open({{"Miscellaneous", "OwningLibraryString", "3 2"},
          {"Miscellaneous", "BooleansDefaultTrue", "FTTTTTTTTT"},
          {"Miscellaneous", "Happening", "7"}});
    FrmSkeletonOptions& w = W();
    EXPECT_TRUE(w.Visible());
    EXPECT_FALSE(Main().Visible());
    EXPECT_FALSE(Main().Enabled());
    EXPECT_EQ(w.Caption(), "Change text program - Options");
    EXPECT_EQ(w.txtDSN->Text(), "QuorvanSample");
    EXPECT_EQ(w.txtWritePWD->Text(), "catpw");
    EXPECT_EQ(w.txtWritePWD->PasswordChar(), '*');
    ASSERT_EQ(w.lstOwningLibrary->ListCount(), 3);
    EXPECT_EQ(w.lstOwningLibrary->List(0), "Central");
    EXPECT_FALSE(w.lstOwningLibrary->Selected(0));
    EXPECT_TRUE(w.lstOwningLibrary->Selected(1));
    EXPECT_TRUE(w.lstOwningLibrary->Selected(2));
    EXPECT_TRUE(w.lstOwningLibrary->Enabled());
    // One entry per location, ordered by character code.
    ASSERT_EQ(w.cmbHappening->ListCount(), 2);
    EXPECT_EQ(w.cmbHappening->List(0), "TECH Technical services");
    EXPECT_EQ(w.cmbHappening->List(1), "main Main cataloging");
    EXPECT_EQ(w.cmbHappening->ListIndex(), 1);
    EXPECT_EQ(kit_.Pointer(), pellorin::platform::forms::MousePointer::Default);
}

TEST_F(OptionsWindowTest, OkWithTheSameConnectionSavesAndCloses) {
    Open();
    FrmSkeletonOptions& w = W();
    w.txtWritePWD->SetText(" newpw ");
    w.txtFolderForReports->SetText("");
    w.txtValidationPath->SetText(" /opt/validation ");
    w.txtTNP->SetText("QORVDB");
    w.cmbHappening->SetListIndex(1);
    w.Command1[2]->Click();
    EXPECT_FALSE(w.Visible());
    EXPECT_TRUE(Main().Visible());
    EXPECT_TRUE(Main().Enabled());
    EXPECT_EQ(Saved("Write", "PWD") == "newpw", false);  // scrambled
    EXPECT_EQ(Password::UnscramblePassword(Saved("Write", "PWD")), "newpw");
    EXPECT_EQ(Saved("Miscellaneous", "Happening"), "7");
    EXPECT_EQ(Saved("Miscellaneous", "OwningLibraryString"), "");
    EXPECT_EQ(Saved("Miscellaneous", "BooleansDefaultTrue"), "TTTTTTTTTT");
    EXPECT_EQ(Saved("Folders", "FolderForReports"), DefaultReportsFolder());
    EXPECT_EQ(Saved("Connection", "TNP"), "QORVDB.");
    EXPECT_EQ(Saved("Connection", "QuorvanPath"), "/opt/client/");
    EXPECT_EQ(Saved("Folders", "ValidationPath"), "/opt/validation/");
    EXPECT_EQ(db_->readersMade, 1);
}

// OK on a settings file kept as a symbolic link saves to the file the link
// names and keeps the link. A save that cannot be made names the file (where
// it leads, for a link) and why, and the window stays open: the link's file
// gone with its folder, or the configuration home of the default file
// become a file.
TEST_F(OptionsWindowTest, OkSavesWhereALinkLeadsOrNamesTheFileAndWhyNot) {
    namespace fs = std::filesystem;
    const std::string root = fs::canonical(config_.Root()).string();
    const std::string link = root + "/conf/link.ini";
    pellorin::testing::TempConfig::Write(root + "/real/Pellorin.INI", Settings("TagToFind=245\n"));
    fs::create_directories(root + "/conf");
    fs::create_symlink("../real/Pellorin.INI", link);
    Start(Settings("TagToFind=245\n"), {}, link);
    Main().mnuOptions->Click();
    W().txtFolderForReports->SetText("/srv/reports");
    W().Command1[2]->Click();
    EXPECT_FALSE(W().Visible());
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(link)));
    EXPECT_EQ(pellorin::Ini::IniRead(root + "/real/Pellorin.INI", "Folders", "FolderForReports", "", 4000),
              "/srv/reports/");

    const struct {
        std::string file;
        std::function<void()> prepare, spoil;
        std::string words;
    } cases[] = {
        {link, [] {}, [&root] { fs::remove_all(root + "/real"); },
         "The settings could not be written to the file '" + link + "' (a link to '" + root +
             "/real/Pellorin.INI'): a new file could not be made in its folder '" + root +
             "/real' (No such file or directory)."},
        {kDefaultSettingsFileName,
         [&] {
             ::setenv("XDG_CONFIG_HOME", (root + "/home").c_str(), 1);
             pellorin::testing::TempConfig::Write(root + "/home/pellorin/Pellorin.INI", Settings("TagToFind=245\n"));
         },
         [&root] {
             fs::remove_all(root + "/home");
             pellorin::testing::TempConfig::Write(root + "/home", "");
         },
         "The settings could not be written to the file '" + root + "/home/pellorin/Pellorin.INI': its folder '" +
             root + "/home/pellorin' could not be made (Not a directory)."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        app_.reset();
        c.prepare();
        Start(Settings("TagToFind=245\n"), {}, c.file);
        Main().mnuOptions->Click();
        c.spoil();
        const std::size_t shown = kit_.Messages().size();
        W().Command1[2]->Click();
        ASSERT_EQ(kit_.Messages().size(), shown + 1);
        EXPECT_EQ(kit_.Messages().back().text, c.words);
        EXPECT_TRUE(W().Visible());
    }
}

// A settings file kept read-only (mode 0444) in a folder where files can be
// made is kept as it is: OK refuses to save to it, says so with the file's
// whole path, however the program was started on it (by that path, by a
// relative one, by a link to it), and the window stays open; the file keeps
// its octets and its permissions. Whoever runs the program is refused, root
// included, and so is a user whom permissions bind.
TEST_F(OptionsWindowTest, OkKeepsAReadOnlySettingsFileAndSaysWhy) {
    namespace fs = std::filesystem;
    const std::string root = fs::canonical(config_.Root()).string();
    const std::string file = root + "/conf/plain.ini";
    fs::create_directories(root + "/conf");
    fs::create_symlink("plain.ini", root + "/conf/link.ini");
    const std::string whole = "The settings could not be written to the file '" + file + "': it is read-only.";
    const struct {
        std::string file;
        std::string words;
    } cases[] = {
        {file, whole},
        {fs::relative(file).string(), whole},
        {root + "/conf/link.ini", "The settings could not be written to the file '" + root +
                                      "/conf/link.ini' (a link to '" + file + "'): it is read-only."},
    };
    // The message OK gives on the file, and whether the window stayed open.
    const auto ok = [this](const std::string& named) {
        app_.reset();
        Start(Settings("TagToFind=245\n"), {}, named);
        Main().mnuOptions->Click();
        W().txtFolderForReports->SetText("/srv/reports");
        const std::size_t shown = kit_.Messages().size();
        W().Command1[2]->Click();
        std::string said = kit_.Messages().size() == shown + 1 ? kit_.Messages().back().text : "(no one message)";
        return said + (W().Visible() ? "" : " (the window closed)");
    };
    const std::string kept = Settings("TagToFind=245\n");
    const auto keep = [&] {
        std::error_code ec;
        fs::permissions(file, fs::perms(0600), ec);
        pellorin::testing::TempConfig::Write(file, kept);
        fs::permissions(file, fs::perms(0444));
    };
    const auto leftAsItWas = [&] {
        EXPECT_EQ(pellorin::testing::TempConfig::Read(file), kept);
        EXPECT_EQ(fs::status(file).permissions(), fs::perms(0444));
        EXPECT_EQ(std::distance(fs::directory_iterator(root + "/conf"), fs::directory_iterator()), 2);
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        keep();
        EXPECT_EQ(ok(c.file), c.words);
        leftAsItWas();
    }

    keep();
    const pellorin::testing::FolderUser user(root);
    const auto said = user.Run([&] { return ok(cases[2].file); });
    if (!said) GTEST_SKIP() << "the test cannot run as a user whom permissions bind";
    EXPECT_EQ(*said, cases[2].words);
    leftAsItWas();
}

// What the window accepts comes back whole and unchanged at the next start,
// however long, and quotes around a value included.
TEST_F(OptionsWindowTest, SavedValuesComeBackAtTheNextStart) {
    Open();
    FrmSkeletonOptions& w = W();
    const std::string readPassword = "CorrectHorseBatteryStap1 \xC3\xA9\xC3\xA9\xC5\x81" + std::string(150, 'p');
    const std::string writePassword = "'quoted'";
    const std::string folder = "/srv/\"reports\"/" + std::string(300, 'r') + "/";
    const std::string validation = "\"/opt/validation\"/";
    w.txtReadPWD->SetText(readPassword);
    w.txtWritePWD->SetText(writePassword);
    w.txtFolderForReports->SetText(folder);
    w.txtValidationPath->SetText(validation);
    w.cmbHappening->SetListIndex(1);
    w.Command1[2]->Click();
    ASSERT_FALSE(w.Visible());

    ApplicationSettings back;
    FilledValues filled;
    pellorin::Utf8MarcRecordClass record;
    LoadSettings(settingsFile_, back, filled, record);
    EXPECT_EQ(back.ReadPWD, readPassword);
    EXPECT_EQ(back.WritePWD, writePassword);
    EXPECT_EQ(back.FolderForReports, folder);
    EXPECT_EQ(back.ValidationPath, validation);
    EXPECT_EQ(back.Happening, 7);
}

TEST_F(OptionsWindowTest, OwningLibrariesComeFromTheSelection) {
    Open();
    FrmSkeletonOptions& w = W();
    w.chkAllOwningLibraries->SetChecked(false);
    EXPECT_TRUE(w.lstOwningLibrary->Enabled());
    w.Command1[2]->Click();
    EXPECT_EQ(kit_.Messages().back().text,
              "Select one or more owning libraries from the list, or check the 'all owning libraries' box");
    EXPECT_TRUE(w.Visible());
    EXPECT_EQ(Saved("Miscellaneous", "OwningLibraryString"), "(none)");

    w.lstOwningLibrary->SetSelected(0, true);
    w.lstOwningLibrary->SetSelected(2, true);
    w.Command1[2]->Click();
    EXPECT_FALSE(w.Visible());
    EXPECT_EQ(Saved("Miscellaneous", "OwningLibraryString"), "1 2");
    EXPECT_EQ(Saved("Miscellaneous", "BooleansDefaultTrue"), "FTTTTTTTTT");
    EXPECT_EQ(app_->Settings.OwningLibraryString, " 1 2 ");
}

TEST_F(OptionsWindowTest, OneLibraryInTheListIsTakenSelectedOrNot) {
    db_->rows[kLibraries] = {{"5", "Only"}};
    Open();
    W().chkAllOwningLibraries->SetChecked(false);
    W().Command1[2]->Click();
    EXPECT_EQ(Saved("Miscellaneous", "OwningLibraryString"), "5");
}

TEST_F(OptionsWindowTest, EmptyFieldsAreRefusedInOrder) {
    struct Case {
        const char* box;
        const char* message;
    } cases[] = {
        {"txtReadUID", "You must supply a read-only signon."},
        {"txtReadPWD", "You must supply a read-only password."},
        {"txtDSN", "You must supply a Data Set Name."},
        {"txtTNP", "You must supply a table name prefix."},
        {"txtWriteUID", "You must supply a Quorvan user ID."},
        {"txtWritePWD", "You must supply a Quorvan user password."},
        {"txtQuorvanPath", "You must supply a path to Quorvan.INI."},
    };
    Open();
    FrmSkeletonOptions& w = W();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.box);
        auto* box = dynamic_cast<pellorin::platform::forms::TextBox*>(w.Find(c.box));
        const std::string old = box->Text();
        box->SetText("  ");
        w.Command1[2]->Click();
        EXPECT_EQ(kit_.Messages().back().text, c.message);
        EXPECT_EQ(kit_.Messages().back().title, "Change text program");
        EXPECT_EQ(w.Focused(), box);
        EXPECT_TRUE(w.Visible());
        box->SetText(old);
    }
    EXPECT_EQ(Saved("Write", "UID"), "cataloger");
    EXPECT_EQ(Saved("Miscellaneous", "Happening"), "7");  // untouched
}

TEST_F(OptionsWindowTest, NewDataSourceRefillsTheListsSavesAndAsksForAnotherLook) {
    Open();
    FrmSkeletonOptions& w = W();
    w.txtDSN->SetText("OtherSource");
    w.Command1[2]->Click();
    EXPECT_EQ(db_->readersMade, 2);
    EXPECT_EQ(db_->disconnects, 1);
    EXPECT_TRUE(w.Visible());
    EXPECT_EQ(kit_.Messages().back().text.rfind("Everything you've supplied is fine, and the changes you've made up "
                                                "to this point have been saved.",
                                                0),
              0u);
    // What the message says was saved is in the file.
    EXPECT_EQ(Saved("Connection", "DSN"), "OtherSource");
    EXPECT_EQ(w.cmbHappening->ListIndex(), 0);

    w.Command1[2]->Click();
    EXPECT_FALSE(w.Visible());
    EXPECT_EQ(Saved("Miscellaneous", "Happening"), "8");
}

TEST_F(OptionsWindowTest, OperatorWithoutLocationsIsRefusedUnlessExempt) {
    db_->rows["SELECT CAT_PROFILE_ID FROM QORVDB.CAT_OPERATOR WHERE OPERATOR_ID = 'newbie'"] = {};
    Open();
    W().txtWriteUID->SetText("newbie");
    W().Command1[2]->Click();
    EXPECT_EQ(kit_.Messages().back().text, kNoLocations);
    EXPECT_TRUE(W().Visible());

    app_.reset();
    Open({{"Miscellaneous", "ExemptOperator", "newbie"}});
    W().txtWriteUID->SetText("newbie");
    W().Command1[2]->Click();  // the lists were refilled: another look
    EXPECT_EQ(kit_.Messages().back().text.rfind("Everything you've supplied is fine", 0), 0u);
    W().Command1[2]->Click();
    EXPECT_FALSE(W().Visible());
    EXPECT_EQ(Saved("Write", "UID"), "newbie");
    EXPECT_EQ(Saved("Miscellaneous", "Happening"), "0");
}

TEST_F(OptionsWindowTest, OperatorIdsGoIntoStatementsAsLiterals) {
    Open();
    W().txtWriteUID->SetText("x' OR '1'='1");
    W().Command1[2]->Click();
    bool seen = false;
    for (const auto& sql : db_->executed)
        seen = seen || sql == "SELECT CAT_PROFILE_ID FROM QORVDB.CAT_OPERATOR WHERE OPERATOR_ID = 'x'' OR ''1''=''1'";
    EXPECT_TRUE(seen);
}

TEST_F(OptionsWindowTest, FailedRefillAnsweredNoPutsTheOldConnectionBack) {
    Open();
    db_->failOn = "LIBRARY";
    W().txtDSN->SetText("Broken");
    W().txtTNP->SetText("OTHER.");
    kit_.QueueAnswer(MsgAnswer::OK);  // the fill's own message
    kit_.QueueAnswer(MsgAnswer::No);
    W().Command1[2]->Click();
    const auto& messages = kit_.Messages();
    ASSERT_GE(messages.size(), 2u);
    EXPECT_EQ(messages[messages.size() - 2].text,
              "Severe problem encountered while retrieving a list of Quorvan owning libraries:\n\n-2147217900\n"
              "ORA-00942: table or view does not exist");
    EXPECT_EQ(messages.back().text,
              "There are one or more problems with your definition so far.\n\nDo you want to try again ?");
    EXPECT_FALSE(W().Visible());
    EXPECT_EQ(app_->Settings.DSN, "QuorvanSample");
    EXPECT_EQ(app_->Settings.TNP, "QORVDB.");
    EXPECT_EQ(db_->readersMade, 3);
    EXPECT_EQ(Saved("Connection", "DSN"), "QuorvanSample");
}

TEST_F(OptionsWindowTest, FailedRefillAnsweredYesKeepsTheWindow) {
    Open();
    db_->failOn = "CAT_OPERATOR";
    W().txtWriteUID->SetText("someone");
    kit_.QueueAnswer(MsgAnswer::OK);
    kit_.QueueAnswer(MsgAnswer::Yes);
    W().Command1[2]->Click();
    EXPECT_TRUE(W().Visible());
    EXPECT_EQ(kit_.Messages()[kit_.Messages().size() - 2].text.rfind(
                  "Severe error encountered while retrieving a list of Quorvan 'happening' locations:", 0),
              0u);
}

TEST_F(OptionsWindowTest, BrowsingFillsTheFolders) {
    Open();
    FrmSkeletonOptions& w = W();
    kit_.QueueFile("/home/user/client/quorvan.ini");
    w.Command1[0]->Click();
    EXPECT_EQ(w.txtQuorvanPath->Text(), "/home/user/client/");
    EXPECT_EQ(kit_.FileDialogs().back().initialFolder, "/opt/client/");
    EXPECT_EQ(kit_.FileDialogs().back().filter, ".INI files|*.ini");
    EXPECT_EQ(kit_.FileDialogs().back().title, "Find Quorvan.INI");
    kit_.QueueFile("/elsewhere/other.ini");
    w.Command1[0]->Click();
    EXPECT_EQ(w.txtQuorvanPath->Text(), "/home/user/client/");

    kit_.QueueFile("/opt/val/bibsup.cfg");
    w.Command1[3]->Click();
    EXPECT_EQ(w.txtValidationPath->Text(), "/opt/val/");
    EXPECT_EQ(kit_.FileDialogs().back().title, "Find validation files");
    EXPECT_EQ(kit_.FileDialogs().back().filter, ".cfg files|*.cfg");
}

TEST_F(OptionsWindowTest, CancelClosesWithoutSavingAndTheWindowOpensAgain) {
    Open();
    W().txtDSN->SetText("Changed");
    W().Command1[1]->Click();
    EXPECT_FALSE(W().Visible());
    EXPECT_TRUE(Main().Visible());
    EXPECT_EQ(app_->Settings.DSN, "QuorvanSample");
    Main().mnuOptions->Click();
    EXPECT_EQ(W().txtDSN->Text(), "QuorvanSample");
}

// A read-only login the database refused when the window opened: OK tries
// the login typed before it looks at the operator's locations, and a refusal
// is reported with what the database said.
TEST_F(OptionsWindowTest, CorrectedLoginIsTriedBeforeTheLocationsAreChecked) {
    db_->refusedPassword = "wrong";
    kit_.QueueAnswer(MsgAnswer::OK);  // the fill's message at opening
    Open({{"Read", "PWD", Password::ScramblePassword("wrong")}});
    ASSERT_EQ(kit_.Messages().size(), 1u);
    EXPECT_EQ(kit_.Messages()[0].text,
              "Severe problem encountered while retrieving a list of Quorvan owning libraries:\n\n-2147467259\n"
              "[QuorvanODBC]Login refused: user name or password not accepted");
    EXPECT_EQ(W().cmbHappening->ListCount(), 0);

    // OK without a correction: the login is tried again and refused again.
    kit_.QueueAnswer(MsgAnswer::OK);
    kit_.QueueAnswer(MsgAnswer::Yes);  // try again
    W().Command1[2]->Click();
    ASSERT_EQ(kit_.Messages().size(), 3u);
    EXPECT_NE(kit_.Messages()[1].text.find("Login refused"), std::string::npos);
    EXPECT_EQ(kit_.Messages()[2].text.rfind("There are one or more problems with your definition so far.", 0), 0u);
    EXPECT_TRUE(W().Visible());

    // The corrected password fills both lists on a fresh connection.
    const int readers = db_->readersMade;
    W().txtReadPWD->SetText("readpw");
    W().Command1[2]->Click();
    EXPECT_EQ(db_->readersMade, readers + 1);
    EXPECT_EQ(kit_.Messages().back().text.rfind("Everything you've supplied is fine", 0), 0u);
    EXPECT_EQ(W().lstOwningLibrary->ListCount(), 3);
    EXPECT_EQ(W().cmbHappening->ListCount(), 2);
    EXPECT_EQ(Password::UnscramblePassword(Saved("Read", "PWD")), "readpw");

    W().Command1[2]->Click();
    EXPECT_FALSE(W().Visible());
    EXPECT_EQ(Saved("Miscellaneous", "Happening"), "8");
    for (const auto& m : kit_.Messages()) EXPECT_EQ(m.text.find("'happening' locations associated"), std::string::npos);
}

// A mistyped read-only password is tried on a fresh connection (an open one
// keeps its login) before anything is saved: the refusal is told with the
// database's words and the window asks whether to try again. No puts the
// settings back as they were; a password the database takes is saved.
TEST_F(OptionsWindowTest, ANewReadOnlyPasswordIsTriedBeforeItIsSaved) {
    db_->refusedPassword = "mistyped";
    Open();
    const int readers = db_->readersMade;
    W().txtReadPWD->SetText("mistyped");
    OkAnswering(MsgAnswer::Yes);
    ASSERT_EQ(kit_.Messages().size(), 2u);
    EXPECT_EQ(kit_.Messages()[0].text,
              "Severe problem encountered while signing on with the read-only signon:\n\n-2147467259\n"
              "[QuorvanODBC]Login refused: user name or password not accepted");
    EXPECT_EQ(kit_.Messages()[1].text,
              "There are one or more problems with your definition so far.\n\nDo you want to try again ?");
    EXPECT_EQ(kit_.Messages()[1].buttons, pellorin::platform::forms::MsgButtons::YesNo);
    EXPECT_TRUE(W().Visible());
    EXPECT_EQ(db_->readersMade, readers + 2);  // the one tried, and one for the old password

    // Tried again, refused again; No closes the window with the old password
    // in force on a fresh connection, and the file keeps it.
    OkAnswering(MsgAnswer::No);
    ASSERT_EQ(kit_.Messages().size(), 4u);
    EXPECT_NE(kit_.Messages()[2].text.find("Login refused"), std::string::npos);
    EXPECT_FALSE(W().Visible());
    EXPECT_EQ(app_->Settings.ReadPWD, "readpw");
    EXPECT_EQ(db_->readersMade, readers + 4);
    EXPECT_EQ(Saved("Read", "PWD"), "readpw");

    // A new password the database takes is saved, and the window closes.
    Main().mnuOptions->Click();
    W().txtReadPWD->SetText("newpw");
    W().Command1[2]->Click();
    EXPECT_FALSE(W().Visible());
    EXPECT_EQ(kit_.Messages().size(), 4u);
    EXPECT_EQ(Password::UnscramblePassword(Saved("Read", "PWD")), "newpw");
}

// A check that failed and is to be tried again leaves the connection of the
// file in force, on a fresh connection: Cancel then has nothing to put back,
// and a Cancel with nothing tried keeps the reader too.
TEST_F(OptionsWindowTest, AFailedCheckLeavesTheConnectionOfTheFileInForce) {
    db_->refusedPassword = "mistyped";
    Open();
    const int readers = db_->readersMade;
    W().txtReadPWD->SetText("mistyped");
    OkAnswering(MsgAnswer::Yes);
    EXPECT_TRUE(W().Visible());
    EXPECT_EQ(app_->Settings.ReadPWD, "readpw");
    EXPECT_EQ(db_->readersMade, readers + 2);  // the one tried, and one for the file's login
    W().Command1[1]->Click();
    EXPECT_FALSE(W().Visible());
    EXPECT_EQ(app_->Settings.ReadPWD, "readpw");
    Main().mnuOptions->Click();
    W().Command1[1]->Click();
    EXPECT_EQ(db_->readersMade, readers + 2);
}

// An OK that does not save takes nothing, whatever stopped it: a save that
// the settings file refuses (kept read-only), on the road that filled the
// lists from a new connection too; a refusal after the lists were filled
// from what was typed; a check of what was typed that fails and is to be
// tried again. Cancel then leaves the program on the settings the file
// holds, and so does an OK with the file's values typed back, which finds
// nothing to check: the next run (Perform, once the file is writable again)
// reads the file's data source with the file's login on a connection of its
// own, signs on as the file's operator, and writes its report into the
// file's reports folder.
TEST_F(OptionsWindowTest, AnOkThatDoesNotSaveLeavesTheProgramOnTheSettingsOfTheFile) {
    namespace fs = std::filesystem;
    const std::string elsewhere = (config_.Root() / "elsewhere").string() + "/";
    fs::create_directories(elsewhere);
    const std::string readOnly = "The settings could not be written to the file '" +
                                 (fs::canonical(config_.Root()) / "Pellorin.INI").string() + "': it is read-only.";
    const std::string signOnRefused = "Cannot sign on to Quorvan.\nReason: 27 (invalid user name or password)";
    const auto typeLoginAndMistype = [&] {
        component_->connectCode = 27;
        W().txtReadUID->SetText("reader2");
        W().txtWritePWD->SetText("mistyped");
    };
    const struct {
        const char* what;
        bool readOnly;               // the settings file kept read-only
        std::function<void()> type;  // besides the folders
        bool asked;                  // the OK asks whether to try again, answered Yes
        std::string told;            // the first message of the OK
        bool typedBack;              // then the file's values typed back and OK; else Cancel
    } cases[] = {
        {"folders, on a read-only file", true, [] {}, false, readOnly, false},
        {"a new connection, its lists filled, on a read-only file", true,
         [&] {
             W().txtDSN->SetText("OtherSource");
             W().txtReadUID->SetText("reader2");
             W().txtWritePWD->SetText("otherpw");
             W().txtQuorvanPath->SetText("/srv/client");
         },
         false, readOnly, false},
        {"an operator without locations", false, [&] { W().txtWriteUID->SetText("newbie"); }, false, kNoLocations,
         false},
        {"a data source whose lists cannot be read", false,
         [&] {
             db_->failOn = "LIBRARY";
             W().txtDSN->SetText("Broken");
         },
         true,
         "Severe problem encountered while retrieving a list of Quorvan owning libraries:\n\n-2147217900\n"
         "ORA-00942: table or view does not exist",
         false},
        {"a login tried and a sign-on refused", false, typeLoginAndMistype, true, signOnRefused, false},
        {"a login tried and a sign-on refused, then typed back", false, typeLoginAndMistype, true, signOnRefused, true},
    };
    Input("1\n");
    db_->bib["1"] = {
        pellorin::testing::BuildRecord("00000nam a2200000 i 4500", {{"001", "1"}, {"245", "10$aHamlet."}})};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        app_.reset();
        kit_ = {};
        component_->connectedAs.clear();
        fs::remove_all(reports_);
        fs::create_directories(reports_);
        Start(Settings("TagToFind=245\nSfcToFind=a\nTextToFind=Hamlet.\nReplacementText=Macbeth.\n"));
        Main().mnuOptions->Click();
        if (c.readOnly) fs::permissions(settingsFile_, fs::perms(0444));
        c.type();
        W().txtFolderForReports->SetText(elsewhere);
        W().txtValidationPath->SetText(elsewhere);
        if (c.asked) OkAnswering(MsgAnswer::Yes);
        else W().Command1[2]->Click();
        ASSERT_FALSE(kit_.Messages().empty());
        EXPECT_EQ(kit_.Messages().front().text, c.told);
        EXPECT_TRUE(W().Visible());
        db_->failOn.clear();
        component_->connectCode = 0;
        if (c.typedBack) {
            W().txtReadUID->SetText("reader");
            W().txtWritePWD->SetText("catpw");
            W().txtFolderForReports->SetText(reports_);
            W().txtValidationPath->SetText("/opt/validation/");
            W().Command1[2]->Click();
            EXPECT_FALSE(W().Visible());
        } else {
            W().Command1[1]->Click();
        }
        fs::permissions(settingsFile_, fs::perms(0600));
        Main().mnuPerform->Click();
        EXPECT_TRUE(kit_.QuitRequested());
        EXPECT_EQ(Report().rfind(ReportHead(false), 0), 0u) << Report();
        EXPECT_EQ(db_->lastConnection, "QuorvanSample|reader|readpw");
        EXPECT_EQ(component_->connectedAs, "/opt/client/|cataloger|catpw");
        EXPECT_TRUE(fs::is_empty(elsewhere));
        EXPECT_EQ(Saved("Connection", "DSN"), "QuorvanSample");
        EXPECT_EQ(Saved("Folders", "FolderForReports"), reports_);
    }
}

// Lists that an OK filled from what was typed, and then refused, are filled
// again by the next OK from what is typed then: a prefix under which the
// operator has no location, typed back to the file's, finds the operator's
// locations again.
TEST_F(OptionsWindowTest, ListsThatARefusedOkFilledAreFilledAgainByTheNext) {
    db_->rows["SELECT LIBRARY_ID, LIBRARY_NAME FROM OTHER.LIBRARY ORDER BY LIBRARY_NAME"] = {{"5", "Elsewhere"}};
    Open();
    W().txtTNP->SetText("OTHER.");
    W().Command1[2]->Click();
    EXPECT_EQ(kit_.Messages().back().text, kNoLocations);
    ASSERT_EQ(W().lstOwningLibrary->ListCount(), 1);
    EXPECT_EQ(W().cmbHappening->ListCount(), 0);

    W().txtTNP->SetText("QORVDB.");
    W().Command1[2]->Click();
    EXPECT_EQ(kit_.Messages().back().text.rfind("Everything you've supplied is fine", 0), 0u);
    EXPECT_EQ(W().lstOwningLibrary->ListCount(), 3);
    ASSERT_EQ(W().cmbHappening->ListCount(), 2);
    W().cmbHappening->SetListIndex(1);
    W().Command1[2]->Click();
    EXPECT_FALSE(W().Visible());
    EXPECT_EQ(Saved("Miscellaneous", "Happening"), "7");
    EXPECT_EQ(Saved("Connection", "TNP"), "QORVDB.");
}

// The first OK after any connection value changed signs the update component
// on with what was typed, as a production run would; an OK with the same
// connection does not.
TEST_F(OptionsWindowTest, TheFirstOkAfterAConnectionChangeSignsOnAsAProductionRun) {
    const struct {
        const char* box;
        const char* typed;
        const char* signedOnAs;  // empty: no sign-on
    } cases[] = {
        {"txtFolderForReports", "/srv/reports/", ""},
        {"txtValidationPath", "/srv/validation/", ""},
        {"txtWritePWD", "other-pw", "/opt/client/|cataloger|other-pw"},
        {"txtQuorvanPath", "/srv/client", "/srv/client/|cataloger|catpw"},
        {"txtReadPWD", "readpw2", "/opt/client/|cataloger|catpw"},
        {"txtReadUID", "reader2", "/opt/client/|cataloger|catpw"},
        {"txtTNP", "QORVDB", ""},  // the same prefix, written without its point
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.box);
        app_.reset();
        component_->connects = 0;
        component_->connectedAs.clear();
        Open();
        dynamic_cast<pellorin::platform::forms::TextBox*>(W().Find(c.box))->SetText(c.typed);
        W().Command1[2]->Click();
        EXPECT_FALSE(W().Visible());
        EXPECT_EQ(component_->connects, std::string(c.signedOnAs).empty() ? 0 : 1);
        EXPECT_EQ(component_->connectedAs, c.signedOnAs);
        // Checked, the connection is not checked again.
        if (!std::string(c.signedOnAs).empty()) {
            Main().mnuOptions->Click();
            W().Command1[2]->Click();
            EXPECT_EQ(component_->connects, 1);
        }
    }
}

// A sign-on the component refuses is told in the words a production run
// gives, and the window asks whether to try again: Yes keeps it open and the
// next OK tries again, No closes it without saving anything.
TEST_F(OptionsWindowTest, ASignOnTheComponentRefusesIsToldAndAsksWhetherToTryAgain) {
    component_->connectCode = 26;
    component_->connectFailure = "client folder '/srv/gone/' does not exist";
    Open();
    W().txtQuorvanPath->SetText("/srv/gone");
    OkAnswering(MsgAnswer::Yes);
    ASSERT_EQ(kit_.Messages().size(), 2u);
    EXPECT_EQ(kit_.Messages()[0].text,
              "Cannot sign on to Quorvan.\nReason: 26 (client folder '/srv/gone/' does not exist)");
    EXPECT_EQ(kit_.Messages()[0].title, "Change text program");
    EXPECT_EQ(kit_.Messages()[1].text,
              "There are one or more problems with your definition so far.\n\nDo you want to try again ?");
    EXPECT_TRUE(W().Visible());

    component_->connectCode = 27;
    component_->connectFailure.clear();
    W().txtQuorvanPath->SetText("/opt/client/");
    W().txtWritePWD->SetText("mistyped");
    OkAnswering(MsgAnswer::No);
    ASSERT_EQ(kit_.Messages().size(), 4u);
    EXPECT_EQ(kit_.Messages()[2].text, "Cannot sign on to Quorvan.\nReason: 27 (invalid user name or password)");
    EXPECT_EQ(component_->connects, 2);
    EXPECT_FALSE(W().Visible());
    EXPECT_EQ(app_->Settings.WritePWD, "catpw");
    EXPECT_EQ(app_->Settings.QuorvanPath, "/opt/client/");
    EXPECT_EQ(Saved("Write", "PWD"), "catpw");
}

// The title bar's close is the window's Cancel: nothing is kept and the main
// window comes back; the main window's close is Exit.
TEST_F(OptionsWindowTest, TitleBarCloseActsAsCancelAndOnTheMainWindowAsExit) {
    Open();
    W().txtDSN->SetText("Changed");
    W().RequestClose();
    EXPECT_FALSE(W().Visible());
    EXPECT_TRUE(Main().Visible());
    EXPECT_TRUE(Main().Enabled());
    EXPECT_EQ(app_->Settings.DSN, "QuorvanSample");
    EXPECT_FALSE(kit_.QuitRequested());
    Main().RequestClose();
    EXPECT_TRUE(kit_.QuitRequested());
    EXPECT_EQ(Saved("Connection", "DSN"), "QuorvanSample");
}

TEST_F(OptionsWindowTest, BrowsingAcceptsTheClientSettingsFileWhateverItsCase) {
    Open();
    for (const char* name : {"Quorvan.INI", "QUORVAN.ini", "quorvan.Ini"}) {
        W().txtQuorvanPath->SetText("");
        kit_.QueueFile(std::string("/srv/client/") + name);
        W().Command1[0]->Click();
        EXPECT_EQ(W().txtQuorvanPath->Text(), "/srv/client/") << name;
    }
}

TEST_F(OptionsWindowTest, FocusSelectsTheWholeText) {
    Open();
    W().txtDSN->SetFocus();
    EXPECT_EQ(W().txtDSN->SelStart(), 0);
    EXPECT_EQ(W().txtDSN->SelLength(), 13);
    W().txtValidationPath->SetFocus();
    EXPECT_EQ(W().txtValidationPath->SelLength(), 0);
}

}  // namespace
