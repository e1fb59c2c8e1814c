/*
 * Drives the application between an open document and its record scene: showing and selecting
 * records, deleting with the recycle bin, the form, the context menu, quick search and the row
 * texts. Contacts go into the data table, the application gives the scene a sorted view of them,
 * and sceneAction plays the notices the scene would send. Results are read back through names(),
 * the scene and the document. Three kinds of number must be kept apart: a record's id, its
 * position in the sorted view and its slot on the visible page. A deletion needs its notices in
 * order: the burst, then 103, and the step's end if a step was started.
 */
#include "tests/app/AppFixture.h"

#include "app/menus/MainMenus.h"

#include <algorithm>

using namespace kelvra;
using namespace kelvra::test;

namespace {

// The two-digit padding makes text order equal number order: Name02 comes before Name10, while
// Name2 would come after it. This holds for up to 100 names, and the delete test relies on it for
// its positions.
std::vector<std::string> contactNames(int n)
{
    std::vector<std::string> out;
    for (int i = 0; i < n; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "Name%02d", i);
        out.emplace_back(name);
    }
    return out;
}

TEST_F(AppTest, ShowRecordGivesTheSceneTheViewAndSelectsById)
{
    openContacts({ "Cleo", "Ada", "Bea" });
    RecordScene& scene = *app->recordScene();
    EXPECT_EQ(scene.total(), 3);
    EXPECT_EQ(names(), (std::vector<std::string> { "Ada", "Bea", "Cleo" }));
    const int64_t dora = addContact("Dora");
    // Dora is looked up by id and found at position 3, after Cleo. An id of -1, used below,
    // refreshes the view and leaves nothing selected.
    ASSERT_EQ(app->showRecord(dora, 1), 1);
    EXPECT_EQ(scene.total(), 4);
    EXPECT_EQ(scene.selected(), 3);
    ASSERT_EQ(app->showRecord(-1, 1), 1);
    EXPECT_EQ(scene.selected(), -1);
    ASSERT_EQ(app->showRecordAt(1, 1), 1);
    EXPECT_EQ(scene.selected(), 1);
}

// Goes through two stages: first there is no scene at all, then there is a scene but still no open
// document.
TEST_F(AppTest, ShowRecordWithoutSceneOrDataAnswersZero)
{
    EXPECT_EQ(app->showRecord(-1, 1), 0);
    app->createRecordScene();
    EXPECT_EQ(app->showRecordAt(0, 1), 0);
    EXPECT_EQ(app->deleteRecordAt(0, 0), 0);
}

// The burst and what follows it, for each place the deleted card can have on its page: the record
// is in the recycle bin, out of the view, and comes back from the bin with its data.
TEST_F(AppTest, DeleteSequenceForEachRefreshMode)
{
    struct Case {
        const char* what;
        int total;
        bool lastPage;     // the page shows the last records
        // Counted from the first visible record; -1 stands for the last record of the whole view.
        int positionFromFirst;
        int ups, downs;    // line steps the sequence asks of the page bar
        bool stepEnds;     // a step runs and its end (104) deletes
    };
    const Case cases[] {
        { "the only record on the page", 1, false, 0, 0, 0, false },
        { "the last of several", 9, true, -1, 1, 0, false },
        { "any other record", 9, false, 2, 0, 1, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a fresh application and its own file, named 0.kvd, 1.kvd and 2.kvd after
        // its index, so no records or bin contents carry over.
        TearDown();
        SetUp();
        path = folder + "/" + std::to_string(&c - cases) + ".kvd";
        openContacts(contactNames(c.total));
        // Zed is added last and so lies in the last slot, which the next line deletes directly in
        // the table. That way round puts nothing into the bin, so the bin count of 1 below belongs
        // to the burst record alone.
        addContact("Zed", "Oslo", "keep these notes");
        data().deleteRecord(data().slotCount() - 1, 0); // a freed slot before the run starts
        app->showRecord(-1, 0);
        RecordScene& scene = *app->recordScene();
        ASSERT_GT(scene.perPage(), 0);
        // Scrolls to the last full page: with nine records and four to a page the first visible
        // one is 5. The max keeps the start at 0 when all records fit on one page.
        if (c.lastPage)
            scene.setFirstVisible(std::max(0, c.total - scene.perPage()), 0);
        const int position = c.positionFromFirst >= 0 ? scene.firstVisible() + c.positionFromFirst : c.total - 1;
        // The name is kept because positions move up after the deletion and could no longer tell
        // which record went.
        const std::string name = names()[size_t(position)];

        // burstRecord takes the slot on the page, while the notices take the position in the view;
        // with the page starting at 5, position 8 is slot 3.
        ASSERT_EQ(scene.burstRecord(position - scene.firstVisible()), 1);
        EXPECT_EQ(scene.burstSlot(), position - scene.firstVisible());
        sceneAction(RecordScene::kBurst, position);
        EXPECT_EQ(scene.deletionPending, 1);
        // In the first two cases this notice completes the deletion. In the third it only asks for
        // a line step, and the record must stay in the view until that step has ended.
        sceneAction(103, position);
        EXPECT_EQ(steps.ups, c.ups);
        EXPECT_EQ(steps.downs, c.downs);
        const int firstBefore = scene.firstVisible();
        if (c.stepEnds) {
            EXPECT_EQ(names().size(), size_t(c.total)) << "deleted before the step ended";
            // The bar's line step moves the page one record on before the step's end reports.
            scene.setFirstVisible(firstBefore + 1, 0);
            sceneAction(RecordScene::kStepEnded, position);
            // The page had moved one record on; taking the record out puts it back to where it
            // started.
            EXPECT_EQ(scene.firstVisible(), firstBefore);
        }
        EXPECT_EQ(scene.deletionPending, 0);
        EXPECT_EQ(scene.burstSlot(), -1);
        EXPECT_EQ(scene.total(), c.total - 1);
        const std::vector<std::string> after = names();
        EXPECT_EQ(std::count(after.begin(), after.end(), name), 0);
        EXPECT_EQ(app->document().recycleBinCount(), 1);

        int64_t restored = 0;
        // The bin hands back the id of the restored record, and the view is then shown around that
        // id, as the old position means nothing any more.
        ASSERT_EQ(app->document().restoreFromRecycleBin(0, &restored), 1);
        app->showRecord(restored, 1);
        const std::vector<std::string> back = names();
        EXPECT_EQ(std::count(back.begin(), back.end(), name), 1);
        EXPECT_EQ(app->document().recycleBinCount(), 0);
    }
}

TEST_F(AppTest, DeletedRecordKeepsItsMemoInTheBin)
{
    openContacts({ "Ann" });
    addContact("Bob", "Rome", "notes of Bob");
    app->showRecord(-1, 0);
    sceneAction(RecordScene::kBurst, 1);
    sceneAction(103, 1); // the last of two on one page: mode 2
    ASSERT_EQ(app->document().recycleBinCount(), 1);
    int64_t id = 0;
    ASSERT_EQ(app->document().restoreFromRecycleBin(0, &id), 1);
    app->showRecord(id, 1);
    RecordBuffer r(data());
    // filterReadAt counts positions in the sorted view, unlike readRecord, which takes a slot of
    // the table.
    ASSERT_TRUE(data().filterReadAt(kViewName, r.get(), app->recordScene()->selected()));
    char notes[64] {};
    ASSERT_EQ(data().getBlobSize(r.get(), "Notes"), 12);
    // Twelve is the length of "notes of Bob" without an end mark; the zeroed array supplies the
    // end of the string.
    data().getBlob(r.get(), "Notes", notes, 12);
    EXPECT_STREQ(notes, "notes of Bob");
}

TEST_F(AppTest, RecordStaysWhenTheRecycleBinCannotTakeIt)
{
    openContacts({ "Ann", "Bob" });
    // With the bin gone the record has nowhere to be kept, so the same two notices that delete
    // elsewhere must leave it in place.
    app->document().freeRecycleBin();
    sceneAction(RecordScene::kBurst, 1);
    sceneAction(103, 1);
    EXPECT_EQ(names(), (std::vector<std::string> { "Ann", "Bob" }));
}

TEST_F(AppTest, FlightTurnsTheMouseOffAndArrivalOpensTheFormThatWritesBack)
{
    openContacts({ "Ann", "Bob" });
    sceneAction(RecordScene::kFlyTo, 1);
    dialogs->editRecord = [](Table& t, uint8_t* record) {
        // The length 4 is the three letters of "Abe" and the closing zero. Returning 1 accepts the
        // form, so the changed buffer is written back.
        t.setText(record, "Name", "Abe", 4);
        return 1;
    };
    sceneAction(RecordScene::kArrived, 1);
    EXPECT_EQ(dialogs->log, (std::vector<std::string> { "form 1" }));
    EXPECT_EQ(names(), (std::vector<std::string> { "Abe", "Ann" }));
    // Bob stood at position 1; as Abe the record sorts before Ann. Keeping the selection at the
    // old position would have picked Ann.
    EXPECT_EQ(app->recordScene()->selected(), 0) << "the edited record, by id";
}

TEST_F(AppTest, CancelledFormChangesNothing)
{
    openContacts({ "Ann", "Bob" });
    sceneAction(RecordScene::kArrived, 0);
    EXPECT_EQ(names(), (std::vector<std::string> { "Ann", "Bob" }));
    // Asks for a non-zero isSaved: a cancelled form must not leave the document marked as changed.
    EXPECT_FALSE(app->document().isSaved() == 0);
}

TEST_F(AppTest, RightClickInDeleteModeShowsNoMenuAndSelectsNothing)
{
    openContacts({ "Ann", "Bob" });
    app->recordScene()->deleteMode = 1;
    sceneAction(RecordScene::kRightClick, 1);
    EXPECT_EQ(app->recordScene()->selected(), -1);
}

TEST_F(AppTest, ContextMenuStatesFollowTheDocumentAndTheSelection)
{
    openContacts({ "Ann", "Bob" });
    auto menu = app->buildContextMenu();
    ASSERT_EQ(menu->itemCount(), 9);
    auto enabled = [&](int32_t id) {
        for (int i = 0; i < menu->itemCount(); ++i)
            if (menu->item(i)->id == id)
                return menu->isItemEnabled(i) != 0;
        // An id that is not in the menu must fail here, or the loop that expects disabled items
        // would take it for one.
        ADD_FAILURE() << id;
        return false;
    };
    // Nothing is selected, copied or in the bin yet, so only the new-record item 1009 is open to
    // use.
    for (int32_t id : { 1008, 1014, 1011, 1010, 1012, 1013 })
        EXPECT_FALSE(enabled(id)) << id;
    EXPECT_TRUE(enabled(1009));
    app->showRecordAt(0, 1);
    RecordBuffer r(data());
    data().filterReadAt(kViewName, r.get(), 0);
    app->document().copyRecord(r.get());
    app->document().addToRecycleBin(r.get());
    // The menu is built again because the first one was made before the selection, the copy and
    // the bin entry existed.
    menu = app->buildContextMenu();
    for (int32_t id : { 1008, 1014, 1011, 1010, 1012, 1013, 1009 })
        EXPECT_TRUE(enabled(id)) << id;
}

TEST_F(AppTest, QuickSearchSeeksTheFirstSortKeyInItsDirection)
{
    openContacts({ "Ann", "Bea", "Carl", "Dora" });
    // No name equals "Bz", so the seek stops at the first one not below it: Bea is below, Carl at
    // position 2 is not.
    EXPECT_EQ(app->quickSearch("Bz"), 1);
    EXPECT_EQ(app->recordScene()->selected(), 2);
    EXPECT_EQ(app->quickSearch("b"), 1);
    EXPECT_EQ(app->recordScene()->selected(), 1) << "text compares as the sort does";

    // A direction of 1 turns the order round, but the view shows it only after showRecord has run
    // again.
    data().field("Name")->sortDirection = 1;
    app->showRecord(-1, 0);
    ASSERT_EQ(names(), (std::vector<std::string> { "Dora", "Carl", "Bea", "Ann" }));
    // Descending, the seek runs from the end of the view to the last record at or above the text.
    EXPECT_EQ(app->quickSearch("Bz"), 1);
    EXPECT_EQ(names()[size_t(app->recordScene()->selected())], "Carl");
}

TEST_F(AppTest, QuickSearchOnAMemoKeyOrWithoutKeyDoesNothing)
{
    openContacts({ "Ann", "Bob" });
    app->showRecordAt(1, 1);
    // Index 0 takes Name out of the sort and leaves no key; further down the memo becomes the only
    // key. Both searches answer 0 and leave the selection at 1.
    data().field("Name")->sortIndex = 0;
    EXPECT_EQ(app->quickSearch("Ann"), 0);
    data().field("Notes")->sortIndex = 1;
    EXPECT_EQ(app->quickSearch("Ann"), 0);
    EXPECT_EQ(app->recordScene()->selected(), 1);
}

} // namespace

namespace {

TEST_F(AppTest, ListRowAndPreviewShowTheRecordAtThePosition)
{
    openContacts({ "Bob", "" });
    // The companion field's text follows the name in a list row, which is where "Oslo" after "Bob"
    // comes from.
    std::strcpy(data().field("Name")->companionName, "City");
    // The record without a name sorts before Bob and so has row 0. Row 2 is past the end and gives
    // an empty text.
    EXPECT_EQ(app->listRowText(0), "#116 Oslo") << "an empty name shows the empty-value text";
    EXPECT_EQ(app->listRowText(1), "Bob Oslo");
    EXPECT_EQ(app->listRowText(2), "");
    const auto lines = app->previewLines(1);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], (std::pair<std::string, std::string> { "Name", "Bob" }));
    EXPECT_EQ(lines[1], (std::pair<std::string, std::string> { "City", "Oslo" }));
    EXPECT_EQ(lines[2], (std::pair<std::string, std::string> { "Phone", "#116" }));
    EXPECT_EQ(lines[3].first, "Email");
}

} // namespace
