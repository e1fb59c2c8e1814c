#pragma once
// The record form run whole through its opener, headless: a DATA table with one field of every
// kind (plus "Notes" and "Image"), services that record what the form asked of the program, and a
// scripted modal pump whose actions go through the window manager's real input path.

#include "tests/widgets/ToolkitFixture.h"

#include "core/GlobalParam.h"
#include "core/table/Table.h"
#include "design/recordform/RecordForm.h"
#include "platform/Clock.h"
#include "platform/gui/ModalPump.h"
#include "widgets/UiText.h"
#include "widgets/controls/TypedEditBoxes.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kelvra::test {

// A field of the fixture: name, kind, size and the descriptor members the cases set.
struct FieldSpec {
    const char* name;
    int32_t type;
    int32_t subtype;
    int32_t size;
    const char* defaultText = nullptr;
    uint8_t autoKind = 0;
    const char* formula = nullptr;
    const char* listName = nullptr;
    uint8_t mustHave = 0;
    uint8_t hideOnForm = 0;
};

// The fields of every case unless it gives its own, in display order (Notes and Image last).
inline std::vector<FieldSpec> everyKind()
{
    using namespace FieldType;
    return {
        { "Name", Text, General, 20, nullptr, 0, nullptr, nullptr, 1 },
        { "Email", Text, Email, 40 },
        { "Web", Text, Web, 40 },
        { "Phone", Text, Phone, 30 },
        { "Member", Text, CheckBox, 2, "1" },
        { "Part two", Text, Separator, 1 },
        { "Count", Numeric, Integer, 8, "5" },
        { "Price", Numeric, Decimal, 8, "", 0, nullptr, "Prices" },
        { "Rate", Numeric, Percent, 8 },
        { "Total", Numeric, Calculated, 8, nullptr, 0, "Count * Price" },
        { "Sum", Numeric, Summary, 8 },
        { "Number", Numeric, AutoIncrementing, 8, nullptr, AutoValue::AutoNumber },
        { "Money", Numeric, Currency, 8 },
        { "Doc", Memo, ExternalDocument, 16 },
        { "Born", FieldType::Date, FieldType::Date, 12, nullptr, AutoValue::Today },
        { "At", FieldType::Time, FieldType::Time, 8 },
        { "Notes", Memo, MultiLineText, 16 },
        { "Image", Memo, EmbeddedImage, 16 },
    };
}

class RecordFormTest : public ToolkitTest {
protected:
    void SetUp() override
    {
        ToolkitTest::SetUp();
        GlobalParam::setDefaults();
        platform::setFakeMonotonicMs(5'000'000);
        setApplicationQuitting(false);
        // Text N reads "T<N>" and carries its placeholders, so a case sees which text was shown
        // and with what.
        setUiTextSource([](int id) {
            if (id == 706)
                return std::string("T706 %s %s");
            if (id == 707 || id == 712 || id == 713 || id == 714)
                return "T" + std::to_string(id) + " %s";
            return "T" + std::to_string(id);
        });
        settablePlatform().setClientSize(1200, 900);
        buildTable(everyKind());
    }
    void TearDown() override
    {
        if (record)
            data.freeRecBuffer(record);
        setModalPump(nullptr);
        setApplicationQuitting(false);
        setUiTextSource(nullptr);
        GlobalParam::setDefaults();
        ToolkitTest::TearDown();
    }

    void buildTable(const std::vector<FieldSpec>& specs)
    {
        if (record)
            data.freeRecBuffer(record);
        data.freeData();
        std::vector<FieldDef> defs(specs.size());
        for (size_t i = 0; i < specs.size(); ++i) {
            const FieldSpec& s = specs[i];
            std::memset(&defs[i], 0, sizeof(FieldDef));
            Table::defineField(&defs[i], s.name, s.type, s.subtype, std::max(s.size, FieldType::minimumDataSize(s.type)), s.formula ? s.formula : "", s.autoKind,
                s.defaultText ? s.defaultText : "", 100, 1, '+', s.listName ? s.listName : "");
            defs[i].displayOrder = int32_t(i);
            defs[i].mustHaveData = s.mustHave;
            defs[i].hideOnForm = s.hideOnForm;
        }
        ASSERT_EQ(data.addFields(defs.data(), int32_t(defs.size())), int32_t(defs.size()));
        record = data.newRecBuffer();
        ASSERT_NE(record, nullptr);
    }

    RecordFormServices services()
    {
        RecordFormServices s;
        s.message = [this](Window*, const std::string& text) { messages.push_back(text); };
        s.sendMail = [this](const char* address) {
            shell.push_back(std::string("mail ") + address);
            return 42;
        };
        // realShell: the form's own default, which starts programs.
        if (!realShell)
            s.shellOpen = [this](const char* target) {
                shell.push_back(std::string("open ") + target);
                return shellAnswer;
            };
        s.chooseFile = [this](Window*, bool pictures, std::string& path) {
            shell.push_back(pictures ? "choose picture" : "choose file");
            path = chosenPath;
            return chosenPath.empty() ? 0 : 1;
        };
        s.pickListItem = [this](Window*, Table&, const char* field, std::string& result) {
            shell.push_back(std::string("list ") + field);
            result = pickedItem;
            return pickedItem.empty() ? 0 : 1;
        };
        s.printRecord = [this](Window*, Table& table) {
            shell.push_back("print " + std::to_string(table.liveCount()));
            return 1;
        };
        return s;
    }

    static void frame()
    {
        platform::advanceFakeMonotonicMs(30);
        WindowManager::onFrame();
        WindowManager::drawAll();
        WindowManager::deliverPosted();
    }
    static RecordForm* form() { return dynamic_cast<RecordForm*>(WindowManager::topForm()); }
    static void clickAt(double fx, double fy) { ::clickAt(int(fx), int(fy)); }
    static void click(Window& w) { clickWindow(w); }
    static void click(int32_t id) { clickId(id); }
    static void key(int k, bool shift = false)
    {
        settablePlatform().setKey(vkey::Shift, shift);
        pressKey(k);
        settablePlatform().setKey(vkey::Shift, false);
    }
    // Typed one character a frame, as the boxes pace their keys.
    static void type(const std::string& text)
    {
        for (size_t i = 0; i < text.size();) {
            const uint8_t lead = uint8_t(text[i]);
            uint32_t code = lead;
            size_t n = 1;
            if (lead >= 0xF0)
                code = lead & 0x07, n = 4;
            else if (lead >= 0xE0)
                code = lead & 0x0F, n = 3;
            else if (lead >= 0xC0)
                code = lead & 0x1F, n = 2;
            for (size_t k = 1; k < n && i + k < text.size(); ++k)
                code = (code << 6) | (uint8_t(text[i + k]) & 0x3F);
            i += n;
            WindowManager::onChar({ code, 0 });
            frame();
        }
    }
    // The control of the named field's row.
    static Window* control(const char* name)
    {
        RecordForm* f = form();
        if (!f)
            return nullptr;
        for (int i = 0; i < f->slotCount(); ++i)
            if (std::strcmp(f->slot(i).field.name, name) == 0)
                return f->slot(i).control.get();
        return nullptr;
    }
    static std::string textOf(const char* name)
    {
        auto* box = dynamic_cast<EditBox*>(control(name));
        return box ? box->text() : std::string("<no box>");
    }
    // Gives the named field's box the focus and types into it.
    static void typeInto(const char* name, const std::string& text)
    {
        Window* c = control(name);
        ASSERT_NE(c, nullptr) << name;
        c->setFocus();
        type(text);
    }

    // Runs the form: frames until it has opened and laid out, then each action followed by a
    // frame. The script's end quits, so a form that does not end cannot hang.
    int run(int mode, std::vector<std::function<void()>> actions)
    {
        ScriptedPump pump;
        for (int i = 0; i < 40; ++i)
            pump.addAction([] { frame(); });
        for (auto& a : actions) {
            pump.addAction(a);
            pump.addAction([] { frame(); });
        }
        for (int i = 0; i < 5; ++i)
            pump.addAction([] { frame(); });
        setModalPump(&pump);
        origin = 9;
        const int result = showRecordForm(nullptr, data, listItems, record, mode, &origin, services());
        setModalPump(nullptr);
        endedByAction = pump.stepsLeft() > 0;
        setApplicationQuitting(false);
        return result;
    }

    bool drewText(const std::string& t) const
    {
        for (const auto& c : paint.callsNamed("text"))
            if (c.text == t)
                return true;
        return false;
    }

    void put(const char* name, const std::string& value) { data.setText(record, name, value.c_str(), int32_t(value.size())); }

    std::string text(const char* name) const
    {
        std::vector<char> out(size_t(data.fieldSize(name)) + 1, 0);
        data.getField(record, name, out.data());
        return out.data();
    }
    double number(const char* name) const
    {
        double x = -1;
        data.getNumber(record, name, &x);
        return x;
    }

    Table data;
    Table listItems;
    uint8_t* record { nullptr };
    uint8_t origin { 0 };
    bool endedByAction { false };
    bool realShell { false };
    std::vector<std::string> messages;
    std::vector<std::string> shell;
    std::string chosenPath;
    std::string pickedItem;
    int shellAnswer { 42 };
};

} // namespace kelvra::test
