// MainApp's side of the record scene: creating it with its callbacks, the card text, keeping it in
// step with the view "__Filter__", the scene's actions (editing, the delete flow, the context
// menu) and the quick search. Every record position here is a position in "__Filter__".
#include "app/DetailPreview.h"
#include "app/FieldText.h"
#include "app/MainApp.h"
#include "app/RecordBuffer.h"
#include "app/menus/MainMenus.h"
#include "core/Date.h"
#include "core/GlobalParam.h"
#include "core/NumberText.h"
#include "core/table/FieldType.h"
#include "media/Text3D.h"
#include "scene/CameraController.h"
#include "widgets/Painter.h"
#include "widgets/ToolkitFonts.h"
#include "widgets/UiText.h"
#include "widgets/WaitCursor.h"
#include "widgets/controls/MenuWindow.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace kelvra {

namespace {

// Feeds the record scene from the DATA table and carries out what the scene asks for. The drawing
// callbacks take a position, read the record there into a short-lived RecordBuffer and draw from
// that buffer. After a change the view is filtered, then sorted, then counted into the scene, and
// a position is selected last, because filtering and sorting can renumber the records. Scene
// actions arrive in onSceneAction, which shuts input off for a flight or a burst and relies on the
// later action to turn it on again. The detail picture is kept in members between its load, draw
// and drop phases.
constexpr int kArrowCursor = 1000;

// The Memo field whose picture the detail panel shows.
constexpr const char* kDetailPictureField = "Image";

// Scene actions the glue handles besides the scene's own (the burst effect's end).
constexpr int32_t kBurstFinished = 103;

} // namespace

// ---- The scene -----------------------------------------------------------------------------------

void MainApp::createRecordScene()
{
    // A second call keeps the existing scene and its callbacks; a new one is made only after
    // destroyRecordScene.
    if (m_recordScene)
        return;
    // The service factory is optional; without one the scene gets default-constructed services.
    RecordScene::Services services = m_services.sceneServices ? m_services.sceneServices() : RecordScene::Services();
    m_recordScene = std::make_unique<RecordScene>(std::move(services));
    m_recordScene->create(kRecordSceneId, 0, kDetailWindowId);
    // The callbacks capture this, so the scene must not call them once the MainApp is gone.
    m_recordScene->setCallbacks(
        0,
        [this](intptr_t, int record, int, double opacity1, double opacity2, double distance) {
            drawCardText(record, opacity1, opacity2, distance);
        },
        [](intptr_t, int) { return 0; });
    m_recordScene->setPanelCallbacks(
        [this](Window& list, intptr_t, int record, int selected, int inPage, int hover, const Rect& row) {
            drawListRow(list, record, selected, inPage, hover, row);
        },
        [this](Window& widget, intptr_t, int record, Window*, int phase) {
            // The picture is loaded in phase 1 and kept in members, so the draws of phase 3 need
            // not read the blob again; phase 2 releases it. Other phase values do nothing.
            if (phase == 1)
                loadDetailPicture(record);
            else if (phase == 2)
                dropDetailPicture();
            else if (phase == 3)
                drawDetail(widget, record);
        });
    m_recordScene->load();
}

void MainApp::destroyRecordScene()
{
    m_recordScene.reset();
}

void MainApp::reloadRecordScene()
{
    if (m_recordScene)
        m_recordScene->load();
}

void MainApp::drawCardText(int position, double opacity1, double opacity2, double)
{
    Table* data = document().table(TableSlot::Data);
    if (!data)
        return;
    // The buffer frees itself on each return below, and a failed allocation tests false, so the
    // read is then skipped.
    RecordBuffer record(*data);
    if (!record || !data->filterReadAt(kViewName, record.get(), position))
        return;
    struct Line {
        int key;
        double size;
        const double* colour;
        double opacity;
        int32_t bold;
        double step;
    };
    // Sort key 1 is the title line with its own colour, weight and opacity; keys 2 and 3 share the
    // second set, so the two groups can fade separately.
    const Line lines[3] {
        { 1, 0.8, globalParam.text_color_l1, opacity1, globalParam.bold_line_1, 0.04 },
        { 2, 1.1, globalParam.text_color_l2, opacity2, globalParam.bold_line_2, 0.02 },
        { 3, 1.1, globalParam.text_color_l2, opacity2, globalParam.bold_line_2, 0.02 },
    };
    // The lines change the 3D text size; the scene's own texts keep theirs.
    const double keptSize = Text3D::fontSize3D();
    // y falls as the text goes down the card. If the first line starts at 0.85 and its drawn text
    // ends at 0.75, the second starts at 0.75 - 0.04 = 0.71.
    double y = 0.85;
    const double x = 0.55;
    for (const Line& line : lines) {
        // A sort key that isn't set takes no room, as the step is skipped too. A key that is set
        // but has empty text still moves y down by its step.
        if (!sortKeyField(*data, line.key))
            continue;
        const std::string text = sortKeyLine(*data, record.get(), line.key);
        if (!text.empty()) {
            glColor4d(line.colour[0], line.colour[1], line.colour[2], line.opacity);
            Text3DStyle style(line.bold ? 2 : 1, 2, -0.8, y, x, -0.9);
            Text3D::draw(style, text, line.size);
            // The next line starts under this one's drawn text, not inside it.
            y = style.bottom;
        }
        y -= line.step;
    }
    Text3D::setFontSize3D(keptSize);
}

// Gives the row's text from the first sort key. An unreadable record and an empty value both come
// back as an empty string, and drawListRow leaves the row undrawn for either.
std::string MainApp::listRowText(int position)
{
    Table* data = document().table(TableSlot::Data);
    if (!data)
        return {};
    RecordBuffer record(*data);
    if (!record || !data->filterReadAt(kViewName, record.get(), position))
        return {};
    return sortKeyLine(*data, record.get(), 1);
}

std::vector<std::pair<std::string, std::string>> MainApp::previewLines(int position)
{
    std::vector<std::pair<std::string, std::string>> lines;
    Table* data = document().table(TableSlot::Data);
    if (!data)
        return lines;
    RecordBuffer record(*data);
    if (!record || !data->filterReadAt(kViewName, record.get(), position))
        return lines;
    for (const FieldDef* field : previewFields(*data)) {
        // The name is a fixed array that may be filled to its last byte without a terminator, so
        // the length is bounded by the array's size.
        std::string name(field->name, strnlen(field->name, sizeof field->name));
        // A value that can't be formatted becomes an empty string, so the field still keeps its
        // row and name in the panel.
        lines.emplace_back(std::move(name), formatFieldValue(*data, *field, record.get()).value_or(std::string()));
    }
    return lines;
}

namespace {

// The record list's theme colours (GlobalParam::scene_panel_color, by row).
enum ListColour { kNormalText = 0, kSelectedText = 1, kHoverFill = 2, kSelectedFill = 3, kPageOutline = 4, kHoverText = 5 };

// Returns a row of the theme table: the fills and the outline use four numbers from it, while text
// uses the first three with a fixed 255 as the fourth.
const int32_t* listColour(ListColour c)
{
    return globalParam.scene_panel_color[c];
}

} // namespace

void MainApp::drawListRow(Window& list, int position, int selected, int inPage, int hover, const Rect& row)
{
    const std::string text = listRowText(position);
    if (text.empty())
        return;
    // Rect takes left, right, top, bottom. The background is one unit shorter at both ends, so the
    // fills of neighbouring rows don't touch: a row from 100 to 120 is filled from 101 to 119.
    const Rect back { row.left, row.right, row.top + 1, row.bottom - 1 };
    // The right margin is wider when the scroll bar setting is 1: a row from 0 to 200 keeps its
    // text left of 182 instead of 190.
    const Rect textRect { row.left + 5, row.right - (globalParam.w2d_os_scroll_bar_pos == 1 ? 18 : 10), row.top, row.bottom };
    auto round = [&](ListColour c, bool filled) {
        const int32_t* k = listColour(c);
        list.drawRoundRect(back, 6, filled ? 1 : 0, k[0], k[1], k[2], k[3]);
    };
    // Later calls paint over earlier ones. A row that is both hovered and selected ends with the
    // selected fill, while the text colour below puts hover first.
    if (inPage)
        round(kPageOutline, false);
    if (hover)
        round(kHoverFill, true);
    if (selected)
        round(kSelectedFill, true);
    const int32_t* ink = listColour(hover ? kHoverText : selected ? kSelectedText : kNormalText);
    list.setColors(ink[0], ink[1], ink[2], 255);
    list.setFont(0, 700);
    list.drawText(Rect { textRect.left + 1, textRect.right, textRect.top, textRect.bottom }, text.c_str(), -1,
        textAlign::Left | textAlign::CenterY);
}

void MainApp::loadDetailPicture(int position)
{
    // The old picture goes first, so any early return below leaves no picture, and drawDetail
    // shows the text box instead of the previous record's image.
    dropDetailPicture();
    Table* data = document().table(TableSlot::Data);
    if (!data || data->fieldType(kDetailPictureField) != FieldType::Memo)
        return;
    RecordBuffer record(*data);
    if (!record || !data->filterReadAt(kViewName, record.get(), position))
        return;
    char fileName[260] {};
    const int32_t size = data->getBlobSize(record.get(), kDetailPictureField);
    // A blob without a size or a stored name counts as no picture. The stored name serves just for
    // this test; the texture gets its own name below.
    if (size <= 0 || !data->getBlobName(record.get(), kDetailPictureField, fileName) || !fileName[0])
        return;
    std::vector<uint8_t> bytes(size_t(size), 0);
    if (!data->getBlob(record.get(), kDetailPictureField, bytes.data(), size))
        return;
    // One name per opening: a record whose picture changed is never drawn from an old texture.
    static uint64_t openings = 0;
    m_detailPictureName = "record-picture:" + std::to_string(++openings);
    m_detailPicture = painter().loadPictureData(m_detailPictureName, bytes.data(), bytes.size());
}

void MainApp::dropDetailPicture()
{
    // The name tells whether a load was tried, so it is dropped even if the load gave no picture.
    // Clearing it makes a repeated call do nothing.
    if (!m_detailPictureName.empty())
        painter().dropPicture(m_detailPictureName);
    m_detailPictureName.clear();
    m_detailPicture = 0;
}

void MainApp::drawDetail(Window& widget, int position)
{
    Rect c;
    widget.getClientRect(c);
    // The picture box at the left: the record's picture fitted into it, or the box saying there
    // is none.
    const Rect box { c.left + 5, c.right / 2.5 - 20, c.top + 5, c.bottom - 5 };
    // Width taken at the left by the picture or the empty box. It stays 0 when the panel is too
    // small for either, and the text then starts near the left edge.
    double used = 0;
    const int32_t* ink = listColour(kNormalText);
    int w = 0, h = 0;
    if (box.width() > 10 && box.height() > 10 && m_detailPicture && painter().pictureSize(m_detailPicture, w, h)
        && w > 0 && h > 0) {
        // Fitted keeping its proportions; a picture smaller than the box keeps its size.
        const double scale = std::min({ 1.0, box.width() / w, box.height() / h });
        // A 400 x 200 picture in a 200 x 150 box gets the scale min(1, 0.5, 0.75) = 0.5 and is
        // shown as 200 x 100, set at the box's top left rather than centred.
        const Rect shown { box.left, box.left + std::floor(w * scale), box.top, box.top + std::floor(h * scale) };
        widget.frameRect(Rect { shown.left - 1, shown.right + 1, shown.top - 1, shown.bottom + 1 }, ink[0], ink[1],
            ink[2], 255);
        // The frame above is drawn in the widget's own coordinates, but the painter is given
        // screen coordinates, so a converted copy is used and shown stays as it was.
        Rect onScreen = shown;
        widget.clientToScreenRect(&widget, onScreen);
        painter().picture(onScreen, m_detailPicture, 1.0, 1.0, 1.0, 255);
        // The shown width is used, not the box's, so the fields move left beside a narrow picture.
        used = shown.width();
    } else if (box.width() > 10 && box.height() > 10) {
        widget.frameRect(box, ink[0], ink[1], ink[2], 255);
        widget.setColors(ink[0], ink[1], ink[2], 255);
        widget.setFont(0, 400);
        widget.drawText(box, uiText(704).c_str(), -1, textAlign::Center);
        used = box.width();
    }
    // The preview fields in two columns (app/DetailPreview.h), one line each while a line fits.
    const auto fields = previewLines(position);
    if (fields.empty())
        return;
    // The box starts 5 in from the edge, so adding 20 leaves a gap of 15 between the picture and
    // the names.
    const double left = c.left + used + 20;
    const double top = c.top + 5;
    const double line = toolkitFonts().charHeight() + 1;
    widget.setFont(0, 700);
    std::vector<std::string> names;
    for (const auto& field : fields)
        names.push_back(field.first);
    const DetailColumns columns = detailColumns(names, left, c.right);
    widget.setColors(ink[0], ink[1], ink[2], 255);
    double y = top;
    for (const auto& [name, value] : fields) {
        if (y + line > c.bottom)
            break;
        widget.setFont(0, 700);
        widget.drawTextAt(left, y, cutToColumn(name, columns.nameRight - left).c_str());
        widget.setFont(0, 400);
        widget.drawTextAt(columns.valueLeft, y, cutToColumn(value, c.right - columns.valueLeft).c_str());
        y += line;
    }
    // y is now just under the last drawn row, so the separator is as tall as the rows shown, not
    // the panel.
    widget.drawLine(columns.lineX, top, columns.lineX, y, ink[0], ink[1], ink[2], 160);
}

// ---- In step with "__Filter__" -------------------------------------------------------------------

void MainApp::refreshView(Table& data)
{
    // Callers check m_recordScene first, as it is used here without a test. The count comes last
    // so that it describes the newly filtered view.
    document().applyCurrentFilter();
    document().sortView();
    // A negative count is passed on as an empty view.
    m_recordScene->setRecordCount(std::max(0, data.filterCount(kViewName)));
}

int MainApp::showRecord(int64_t recordId, int select)
{
    Table* data = document().table(TableSlot::Data);
    if (!m_recordScene || !data)
        return 0;
    // The wait cursor is begun after the early return, and no return lies between here and its
    // end, so the two calls stay paired.
    beginWaitCursor();
    refreshView(*data);
    int32_t position = -1;
    // An id of -1 or a record the current filter leaves out, for instance after an edit, keeps
    // position at -1. The result is still 1, so it doesn't tell whether the record was found.
    if (recordId != -1 && data->filterLocateById(kViewName, recordId))
        position = data->filterPosition(kViewName);
    else
        data->filterRewind(kViewName);
    m_recordScene->selectRecord(position, select);
    endWaitCursor();
    return 1;
}

// The view is rebuilt before the selection, so position must be meant for the new order, not for
// the one on screen when the caller worked it out.
int MainApp::showRecordAt(int32_t position, int select)
{
    Table* data = document().table(TableSlot::Data);
    if (!m_recordScene || !data)
        return 0;
    beginWaitCursor();
    refreshView(*data);
    m_recordScene->selectRecord(position, select);
    endWaitCursor();
    return 1;
}

int MainApp::deleteRecordAt(int32_t position, int refreshMode)
{
    Table* data = document().table(TableSlot::Data);
    if (!data)
        return 0;
    // Gives back the input that the burst action took away, before the record is touched, so it
    // returns even if the deletion doesn't take place.
    setCurrentCursor(kArrowCursor);
    setLeftButtonInput(kInputOn);
    setWheelInput(kInputOn);
    setKeyInput(kInputOn);
    RecordScene* scene = m_recordScene.get();
    // Read before the record count changes, since the scroll position below is worked out from it.
    const int32_t first = scene ? scene->firstVisible() : 0;
    if (scene)
        scene->clearBurstSlot();

    // The record leaves DATA only once its copy is in the recycle bin: a bin that refuses it
    // (memory short, a changed layout) leaves the record where it was.
    {
        RecordBuffer record(*data);
        // The order of the conditions matters: the record is read, then copied to the bin, and a
        // failure at either step stops before the delete.
        if (record && data->filterReadAt(kViewName, record.get(), position)
            && document().addToRecycleBin(record.get()) == 1)
            data->filterDeleteAt(kViewName, position, -100);
    }
    if (!scene)
        return 1;
    if (refreshMode == 1 || refreshMode == 2) {
        // Mode 1 follows a scroll step down. Cards behind the deleted record are now one position
        // lower, so a card that was first at 5 is found at 4, hence first - 1. Mode 2 keeps the
        // first position.
        scene->clearSelection();
        document().applyCurrentFilter();
        document().sortView();
        scene->setRecordCount(std::max(0, data->filterCount(kViewName)));
        scene->setFirstVisible(refreshMode == 1 ? first - 1 : first, 0);
    } else {
        // Selecting the record before the deleted one brings the scene to it, and the selection is
        // then cleared. showRecordAt filters, sorts and counts by itself, so that isn't repeated
        // here.
        showRecordAt(position - 1, 1);
        scene->clearSelection();
    }
    scene->relayout();
    return 1;
}

int MainApp::quickSearch(const char* text)
{
    Table* data = document().table(TableSlot::Data);
    if (!data || !m_recordScene || !text)
        return 0;
    // The search works on the first sort key because the view is ordered by it; the seek must also
    // match that key's direction.
    const FieldDef* key = sortKeyField(*data, 1);
    if (!key)
        return 0;
    // The seek leaves the view's current position at the record found (or where it stopped).
    const bool ascending = key->sortDirection == 0;
    switch (key->type) {
    case FieldType::Text: {
        // The buffer is one byte longer than the field and zero-filled, so the copy stays
        // terminated. With a data size of 4, typing "kelvra" searches for "kelv".
        std::vector<char> value(size_t(std::max(key->dataSize, 0)) + 1, 0);
        std::strncpy(value.data(), text, value.size() - 1);
        if (ascending)
            data->filterSeekAscending(kViewName, value.data());
        else
            data->filterSeekDescending(kViewName, value.data());
        break;
    }
    case FieldType::Numeric: {
        double number = 0;
        Number::parse(text, number, 0.0);
        if (ascending)
            data->filterSeekAscendingNumber(kViewName, number);
        else
            data->filterSeekDescendingNumber(kViewName, number);
        break;
    }
    case FieldType::Date: {
        std::string typed = text;
        Date date;
        Date::parse(typed, &date, 0, nullptr);
        if (ascending)
            data->filterSeekAscendingDate(kViewName, date);
        else
            data->filterSeekDescendingDate(kViewName, date);
        break;
    }
    case FieldType::Time: {
        std::string typed = text;
        Time time;
        Time::parse(typed, &time, nullptr);
        if (ascending)
            data->filterSeekAscendingTime(kViewName, time);
        else
            data->filterSeekDescendingTime(kViewName, time);
        break;
    }
    // A first key of another type, such as Memo, can't be searched: the selection stays as it is.
    default:
        return 0;
    }
    return m_recordScene->selectRecord(data->filterPosition(kViewName), 1);
}

// ---- Scene actions -------------------------------------------------------------------------------

int MainApp::onSceneAction(const Message& message)
{
    const int32_t action = int32_t(message.p2);
    const int32_t position = int32_t(message.p3);
    // These three actions leave the quick search open; the others close it before they are
    // handled.
    if (action != kBurstFinished && action != RecordScene::kStepEnded && action != RecordScene::kRightClick)
        clearQuickSearch();
    RecordScene* scene = m_recordScene.get();
    switch (action) {
    // The mouse stays off during the flight, until kArrived turns it on.
    case RecordScene::kFlyTo:
        setMouseInput(kInputOff);
        break;
    case RecordScene::kArrived: {
        // The form is a dialog: it needs the mouse the flight took away.
        setMouseInput(kInputOn);
        Table* data = document().table(TableSlot::Data);
        Table* listItems = document().table(TableSlot::ListItem);
        if (data && listItems) {
            RecordBuffer record(*data);
            if (record && data->filterReadAt(kViewName, record.get(), position)) {
                // The id is taken before the form can change the buffer. An edit may alter a sort
                // key and move the record, so it is found again by id, not by position.
                const int64_t id = Table::getRecId(record.get());
                uint8_t flag = 0;
                // The write runs only when the form reports true, and the view is refreshed only
                // when the write succeeds.
                if (dialogs().recordForm(1, *data, *listItems, record.get(), flag)
                    && data->filterWriteAt(kViewName, record.get(), position))
                    showRecord(id, 0);
            }
        }
        // Runs whether the form was accepted, refused or never opened, so the camera doesn't stay
        // at the card.
        CameraController::instance().setMode(CameraController::kFlyBack, -1, nullptr);
        break;
    }
    case RecordScene::kBurst:
        // Input stays off while the card bursts, so nothing else can be started on it;
        // deleteRecordAt turns it on again.
        setLeftButtonInput(kInputOff);
        setWheelInput(kInputOff);
        setKeyInput(kInputOff);
        if (scene)
            scene->deletionPending = 1;
        break;
    case kBurstFinished:
        if (!scene)
            break;
        // With 10 records, a first visible card of 9 means the last one stands alone, so the scene
        // must go back to the record before it. If 9 is deleted while the first visible is 6, the
        // page stays and the bar then scrolls up. Other positions scroll down first and delete
        // when that step ends.
        if (scene->firstVisible() == scene->total() - 1) {
            scene->deletionPending = 0;
            deleteRecordAt(position, 0);
        } else if (position == scene->total() - 1) {
            scene->deletionPending = 0;
            deleteRecordAt(position, 2);
            if (ScenePageBar* bar = scene->scrollBar())
                bar->scrollUp();
        } else if (ScenePageBar* bar = scene->scrollBar()) {
            // The step's end comes back as action 104, which deletes.
            bar->scrollDown();
        }
        break;
    case RecordScene::kStepEnded:
        // The wait is over, so the flag is cleared before the delete rebuilds the view.
        if (scene)
            scene->deletionPending = 0;
        deleteRecordAt(position, 1);
        break;
    case RecordScene::kRightClick:
        // In delete mode a right click neither moves the selection nor opens the menu.
        if (deleteMode())
            break;
        // The menu acts on the card that was clicked.
        if (scene && position >= 0 && position < scene->total())
            scene->selectRecord(position, 1);
        showContextMenu(position);
        break;
    default:
        break;
    }
    return 0;
}

// The position isn't used: the menu takes its state from the scene's selection, so the caller must
// select the clicked card first. The menu object lives until trackPopup returns.
void MainApp::showContextMenu(int32_t)
{
    std::unique_ptr<MenuWindow> menu = buildContextMenu();
    menu->trackPopup(nullptr, -1, -1);
}

std::unique_ptr<MenuWindow> MainApp::buildContextMenu() const
{
    // The state is gathered anew for each menu, so the bin count, the copied record and the
    // selection are current. Without a scene the selection is -1.
    MenuState state;
    state.recycleBinCount = document().recycleBinCount();
    state.recordCopied = document().hasCopiedRecord() != 0;
    state.selected = m_recordScene ? m_recordScene->selected() : -1;
    return makeContextMenu(state);
}

bool MainApp::recordSelectedOnPage() const
{
    const RecordScene* scene = m_recordScene.get();
    if (!scene || scene->selected() < 0)
        return false;
    // The page is a half-open range: with a first card of 4 and 3 visible, positions 4 to 6 are on
    // it and 7 is not.
    const int32_t first = scene->firstVisible();
    return scene->selected() >= first && scene->selected() < first + scene->visibleCount();
}

} // namespace kelvra
