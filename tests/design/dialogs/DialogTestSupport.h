#pragma once
// What the tests of the design dialogs share: a headless toolkit with UI text N reading "T<N>",
// a dialog created and laid out as its first frame does, its controls' notifications sent as
// they are, and small working tables (DATA, LISTITEM, USERS) as the setup wizard holds them.

#include "tests/widgets/ToolkitFixture.h"

#include "core/database/MemDBFile.h"
#include "core/table/FieldType.h"
#include "core/table/RecordHeader.h"
#include "core/table/Table.h"
#include "core/Utf8.h"
#include "platform/Clock.h"
#include "platform/gui/ModalPump.h"
#include "widgets/Form.h"
#include "widgets/UiText.h"
#include "widgets/controls/ComboBox.h"

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kelvra::test {

class DialogTest : public ToolkitTest {
protected:
    void SetUp() override
    {
        ToolkitTest::SetUp();
        platform::setFakeMonotonicMs(5'000'000);
        setApplicationQuitting(false);
        setUiTextSource([](int id) { return "T" + std::to_string(id); });
        MemDBFile::defineListItemTable(&listItems);
    }
    void TearDown() override
    {
        dialog.reset();
        setModalPump(nullptr);
        setApplicationQuitting(false);
        setUiTextSource(nullptr);
        ToolkitTest::TearDown();
    }

    // One frame of the program: animations, the timer that hands over posted reports, drawing.
    void frame()
    {
        platform::advanceFakeMonotonicMs(14);
        WindowManager::onFrame();
        WindowManager::onTimer();
        WindowManager::drawAll();
        paint.clear();
    }
    static void type(const std::string& text) { typeKeys(text); }
    // Runs an opener whole: frames until its dialog has opened, then the actions, each between
    // frames (a box an action opens runs the next ones in its own loop). The script's end quits,
    // so a dialog that does not end cannot hang; `endedByAction` tells whether one did.
    int runOpener(const std::function<int()>& opener, const std::vector<std::function<void()>>& actions)
    {
        return playDialogScript([this] { frame(); }, opener, actions, endedByAction);
    }
    bool endedByAction { false };

    // Creates the dialog as its opener does and runs its first frame (creation and layout).
    void open(std::unique_ptr<Form> made, double w, double h)
    {
        dialog = std::move(made);
        ASSERT_TRUE(dialog->createForm(nullptr, -1, "dialog", 0x8a, 100, 100, w, h));
        WindowManager::drawAll();
        ASSERT_TRUE(dialog->initialUpdateDone());
    }
    void notify(int32_t id, intptr_t code = msg::Clicked) { Window::sendTo(dialog.get(), msg::Notify, id, code); }
    // The item with that text chosen in a combo, as a person chooses it.
    void choose(ComboBox& combo, const std::string& text)
    {
        for (int32_t i = 0; i < combo.getCount(); ++i) {
            if (combo.list().itemText(i) == text) {
                combo.setCurSel(i);
                notify(combo.id(), msg::Changed);
                return;
            }
        }
        ADD_FAILURE() << text << " is not in combo " << combo.id();
    }

    // Every shown control of the dialog lies inside its client area (the dialog's size holds them).
    void expectControlsInside()
    {
        Rect client;
        dialog->getClientRect(client);
        const double x = dialog->rect().left + dialog->borderSize() + client.left;
        const double y = dialog->rect().top + dialog->borderSize() + dialog->captionSize() + client.top;
        const Rect c { x, x + (client.right - client.left), y, y + (client.bottom - client.top) };
        int64_t cursor = WindowManager::NoSerial;
        int checked = 0;
        while (Window* w = WindowManager::nextChild(dialog.get(), cursor)) {
            if (!w->isVisible())
                continue;
            ++checked;
            const Rect& r = w->rect();
            EXPECT_TRUE(r.left >= c.left && r.right <= c.right && r.top >= c.top && r.bottom <= c.bottom)
                << "control " << w->id() << " at " << r.left << "," << r.top << "-" << r.right << "," << r.bottom
                << " outside " << c.left << "," << c.top << "-" << c.right << "," << c.bottom;
        }
        EXPECT_GT(checked, 0);
    }

    // Adds one field to the working DATA.
    void addField(const char* name, int32_t type, int32_t subtype, int32_t size)
    {
        FieldDef d {};
        Table::defineField(&d, name, type, subtype, std::max(size, FieldType::minimumDataSize(type)), "", 0, "", 0, 1,
            '+', "");
        ASSERT_EQ(data.addFields(&d, 1), 1) << name;
    }
    void addItem(const char* field, const char* text)
    {
        uint8_t* r = listItems.newRecBuffer();
        listItems.setText(r, "FieldName", field, int32_t(std::strlen(field) + 1));
        listItems.setText(r, "ListItem", text, int32_t(std::strlen(text) + 1));
        EXPECT_EQ(listItems.addRecord(r, 0, nullptr), 1);
        listItems.freeRecBuffer(r);
    }
    // Every live LISTITEM row as "field=item", in table order.
    std::vector<std::string> itemRows() const
    {
        std::vector<std::string> rows;
        for (int32_t slot = 0; slot < listItems.slotCount(); ++slot) {
            const uint8_t* r = listItems.blockData() + size_t(slot) * size_t(listItems.recordSize());
            if (r[0] != RecordStatus::Live)
                continue;
            char field[51] {};
            char item[101] {};
            listItems.getTextField(r, "FieldName", field);
            listItems.getTextField(r, "ListItem", item);
            rows.push_back(std::string(field) + "=" + item);
        }
        return rows;
    }

    Table data;
    Table listItems;
    std::unique_ptr<Form> dialog;
};

template <typename T> T value(T member) { return member; }
inline std::string nameOf(const FieldDef& d) { return std::string(d.name, strnlen(d.name, kNameSize)); }
inline std::string fixed(const char* text, size_t size) { return std::string(text, strnlen(text, size)); }

} // namespace kelvra::test
