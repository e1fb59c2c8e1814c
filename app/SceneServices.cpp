// The record scene's services as kelvra hands them over today: a page bar that steps one record
// per line, flat cards, the card-burst effect and mouse-look. The scene pack's box-model cards,
// sounds and music arrive with the scene's own service factory, which takes this file's place.
#include "app/SceneServices.h"

#include "frame/CardBurstEffect.h"
#include "frame/Effect.h"
#include "frame/Scene.h"
#include "platform/gui/MouseLook.h"
#include "widgets/Message.h"

#include <GL/gl.h>

#include <algorithm>

namespace kelvra {

namespace {

// A card as a flat light panel with a darker rim, the box of the scene pack's card model.
class FlatCardPainter : public CardPainter {
public:
    void drawCard(int, int, double alpha) override
    {
        const double a = alpha == 0.0 ? 1.0 : alpha;
        glDisable(GL_LIGHTING);
        glDisable(GL_TEXTURE_2D);
        if (alpha != 0.0) {
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        }
        glColor4d(0.35, 0.42, 0.55, a);
        quad(-1.0, -0.65, 1.0, 0.65, 0.015);
        glColor4d(0.93, 0.94, 0.90, a);
        quad(-0.95, -0.6, 0.95, 0.6, 0.02);
        if (alpha != 0.0)
            glDisable(GL_BLEND);
        glEnable(GL_LIGHTING);
        glEnable(GL_TEXTURE_2D);
    }

private:
    static void quad(double x0, double y0, double x1, double y1, double z)
    {
        glBegin(GL_QUADS);
        glNormal3d(0.0, 0.0, 1.0);
        glVertex3d(x0, y0, z);
        glVertex3d(x1, y0, z);
        glVertex3d(x1, y1, z);
        glVertex3d(x0, y1, z);
        glEnd();
    }
};

// A line step moves the position by one and tells the scene, as the toolkit's scroll bar does.
class LineStepBar : public ScenePageBar {
public:
    void setRange(int32_t total, int32_t visible) override { m_last = std::max(0, total - visible); }
    void setPos(int32_t position) override { m_pos = position; }
    int32_t pos() const override { return m_pos; }
    void activate() override { m_active = true; }
    void deactivate() override { m_active = false; }
    void reset() override { }
    int isDragging() const override { return 0; }
    void scrollUp() override { step(-1); }
    void scrollDown() override { step(1); }

private:
    void step(int by)
    {
        Scene* scene = SceneManager::find(RecordScene::kSceneId);
        if (!m_active || !scene)
            return;
        m_pos = std::clamp(m_pos + by, 0, m_last);
        Message m;
        m.setAll(msg::Notify, 100, m_pos, 0, nullptr);
        scene->onEvent(m);
    }
    int32_t m_pos { 0 };
    int32_t m_last { 0 };
    bool m_active { true };
};

} // namespace

RecordScene::Services makeSceneServices()
{
    RecordScene::Services services;
    services.pageBar = std::make_unique<LineStepBar>();
    services.cardPainter = std::make_unique<FlatCardPainter>();
    services.relativeMouse = platform::gui::setMouseLook;
    services.burstEffect = [](const ObjectSlot& slot) {
        const RecordScene* scene = static_cast<const RecordScene*>(SceneManager::find(RecordScene::kSceneId));
        SlotPose pose;
        pose.x = slot.x;
        pose.y = slot.y;
        pose.z = slot.z;
        pose.yaw = slot.rotY;
        pose.pitch = slot.rotX;
        pose.roll = slot.rotZ;
        std::unique_ptr<Effect> burst = std::make_unique<CardBurstEffect>(pose, scene ? scene->selected() : -1);
        EffectRegistry::add(-1, -1, 0, burst);
    };
    return services;
}

} // namespace kelvra
