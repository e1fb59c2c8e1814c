// The record form's field actions and the storing of memos: mail, web and phone through the shell
// service, value lists, documents (missing, unchanged, emptied), the picture, Notes, Print and the
// origin box.

#include "tests/design/recordform/RecordFormFixture.h"

#include "core/table/FieldType.h"
#include "tests/support/Sandbox.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

using namespace kelvra;
using namespace kelvra::test;

namespace {

// Writes the bytes to a path below the current sandbox, making its parent folders first, and
// returns the full path. The stream is a temporary, so it is flushed and closed before the return
// and the form can read the file at once.
std::string writeFile(const std::string& relative, const std::string& bytes)
{
    const std::string path = Sandbox::current()->path(relative);
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

// Looks the field up by name in the record form that is on top. The answer is -1 when that window
// is no record form or the name has no row, so it is of use only inside a script action, while the
// form is open.
int slotOf(const char* name)
{
    auto* f = dynamic_cast<RecordForm*>(WindowManager::topForm());
    for (int i = 0; f && i < f->slotCount(); ++i)
        if (std::strcmp(f->slot(i).field.name, name) == 0)
            return i;
    return -1;
}

class RecordFormActionsTest : public RecordFormTest {
protected:
    // Action icons answer to 2000 plus the row and list icons to 3000 plus the row. With the
    // fixture's fields Phone is row 3, so its icon is 2003, and the list of Price, row 7, is 3007.
    static void clickAction(const char* name) { click(2000 + slotOf(name)); }
    static void clickList(const char* name) { click(3000 + slotOf(name)); }
    // Puts the text in without key strokes. A failed ASSERT leaves only this helper: the action
    // that called it and the rest of the script go on.
    static void setBox(const char* name, const std::string& text)
    {
        auto* box = dynamic_cast<EditBox*>(control(name));
        ASSERT_NE(box, nullptr) << name;
        box->setText(text.c_str());
    }
    std::string blobName(const char* field)
    {
        // Zeroed first, so a field without a stored name reads as an empty string.
        char name[261] {};
        data.getBlobName(record, field, name);
        return name;
    }
    std::string blobBytes(const char* field)
    {
        const int32_t size = data.getBlobSize(record, field);
        // A negative size counts as empty: the string is then of length 0 and no bytes are asked
        // for.
        std::string out(size_t(std::max(size, 0)), '\0');
        if (size > 0)
            data.getBlob(record, field, out.data(), size);
        return out;
    }
};

TEST_F(RecordFormActionsTest, MailWebAndPhoneGoThroughTheShellOrSayWhatIsMissing)
{
    // Each case lists the shell calls and the messages it expects. An empty box must give a
    // message and no call, a filled one a call and no message.
    const struct {
        const char* what;
        const char* field;
        std::string text;
        std::vector<std::string> shell;
        std::vector<std::string> messages;
    } cases[] = {
        { "mail", "Email", "ada@example.org", { "mail ada@example.org" }, {} },
        { "empty mail", "Email", "", {}, { "T711" } },
        // A bare host is handed on as the address it stands for.
        { "web", "Web", "www.example.org", { "open http://www.example.org" }, {} },
        { "web address", "Web", "https://example.org/a?b=1", { "open https://example.org/a?b=1" }, {} },
        { "empty web", "Web", "", {}, { "T709" } },
        // Only the digits are dialled, in their order.
        { "phone", "Phone", "+49 (30) 123-45", { "open tel:493012345" }, {} },
        { "empty phone", "Phone", "", {}, { "T710" } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Both lists belong to the fixture and grow from run to run, so they are emptied before
        // each case.
        shell.clear();
        messages.clear();
        // Mode 0 opens a new record each time and Escape leaves without storing, so no case sees
        // the text of the one before.
        run(0, { [&] { setBox(c.field, c.text); }, [&] { clickAction(c.field); }, [] { key(vkey::Escape); } });
        EXPECT_EQ(shell, c.shell);
        EXPECT_EQ(messages, c.messages);
    }
}

TEST_F(RecordFormActionsTest, AnAddressTheShellRefusesIsNamedInAMessage)
{
    // The fixture's usual answer of 42 brings no message in the cases above; 5 is taken as a
    // refusal.
    shellAnswer = 5;
    run(0, { [] { setBox("Phone", "12 34"); }, [] { clickAction("Phone"); }, [] { key(vkey::Escape); } });
    EXPECT_EQ(shell, (std::vector<std::string> { "open tel:1234" }));
    // The message names the text as it stands in the box, "12 34", while the shell was given the
    // digits alone, "tel:1234".
    EXPECT_EQ(messages, (std::vector<std::string> { "T712 12 34" }));
}

// A web field that holds no web address is refused by the form itself: the shell is not asked.
TEST_F(RecordFormActionsTest, AWebFieldThatHoldsNoAddressIsRefusedWithAMessage)
{
    // A script scheme, an absolute path, a file address, a host with a leading dash and one with a
    // space: each must be answered with T714 and the value as typed.
    for (const char* value : { "javascript:alert(1)", "/etc/passwd", "file:///etc/passwd", "-x.example", "a b.example" }) {
        SCOPED_TRACE(value);
        shell.clear();
        messages.clear();
        run(0, { [&] { setBox("Web", value); }, [] { clickAction("Web"); }, [] { key(vkey::Escape); } });
        EXPECT_EQ(shell, std::vector<std::string> {});
        EXPECT_EQ(messages, (std::vector<std::string> { std::string("T714 ") + value }));
    }
}

// Through the form's own shell (the program's default), with a stand-in xdg-open on PATH and files
// named like the values in the working folder: a path starts nothing, a bare host starts the
// browser with the http:// address, never the file.
TEST_F(RecordFormActionsTest, TheWebIconStartsNothingForAPathAndTheAddressForAHost)
{
    const std::string calls = Sandbox::current()->path("calls");
    const std::string fake = writeFile("bin/xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$*\" >> '" + calls + "'\n");
    // Without the execute permission the search along PATH would pass the script over.
    ASSERT_EQ(::chmod(fake.c_str(), 0755), 0);
    writeFile("www.example.org", "a file named like a host");
    // PATH and the working folder are the process's: put back however the test ends.
    struct Restore {
        // The members take their values when the object is declared, which is why it stands before
        // the changes to PATH and the folder. An unset PATH is held as an empty string, because a
        // std::string cannot be built from a null pointer.
        std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
        std::filesystem::path folder = std::filesystem::current_path();
        ~Restore()
        {
            std::filesystem::current_path(folder);
            ::setenv("PATH", path.c_str(), 1);
        }
    } restore;
    ::setenv("PATH", (Sandbox::current()->path("bin") + ":/usr/bin:/bin").c_str(), 1);
    std::filesystem::current_path(Sandbox::current()->root());
    // Makes services() leave shellOpen unset. The fixture's shell list therefore records no
    // opening in this test, and the calls file takes its place.
    realShell = true;
    auto readCalls = [&] {
        std::ifstream in(calls);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    };

    run(0, { [] { setBox("Web", "/etc/passwd"); }, [] { clickAction("Web"); }, [] { key(vkey::Escape); } });
    EXPECT_EQ(messages, (std::vector<std::string> { "T714 /etc/passwd" }));
    run(0, { [] { setBox("Web", "www.example.org"); }, [] { clickAction("Web"); }, [] { key(vkey::Escape); } });
    // The browser start is the only one: the path before it started nothing.
    std::vector<std::string> lines;
    for (int i = 0; i < 500 && lines.empty(); ++i) {
        lines = readCalls();
        if (lines.empty())
            ::usleep(10000);
    }
    EXPECT_EQ(lines, (std::vector<std::string> { "http://www.example.org" }));
}

TEST_F(RecordFormActionsTest, AValueListChoiceFillsTheNumberAndRecalculates)
{
    // A text that is not empty makes the fixture's pickListItem report a choice; an empty one
    // would stand for a cancelled list.
    pickedItem = "4.5";
    std::string price;
    std::string total;
    // The texts are read in an action because the boxes are gone once run() returns.
    run(0, {
               [] { clickList("Price"); },
               [&] {
                   price = textOf("Price");
                   total = textOf("Total");
               },
               [] { key(vkey::Escape); },
           });
    EXPECT_EQ(shell, (std::vector<std::string> { "list Price" }));
    // The chosen "4.5" is shown in the box's own format with two decimals, and Total follows
    // without the focus having to leave the box: 5 * 4.5 = 22.50.
    EXPECT_EQ(price, "4.50");
    // Count starts at its default 5.
    EXPECT_EQ(total, "22.50");
}

TEST_F(RecordFormActionsTest, DocumentsAreCheckedOnlyWhenTheirPathChanged)
{
    // Name must have data. Without it OK would be disabled and none of the runs below could store.
    put("Name", "Ada");
    // A document added on another machine: its path does not exist here.
    const char* foreign = "C:\\Docs\\letter.doc";
    // A space and its terminator, the two bytes that stand as the content of an external document.
    const char blank[2] = { ' ', 0 };
    data.setBlobData(record, "Doc", nullptr, nullptr, foreign, blank, 2);

    // Unchanged: OK keeps it as stored.
    ASSERT_EQ(run(1, { [] { click(msg::IdOk); } }), 1);
    // The path is missing on this machine, yet no message came: an untouched path is not checked.
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(blobName("Doc"), foreign);

    // A new path that names no file keeps the form open with the field's message.
    const std::string missing = Sandbox::current()->path("nowhere/x.pdf");
    bool open = false;
    // The refused OK leaves the form open, so the script needs the Cancel to end it, and the
    // result is 0.
    EXPECT_EQ(run(1, { [&] { setBox("Doc", missing); }, [] { click(msg::IdOk); }, [&] { open = form() != nullptr; },
                     [] { click(msg::IdCancel); } }),
        0);
    EXPECT_TRUE(open);
    EXPECT_EQ(messages, (std::vector<std::string> { "T706 " + missing + " Doc" }));
    // Neither the refused OK nor the Cancel after it touched the stored path.
    EXPECT_EQ(blobName("Doc"), foreign);

    // An existing file: an external document keeps only its path.
    const std::string real = writeFile("docs/real.txt", "content");
    ASSERT_EQ(run(1, { [&] { setBox("Doc", real); }, [] { click(msg::IdOk); } }), 1);
    EXPECT_EQ(blobName("Doc"), real);
    // The content is still the two blank bytes, not the seven of "content" that the file holds.
    EXPECT_EQ(blobBytes("Doc"), std::string(blank, 2));

    // Emptied: the document goes.
    ASSERT_EQ(run(1, { [] { setBox("Doc", ""); }, [] { click(msg::IdOk); } }), 1);
    EXPECT_EQ(data.getBlobSize(record, "Doc"), 0);
}

TEST_F(RecordFormActionsTest, TheDocumentMenuOpensOrChoosesAFile)
{
    const std::string chosen = writeFile("docs/chosen.txt", "x");
    // A path that is not empty makes the fixture's chooseFile answer 1 and hand this path over.
    chosenPath = chosen;
    std::string shown;
    run(0, {
               [] { clickAction("Doc"); },
               // The menu is open: its open item is disabled with an empty box, so choose.
               [] { Window::sendTo(form(), msg::Notify, recordFormId::ChooseDocument, msg::Clicked); },
               [&] { shown = textOf("Doc"); },
               [] { clickAction("Doc"); },
               [] { Window::sendTo(form(), msg::Notify, recordFormId::OpenDocument, msg::Clicked); },
               [] { key(vkey::Escape); },
           });
    EXPECT_EQ(shown, chosen);
    // The opening uses the path now in the box, although the record has not been stored. The list
    // also shows the order: the file was chosen first and opened from the second menu.
    EXPECT_EQ(shell, (std::vector<std::string> { "choose file", "open " + chosen }));
}

TEST_F(RecordFormActionsTest, ThePictureIsStoredWhenLoadedAndEmptiedWhenCleared)
{
    put("Name", "Ada");
    // The explicit length of 15 counts the lead byte and the 14 characters after it. The bytes are
    // no real picture, so storing must not depend on decoding them.
    const std::string picture = writeFile("pictures/face.png", std::string("\x89PNG fake bytes", 15));
    chosenPath = picture;
    ASSERT_EQ(run(1, { [] { click(recordFormId::LoadPicture); }, [] { click(msg::IdOk); } }), 1);
    // The path becomes the blob's name and the file's bytes its content, unlike the external
    // document above, which keeps its path alone.
    EXPECT_EQ(blobName("Image"), picture);
    EXPECT_EQ(blobBytes("Image"), std::string("\x89PNG fake bytes", 15));

    // An edit that does not touch the picture keeps it.
    ASSERT_EQ(run(1, { [] { click(msg::IdOk); } }), 1);
    EXPECT_EQ(blobBytes("Image"), std::string("\x89PNG fake bytes", 15));

    ASSERT_EQ(run(1, { [] { click(recordFormId::ClearPicture); }, [] { click(msg::IdOk); } }), 1);
    // Clearing removes the content altogether; an empty picture is not left behind as a blob.
    EXPECT_EQ(data.getBlobSize(record, "Image"), 0);
}

TEST_F(RecordFormActionsTest, NotesAreStoredAndEmptiedNotesRemoved)
{
    put("Name", "Ada");
    ASSERT_EQ(run(1, { [] { form()->notesBox().setText("line one\nline two"); }, [] { click(msg::IdOk); } }), 1);
    // 8 characters, the line break and 8 more make 17; the eighteenth byte is the terminator,
    // which is stored with the text.
    EXPECT_EQ(blobBytes("Notes"), std::string("line one\nline two", 18));
    ASSERT_EQ(run(1, { [] { form()->notesBox().setText(""); }, [] { click(msg::IdOk); } }), 1);
    // Size 0 and not 1: an emptied box stores no lone terminator.
    EXPECT_EQ(data.getBlobSize(record, "Notes"), 0);
}

TEST_F(RecordFormActionsTest, NotesLongerThanTheBoxAreKeptWhenUnchanged)
{
    put("Name", "Ada");
    // Longer than the box can hold: shown cut, kept whole.
    const std::string notes(40'000, 'n');
    // 40,001 bytes with the terminator, put straight into the record, past the limit of the box.
    data.setBlobData(record, "Notes", nullptr, nullptr, "", notes.c_str(), int32_t(notes.size() + 1));
    ASSERT_EQ(run(1, { [] { click(msg::IdOk); } }), 1);
    // Storing what the box shows would shorten the blob. The full size proves that OK left
    // unchanged notes alone.
    EXPECT_EQ(data.getBlobSize(record, "Notes"), int32_t(notes.size() + 1));
}

TEST_F(RecordFormActionsTest, PrintHandsOverAOneRecordTableAndLeavesTheAutoNumbersAlone)
{
    double before = 0;
    // Peeking reads the next number without taking it, so the check itself does not move the
    // counter.
    data.peekAutoNumber("Number", &before);
    // Name has to be filled first, since Print is disabled while a must-have field is empty.
    run(0, { [] { typeInto("Name", "Ada"); }, [] { click(recordFormId::Print); }, [] { key(vkey::Escape); } });
    // The fixture writes down the number of live records of the table it was handed: one, the
    // record on the form.
    EXPECT_EQ(shell, (std::vector<std::string> { "print 1" }));
    double after = 0;
    data.peekAutoNumber("Number", &after);
    EXPECT_DOUBLE_EQ(after, before);
}

TEST_F(RecordFormActionsTest, TheOriginBoxFollowsTheDatabaseModeAndTheUsersAccess)
{
    put("Name", "Ada");
    Table::setRecOrigin(record, 1);
    // With mode 0 the box is hidden whatever else holds. With mode 1 it is shown, and an access
    // value of 1 disables it where 0 leaves it usable.
    const struct {
        const char* what;
        int32_t databaseMode;
        double access;
        bool visible;
        bool enabled;
    } cases[] = {
        { "mode 0", 0, 0.0, false, true },
        { "owner", 1, 0.0, true, true },
        { "restricted user", 1, 1.0, true, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        data.setSessionState(c.databaseMode, 1, c.access);
        // Both start as the opposite of what is expected, so an action that did not run cannot
        // pass for a match.
        bool visible = !c.visible;
        bool enabled = !c.enabled;
        bool ticked = false;
        ASSERT_EQ(run(1, { [&] {
                              visible = form()->originBox().isVisible();
                              enabled = form()->originBox().isEnabled();
                              ticked = form()->originBox().getCheck();
                          },
                           [] { click(msg::IdOk); } }),
            1);
        EXPECT_EQ(visible, c.visible);
        EXPECT_EQ(enabled, c.enabled);
        EXPECT_TRUE(ticked);
        // run() sets this to 9 beforehand, so the 1 was written by the form. It comes back in mode
        // 0 too, where the user cannot see the box.
        EXPECT_EQ(origin, 1);
        EXPECT_EQ(Table::getRecOrigin(record), 1);
    }
}

} // namespace

namespace {

TEST_F(RecordFormActionsTest, RowIconsShowTheirSharedPictureCentredAndTinted)
{
    std::string phonePicture = "qx_phone.png";
    GlobalParam::uiSharePath(phonePicture);
    // Only the phone picture is made known to the painter, so the frame below can be held to
    // exactly one picture call.
    paint.addPicture(phonePicture, 12, 12);
    // An ASSERT that fails inside the action leaves just that action. The flag then stays false
    // and the test still fails at its end.
    bool checked = false;
    run(0, { [&] {
        RecordForm* f = form();
        RecordForm::FieldSlot& phone = f->slot(slotOf("Phone"));
        ASSERT_NE(phone.actionIcon, nullptr);
        EXPECT_EQ(phone.actionIcon->iconKind(), FieldIconButton::Phone);
        EXPECT_EQ(f->slot(slotOf("Email")).actionIcon->iconKind(), FieldIconButton::Email);
        EXPECT_EQ(f->slot(slotOf("Web")).actionIcon->iconKind(), FieldIconButton::Web);
        EXPECT_EQ(f->slot(slotOf("Doc")).actionIcon->iconKind(), FieldIconButton::Browse);
        EXPECT_EQ(f->slot(slotOf("Price")).listIcon->iconKind(), FieldIconButton::List);
        // Drops the calls recorded while the form opened; what is counted next comes from a single
        // frame.
        paint.clear();
        frame();
        const auto pictures = paint.callsNamed("picture");
        ASSERT_EQ(pictures.size(), 1u);
        const Rect& icon = phone.actionIcon->rect();
        const Rect& drawn = pictures[0].rect;
        EXPECT_EQ(drawn.right - drawn.left, 12);
        EXPECT_EQ(drawn.bottom - drawn.top, 12);
        // The middles are compared with a tolerance of 1, because an icon's spare room need not
        // split evenly around the 12 of the picture.
        EXPECT_NEAR((drawn.left + drawn.right) / 2, (icon.left + icon.right) / 2, 1.0);
        EXPECT_NEAR((drawn.top + drawn.bottom) / 2, (icon.top + icon.bottom) / 2, 1.0);
        const Rgba tint = toolkitLook().w2d_color_button_text_normal;
        EXPECT_EQ(pictures[0].color.r, tint.r);
        checked = true;
        key(vkey::Escape);
    } });
    EXPECT_TRUE(checked);
}

} // namespace

namespace {

TEST_F(RecordFormActionsTest, TheRecordsPictureFitsThePanelAndItsPrivateCopyGoesWithTheForm)
{
    put("Name", "Ada");
    const std::string bytes("\x89PNG not decoded here", 21);
    // The stored name is a path from elsewhere. What the form shows has to come from the bytes in
    // the record.
    data.setBlobData(record, "Image", nullptr, nullptr, "C:\\pics\\face.png", bytes.data(), int32_t(bytes.size()));
    const double s = toolkitLook().ScrollBarWidth;
    // One picture four times as wide as high and one four times as high as wide, so that each side
    // of the panel is the limiting one once.
    for (const auto& [w, h] : { std::pair { 400, 100 }, std::pair { 100, 400 } }) {
        SCOPED_TRACE(w);
        std::string file;
        std::string copied;
        Rect drawn;
        Rect area;
        run(1, { [&] {
                    RecordForm* f = form();
                    file = f->pictureFile();
                    // Read while the form is open, because the copy is deleted when it closes.
                    std::ifstream in(file, std::ios::binary);
                    copied.assign(std::istreambuf_iterator<char>(in), {});
                    // The painter learns the size from here, since the bytes cannot be decoded.
                    // Both shapes can therefore use the same content.
                    paint.addPicture(file, w, h);
                    area = f->imageArea();
                    paint.clear();
                    frame();
                    const auto pictures = paint.callsNamed("picture");
                    ASSERT_EQ(pictures.size(), 1u);
                    drawn = pictures[0].rect;
                },
                    [] { key(vkey::Escape); } });
        EXPECT_EQ(copied, bytes);
        // The usable panel is the image area less the scroll bar's width and 12 across, and less
        // 20 down.
        const double panelW = area.right - area.left - (s + 12);
        const double panelH = area.bottom - area.top - 20;
        // The limiting side fills the panel and the other keeps the ratio. A panel of 200 by 150
        // would show the wide picture as 200 by 50 and the tall one as 37.5 by 150.
        if (w > h) {
            EXPECT_NEAR(drawn.right - drawn.left, panelW, 1.0);
            EXPECT_NEAR(drawn.bottom - drawn.top, panelW / 4, 1.0);
        } else {
            EXPECT_NEAR(drawn.bottom - drawn.top, panelH, 1.0);
            EXPECT_NEAR(drawn.right - drawn.left, panelH / 4, 1.0);
        }
        // The painter forgets the copy and the copy is deleted when the form goes.
        bool dropped = false;
        for (const auto& c : paint.callsNamed("dropPicture"))
            dropped = dropped || c.text == file;
        EXPECT_TRUE(dropped);
        EXPECT_FALSE(std::filesystem::exists(file));
    }
}

} // namespace
