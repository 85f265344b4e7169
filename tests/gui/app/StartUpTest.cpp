#include "MainWindowFixture.h"

#include "mock/CaptionFit.h"

#include <QFontInfo>

#include "core/db/DatabaseChoice.h"
#include "gui/app/TrayIcon.h"
#include "gui/ui/Twips.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSystemTrayIcon>

using namespace corvane;
using namespace Qt::StringLiterals;
using corvane::test::MainWindowTest;

namespace {

const char* const informationBoxes[] = {"cbCreated",  "cbOwner",    "cbLastAccess", "cbLastArchive",
                                        "cbArchiver", "cbLastEdit", "cbEditor",     "cbDeleted",
                                        "cbDeletor",  "cbSize"};
const char* const tableBoxes[] = {"cbFileDetail",  "cbNewFiles",     "cbEditedFiles",
                                  "cbOpenedFiles", "cbDeletedFiles", "cbArchivedFiles",
                                  "cbNewDirs",     "cbDeletedDirs",  "cbDirActivity"};

TEST_F(MainWindowTest, AFirstStartShowsTheDefaults)
{
    open();
    ASSERT_TRUE(loaded);
    EXPECT_EQ(window->windowTitle(), u"Corvane Net"_s);
    EXPECT_EQ(window->size(), twipsToPixels(QSizeF(9735, 6150), *window));
    EXPECT_EQ(control<QPlainTextEdit>("Text2")->toPlainText(),
              u"Welcome to Corvane Net!\n\nPress the F1 key for help."_s);
    EXPECT_EQ(control<QListWidget>("List2")->count(), 0);
    EXPECT_TRUE(control<QLabel>("Label4")->text().isEmpty());
    EXPECT_TRUE(control("Command3")->isVisible());
    for (const char* hidden : {"Command1", "Command2", "Command4", "Command5", "Command12", "cbKeepRunning"})
        EXPECT_TRUE(control(hidden)->isHidden()) << hidden;

    EXPECT_FALSE(box("cbHidden")->isChecked());
    EXPECT_FALSE(box("cbSystem")->isChecked());
    for (const char* name : informationBoxes)
        EXPECT_TRUE(box(name)->isChecked()) << name;
    for (const char* name : tableBoxes)
        EXPECT_TRUE(box(name)->isChecked()) << name;
    for (const char* name : {"cbAutoPurge", "cbAutoScan", "cbExit", "cbAutoRun"})
        EXPECT_FALSE(box(name)->isChecked()) << name;

    EXPECT_EQ(control<QLineEdit>("Text1")->text(), u"5"_s);
    EXPECT_EQ(stored(u"System"_s, u"PurgeDate"_s), u"12/12/2026"_s);
    auto* startTimes = control<QComboBox>("Combo1");
    ASSERT_EQ(startTimes->count(), 48);
    EXPECT_EQ(startTimes->itemText(1), u"12:30 am"_s);
    EXPECT_EQ(startTimes->itemText(47), u"11:30 pm"_s);
    // The default "05:00 p" is in force, though no entry of the list.
    EXPECT_EQ(startTimes->currentIndex(), -1);
    EXPECT_EQ(startTimes->placeholderText(), u"05:00 p"_s);
    EXPECT_EQ(window->findChild<TrayIcon*>()->icon()->toolTip(), u"Corvane Net"_s);
}

// Every caption fits its control at the design size, in the design font of the Arial metrics.
TEST_F(MainWindowTest, EveryCaptionFitsItsControlInTheDesignFont)
{
    open();
    ASSERT_EQ(QFontInfo(window->font()).family(), u"Liberation Sans"_s)
        << "the design font is missing: install fonts-liberation (scripts/install-deps.sh)";
    EXPECT_EQ(test::clippedCaptions(*window), "");
}

TEST_F(MainWindowTest, StoredSettingsAreShownAndTheFirstPathIsCurrent)
{
    store.save(u"System"_s, u"LastScan"_s, u"12/06/2026 05:01 pm"_s);
    store.save(u"Misc"_s, u"StartTime"_s, u"05:00 pm"_s);
    store.save(u"Options"_s, u"Dir_0"_s, u"\\\\CORVANE\\VOL1\\DATA"_s);
    store.save(u"Options"_s, u"Spec_0"_s, u"*.doc;*.xls"_s);
    store.save(u"Options"_s, u"Sub_0"_s, u"False"_s);
    open();
    EXPECT_EQ(control<QLabel>("Label4")->text(), u"Last scan: 12/06/2026 05:01 pm"_s);
    EXPECT_TRUE(control("Command12")->isVisible());
    EXPECT_EQ(control<QComboBox>("Combo1")->currentText(), u"05:00 pm"_s);
    auto* paths = control<QListWidget>("List2");
    ASSERT_EQ(paths->count(), 1);
    EXPECT_EQ(paths->currentRow(), 0);
    EXPECT_EQ(paths->item(0)->checkState(), Qt::Unchecked);
    EXPECT_EQ(control<QPlainTextEdit>("Text3")->toPlainText(), u"*.doc;*.xls"_s);
    for (const char* shown : {"Command1", "Command4", "Command5"})
        EXPECT_TRUE(control(shown)->isVisible()) << shown;
}

TEST_F(MainWindowTest, OnlyMinusTInAnyCaseAndWithBlanksStartsAScan)
{
    // Without cv.mdb a scan ends at its database check, which tells that it started.
    open({u"cv"_s, u"  -T  "_s}, false);
    EXPECT_TRUE(window->isVisible());
    QTest::qWait(20);
    ASSERT_EQ(boxes.messages.size(), 1);
    EXPECT_TRUE(boxes.messages.first().text.startsWith(u"Database file "_s + homePath(u"cv.mdb"_s) +
                                                       u" does not exist.\r\nRestore it from a backup"_s))
        << boxes.messages.first().text.toStdString();
    ASSERT_TRUE(closeWindow());
    boxes.messages.clear();

    for (const QStringList& arguments :
         {QStringList{u"cv"_s, u"/p"_s}, QStringList{u"cv"_s, u"-t"_s, u"now"_s}, QStringList{u"cv"_s}}) {
        open(arguments);
        QTest::qWait(20);
        EXPECT_TRUE(boxes.messages.isEmpty()) << arguments.join(u' ').toStdString();
        ASSERT_TRUE(closeWindow());
    }
}

TEST_F(MainWindowTest, AnUnreadableNetworkEndsTheProgramAtOnce)
{
    QFile configuration(homePath(u"netware.conf"_s));
    ASSERT_TRUE(configuration.open(QIODevice::WriteOnly));
    configuration.write("[server]\nthis is no configuration\n");
    configuration.close();
    open();
    EXPECT_FALSE(loaded);
    ASSERT_EQ(boxes.messages.size(), 1);
    EXPECT_EQ(boxes.messages.first().text, u"Error! Unable to initialize network."_s);
    EXPECT_EQ(boxes.messages.first().icon, UserInterfacePort::Icon::Warning);
    window.reset();
    // Nothing was saved, not even the settings root.
    EXPECT_EQ(stored(u"Options"_s, u"Width"_s), u"<missing>"_s);
}

TEST_F(MainWindowTest, EscapeAndExitCloseTheWindowAndSaveTheSettings)
{
    open();
    click("cbHidden");
    QTest::keyClick(control("List2"), Qt::Key_Escape);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(stored(u"FileType"_s, u"Hidden"_s), u"1"_s);
    EXPECT_NEAR(stored(u"Options"_s, u"Width"_s).toDouble(), 9735, 20);
    EXPECT_NEAR(stored(u"Options"_s, u"Height"_s).toDouble(), 6150, 20);
    window.reset();

    open();
    EXPECT_TRUE(box("cbHidden")->isChecked());
    click("Command15");
    EXPECT_FALSE(window->isVisible());
}

TEST_F(MainWindowTest, F1OpensTheHelpFileOfTheApplicationFolder)
{
    open();
    QTest::keyClick(control("Text3"), Qt::Key_F1);
    ASSERT_EQ(opener->opened.size(), 1);
    EXPECT_EQ(opener->opened.first(), homePath(u"faq.fil"_s));
    EXPECT_EQ(test::openTextFileWindow(), nullptr);
    QTest::keyClick(control("Text3"), Qt::Key_F1, Qt::ShiftModifier);
    EXPECT_EQ(opener->opened.size(), 1);
}

TEST_F(MainWindowTest, WithoutAProgramForTextFilesF1ShowsTheHelpFileItselfOrSaysWhyNot)
{
    open();
    opener->programTakesIt = false;
    QTest::keyClick(control("Text3"), Qt::Key_F1);
    ASSERT_EQ(test::openTextFileWindow(), nullptr);
    ASSERT_EQ(boxes.messages.size(), 1);
    EXPECT_EQ(boxes.messages.first().text, u"The help file "_s + homePath(u"faq.fil"_s) +
                                               u" cannot be shown: No such file or directory."_s);

    QFile faq(homePath(u"faq.fil"_s));
    ASSERT_TRUE(faq.open(QIODevice::WriteOnly));
    faq.write("QUESTIONS\r\n=========\r\n");
    faq.close();
    QTest::keyClick(control("Text3"), Qt::Key_F1);
    QDialog* shown = test::openTextFileWindow();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(test::textOf(*shown), u"QUESTIONS\n=========\n"_s);
    EXPECT_EQ(shown->windowTitle(), u"faq.fil - Corvane Net"_s);
    EXPECT_TRUE(shown->findChild<QPlainTextEdit*>()->isReadOnly());
    EXPECT_EQ(boxes.messages.size(), 1);
    QTest::keyClick(shown, Qt::Key_Escape);
    EXPECT_EQ(test::openTextFileWindow(), nullptr);
    EXPECT_TRUE(window->isVisible()); // Esc in the help window closes only that one
}

TEST_F(MainWindowTest, QueryWithoutTheDatabaseSaysWhereItWasLookedFor)
{
    open();
    click("Command10");
    ASSERT_EQ(boxes.messages.size(), 1);
    EXPECT_TRUE(
        boxes.messages.first().text.startsWith(u"Database "_s + homePath(u"cv.mdb"_s) + u" not found. "_s));
    EXPECT_EQ(boxes.messages.first().icon, UserInterfacePort::Icon::Warning);
}

// The choice is the whole program's: each test leaves the default behind.
struct ChosenDatabase
{
    explicit ChosenDatabase(const AuditDatabaseChoice& choice) { chooseAuditDatabase(choice); }
    ~ChosenDatabase() { chooseAuditDatabase({}); }
};

TEST_F(MainWindowTest, TheTitleNamesACentralDatabaseWithoutItsPasswordAndTheStation)
{
    const ChosenDatabase central({u"postgresql://cv:Secret-pw-2@db.example/central"_s, u"alpha"_s});
    open();
    EXPECT_EQ(window->windowTitle(),
              u"Corvane Net - postgresql://cv:********@db.example/central (station alpha)"_s);
    EXPECT_EQ(control<QPlainTextEdit>("Text2")->toPlainText(),
              u"Welcome to Corvane Net!\n\nPress the F1 key for help.\n\nAudit database: "
              "postgresql://cv:********@db.example/central (station alpha)"_s);
    // Nor is a file looked for before the query window opens.
    click("Command10");
    EXPECT_TRUE(boxes.messages.isEmpty());
    EXPECT_EQ(queryWindows, 1);
}

TEST_F(MainWindowTest, TheTitleNamesACvMdbOtherThanTheApplicationFoldersOne)
{
    const QString other = homePath(u"elsewhere/audit.mdb"_s);
    const ChosenDatabase file({other, {}});
    open();
    EXPECT_EQ(window->windowTitle(), u"Corvane Net - "_s + other);
    click("Command10");
    ASSERT_EQ(boxes.messages.size(), 1);
    EXPECT_TRUE(boxes.messages.first().text.startsWith(u"Database "_s + other + u" not found. "_s));
}

TEST_F(MainWindowTest, TheWindowKeepsItsDesignSizeAsMinimumAndScalesItsControls)
{
    open();
    const QSize design = twipsToPixels(QSizeF(9735, 6150), *window);
    EXPECT_EQ(window->minimumSize(), design);
    auto* paths = control("List2");
    const QRect designPlace = paths->geometry();
    const qreal designFont = paths->font().pointSizeF();

    window->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX); // whatever the test screen's size
    window->resize(design * 2);
    EXPECT_EQ(paths->geometry(), QRect(designPlace.topLeft() * 2, designPlace.size() * 2));
    EXPECT_DOUBLE_EQ(paths->font().pointSizeF(), designFont * 2);
    window->resize(design / 2);
    EXPECT_EQ(window->size(), design);
    EXPECT_EQ(paths->geometry(), designPlace);
}

TEST_F(MainWindowTest, TheWindowSizeIsRememberedAcrossOpenings)
{
    open();
    const QSize larger = window->size() + QSize(60, 40);
    window->resize(larger);
    const QSizeF twips = pixelsToTwips(larger, *window);
    ASSERT_TRUE(closeWindow());
    EXPECT_EQ(stored(u"Options"_s, u"Width"_s), QString::number(twips.width()));
    EXPECT_EQ(stored(u"Options"_s, u"Height"_s), QString::number(twips.height()));

    open();
    EXPECT_EQ(window->size(), larger);
}

} // namespace
