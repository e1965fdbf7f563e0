// The makeup room's paint tools (which surface each tool paints, with what, and where its
// tip is), the reset of the painted surfaces and the capture of the made-up face.
#include <cmath>
#include <cstdio>
#include <limits>

#include "engine/base/Log.h"
#include "engine/render/Image.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Sprite.h"
#include "game/app/GameSoundManager.h"
#include "game/app/RoomTable.h"
#include "game/draw/DrawImageManager.h"
#include "game/mediators/GameOther.h"
#include "game/mediators/GameReaderManager.h"
#include "game/rooms/MakeUpMediator.h"
#include "game/state/GameData.h"
#include "game/state/GameStatic.h"

using namespace engine;

std::vector<MakeUpMediator::FaceProbe> MakeUpMediator::lastFaceProbes;
const StaticReset kReset{[] { MakeUpMediator::lastFaceProbes.clear(); }};

const MakeUpMediator::PaintSurface MakeUpMediator::kSurfaces[6] = {
    {"blush_kongbai", "blush_kongbai.png"},
    {"eye_shadow_kongbai", "eye_shadow_kongbai.png"},
    {"brow_kongbai", "brow_kongbai.png"},
    {"mouth_makeup", "mouth_makeup.png"},
    // The pencils' surfaces (the eyeliner line above the eyes, the girl's own brows).
    {"eyeliner_kongbai", "eyeliner_kongbai.png"},
    {"brow_makeup", "brow_makeup.png"},
};

namespace {
// One paint tool: the name it is recognised by (a part of the tool's name, tested in this
// order), its surface with the blank picture, the paint picture pattern and the brush radius,
// what a move does, and how the tool looks while dragged.
struct PaintTool {
    const char* key;
    const char* surface;
    const char* blank;
    const char* paint;
    int radius;
    void (MakeUpMediator::*effect)(Touch*);
    DropMediator::DragLook look;
};

// The brushes and the lipstick are held near their tip and tilted back.
constexpr DropMediator::DragLook kBrushLook{
    .grab = {0.35f, -0.45f}, .grabXOfHeight = true, .tilt = -30.f};

const PaintTool kTools[] = {
    {"eyeliner_pencil",
     "eyeliner_kongbai",
     "eyeliner_kongbai.png",
     "eyeliner%d.png",
     4,
     &MakeUpMediator::toolsFuncYanxian,
     {}},
    {"eyebrow_pencil",
     "brow_makeup",
     "brow_makeup.png",
     "eyebrow%d.png",
     5,
     &MakeUpMediator::toolsFuncYanmei,
     {}},
    {"browbrush", "brow_kongbai", "brow_kongbai.png", "brow%d.png", 15,
     &MakeUpMediator::toolsFuncJiemao, kBrushLook},
    {"eye_shadow_brush", "eye_shadow_kongbai", "eye_shadow_kongbai.png", "eye_shadow%d.png", 15,
     &MakeUpMediator::toolsFuncYanying, kBrushLook},
    {"blush_brush", "blush_kongbai", "blush_kongbai.png", "blush%d.png", 30,
     &MakeUpMediator::toolsFuncSaihong, kBrushLook},
    {"lipstick", "mouth_makeup", "mouth_makeup.png", "mouth%d.png", 10,
     &MakeUpMediator::toolsFuncChuncai, kBrushLook},
};

const PaintTool* toolFor(const std::string& name) {
    for (const PaintTool& tool : kTools)
        if (name.find(tool.key) != std::string::npos) return &tool;
    return nullptr;
}

// The number after the tool's prefix; a lip brush ("lipstickshua3") has it after the
// longer prefix.
int toolNumber(const std::string& name, const PaintTool& tool) {
    int n = GameOther::getStrNumber(name, tool.key);
    if (n == 0 && std::string(tool.key) == "lipstick")
        n = GameOther::getStrNumber(name, "lipstickshua");
    return n;
}

std::string paintPicture(const PaintTool& tool, int n) {
    char buffer[128];
    std::snprintf(buffer, sizeof buffer, tool.paint, n);
    return buffer;
}

std::string hexColor(const uint8_t* p) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "#%02X%02X%02X%02X", p[0], p[1], p[2], p[3]);
    return buffer;
}
}  // namespace

// --- Painting -------------------------------------------------------------------------

void MakeUpMediator::flushPaint() {
    if (DrawImageManager* paint = DrawImageManager::peekInstance()) paint->flushDrawImage();
}

void MakeUpMediator::initMianmo(const std::string& spriteName, const std::string& initImage,
                                const std::string& drawImage, DRAWTYPE type, int radius,
                                bool isAuto, const std::string& loopSound, Touch* touch) {
    Sprite* surface = faceChild(spriteName);
    if (!surface || !touch) {
        logMissingOnce("MAKEUP", spriteName, "makeup room: the face has no surface \"%s\"",
                       spriteName.c_str());
        return;
    }
    // (What the last stroke still has queued goes to its own surface first.)
    DrawImageManager* paint = DrawImageManager::getInstance();
    paint->addDrawImage(surface, initImage, drawImage, "", type, radius, isAuto);
    paint->onBeganTouch(surface->convertToNodeSpace(touch->getLocation()));
    if (!loopSound.empty()) GameSoundManager::getInstance()->playLoopEffect(loopSound.c_str());
}

void MakeUpMediator::onVirtualDropBegin(Touch* touch) {
    Node* tool = getDropTargetNode();
    const PaintTool* row = tool ? toolFor(tool->getName()) : nullptr;
    if (!row) return;
    initMianmo(row->surface, row->blank, paintPicture(*row, toolNumber(tool->getName(), *row)),
               DRAW_COPY, row->radius, true, "", touch);
}

void MakeUpMediator::onVirtualDropMove(Touch* touch) { decodeGameEffect(touch); }

void MakeUpMediator::onVirtualDropEnd(Touch*) {
    GameSoundManager::getInstance()->stopLoopEffect("mianmo.mp3");
    if (DrawImageManager* paint = DrawImageManager::peekInstance()) paint->onEndTouch();
}

void MakeUpMediator::decodeGameEffect(Touch* touch) {
    Node* tool = getDropTargetNode();
    if (!tool || !touch) return;
    if (const PaintTool* row = toolFor(tool->getName())) (this->*row->effect)(touch);
}

DropMediator::DragLook MakeUpMediator::toolLook(const std::string& name) {
    const PaintTool* row = toolFor(name);
    return row ? row->look : DragLook{};
}

void MakeUpMediator::paintAt(const std::string& surfaceName, const Vec2& tip) {
    Sprite* surface = faceChild(surfaceName);
    DrawImageManager* paint = DrawImageManager::peekInstance();
    if (!surface || !paint) return;
    paint->onMovedTouch(surface->convertToNodeSpace(tip), true);
}

void MakeUpMediator::paintAtTip(Touch* touch, const std::string& surface, double fx, double fy,
                                bool anchorRelative) {
    Sprite* icon = getDropIcon();
    if (!icon) return;
    const Vec2 p = touch->getLocation();
    const double h = icon->getContentSize().height;
    const double along = anchorRelative ? 1.0 - icon->getAnchorPoint().y : 1.0;
    const Vec2 scale = GameOther::getNodeToParentScale(icon);
    const Vec2 tip{static_cast<float>(p.x - fx * h * along * scale.x),
                   static_cast<float>(p.y + fy * h * along * scale.y)};
    paintAt(surface, tip);
}

void MakeUpMediator::toolsFuncJiemao(Touch* touch) {
    paintAtTip(touch, "brow_kongbai", 0.5, 0.9 * 0.8660254, false);
}

void MakeUpMediator::toolsFuncYanying(Touch* touch) {
    paintAtTip(touch, "eye_shadow_kongbai", 0.5, 0.9 * 0.8660254, false);
}

void MakeUpMediator::toolsFuncChuncai(Touch* touch) {
    paintAtTip(touch, "mouth_makeup", 0.5, 0.9 * 0.8660254, false);
}

void MakeUpMediator::toolsFuncSaihong(Touch* touch) {
    Node* tool = getDropTargetNode();
    const int n = tool ? GameOther::getStrNumber(tool->getName(), "blush_brush") : 0;
    // The big puffs (above 5) hold their powder in the middle, the brushes at the top.
    if (n > 5)
        paintAtTip(touch, "blush_kongbai", 0.25, 0.5, false);
    else
        paintAtTip(touch, "blush_kongbai", 0.5, 0.9 * 0.8660254, false);
}

void MakeUpMediator::toolsFuncYanxian(Touch* touch) {
    paintAtTip(touch, "eyeliner_kongbai", 0.70710677, 0.70710677, true);
}

void MakeUpMediator::toolsFuncYanmei(Touch* touch) {
    paintAtTip(touch, "brow_makeup", 0.70710677, 0.9 * 0.70710677, false);
}

// --- Refresh and capture ----------------------------------------------------------------

void MakeUpMediator::refresh() {
    DrawImageManager* paint = DrawImageManager::peekInstance();
    // A stroke still draining must not paint the fresh blanks.
    flushPaint();
    for (const PaintSurface& surface : kSurfaces) {
        if (Sprite* sprite = faceChild(surface.sprite)) sprite->setTexture(surface.blank);
        if (paint) paint->clearDrawImage(surface.blank);
    }
}

// For QA: per surface, the colour the stored face shows at the middle of what was painted
// on it, so a script can check the captured picture itself.
static std::vector<MakeUpMediator::FaceProbe> probeCapture(MakeUpMediator& room, Node* face,
                                                           const Image* stored) {
    std::vector<MakeUpMediator::FaceProbe> probes;
    DrawImageManager* paint = DrawImageManager::peekInstance();
    for (const MakeUpMediator::PaintSurface& surface : MakeUpMediator::kSurfaces) {
        MakeUpMediator::FaceProbe probe{surface.sprite, ""};
        Sprite* sprite = room.faceChild(surface.sprite);
        const Image* canvas = nullptr;
        if (paint)
            for (const DrawImageIcon& icon : paint->getInitImageIcons())
                if (icon.fileName == surface.blank) canvas = icon.image;
        RefPtr<Image> blank(Image::createWithFile(surface.blank));
        if (sprite && canvas && blank && stored && blank->getWidth() == canvas->getWidth() &&
            blank->getHeight() == canvas->getHeight()) {
            // The painted pixel nearest the middle of all painted pixels.
            double sx = 0, sy = 0;
            long count = 0;
            const int w = canvas->getWidth(), h = canvas->getHeight();
            auto differs = [&](int x, int y) {
                const uint8_t* a = canvas->pixelAt(x, y);
                const uint8_t* b = blank->pixelAt(x, y);
                return a[0] != b[0] || a[1] != b[1] || a[2] != b[2] || a[3] != b[3];
            };
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    if (differs(x, y)) sx += x, sy += y, ++count;
            if (count > 0) {
                // The strongest painted pixel nearest the middle of all painted pixels (the
                // soft rims of a shape would show more of the skin than of the paint).
                const double cx = sx / count, cy = sy / count;
                int bx = 0, by = 0, bestAlpha = -1;
                double best = std::numeric_limits<double>::max();
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x) {
                        if (!differs(x, y)) continue;
                        const int alpha = canvas->pixelAt(x, y)[3];
                        const double d = (x - cx) * (x - cx) + (y - cy) * (y - cy);
                        if (alpha > bestAlpha || (alpha == bestAlpha && d < best))
                            bestAlpha = alpha, best = d, bx = x, by = y;
                    }
                // Canvas rows count from the top; node space from the bottom.
                const Vec2 inFace = face->convertToNodeSpace(sprite->convertToWorldSpace(
                    Vec2{static_cast<float>(bx) + 0.5f, static_cast<float>(h - by) - 0.5f}));
                const int px = static_cast<int>(std::floor(inFace.x));
                const int py = stored->getHeight() - 1 - static_cast<int>(std::floor(inFace.y));
                if (px >= 0 && py >= 0 && px < stored->getWidth() && py < stored->getHeight())
                    probe.color = hexColor(stored->pixelAt(px, py));
            }
        }
        probes.push_back(probe);
    }
    return probes;
}

void MakeUpMediator::decodePrintScreenFace() {
    auto* face = dynamic_cast<Sprite*>(faceNode());
    if (!face) {
        logMissing("MAKEUP", "makeup room: no face to capture");
        return;
    }
    // The end of the last stroke may still be queued; it belongs in the picture.
    flushPaint();
    const Size size = face->getContentSize();
    RenderTexture* target =
        RenderTexture::create(static_cast<int>(size.width), static_cast<int>(size.height));
    if (!target) return;

    // A copy keeps the girl looking the same while the face itself is drawn at the origin.
    Node* girl = getPlayerNode();
    if (Sprite* copy = GameOther::cloneSprite(face)) {
        copy->setPosition(face->getPosition());
        girl->addChild(copy, face->getLocalZOrder());
    }
    for (const char* hair : {"hair_makeup", "chushihair_makeup"})
        if (Node* node = GameReaderManager::getNodeFromParent(girl, hair)) node->setLocalZOrder(2);

    target->begin();
    face->setAnchorPoint(Vec2{0.f, 0.f});
    face->setPosition(0.f, 0.f);
    // A face captured before is hidden behind its copy; it is drawn all the same.
    face->setVisible(true);
    target->drawNode(face);
    face->setVisible(false);
    target->end();

    RefPtr<Image> stored(target->newImage());
    lastFaceProbes = probeCapture(*this, face, stored.get());

    // GameData holds one reference; storing the new picture drops the one it replaces.
    GameData::getInstance()->setMakeUpRender(target);
}

// --- State dump ------------------------------------------------------------------------

// The side panel, and the last captured face probed where each surface was painted (kept
// after the room is left, so a script can check the stored picture on the street).
std::vector<RoomStateKey> MakeUpMediator::stateKeys() {
    std::vector<RoomStateKey> keys{RoomStateKey::read<MakeUpMediator>(
        "MakeUpMediator._isPanelShown", [](MakeUpMediator& room) { return room.isPanelShown(); })};
    for (const MakeUpMediator::PaintSurface& surface : MakeUpMediator::kSurfaces) {
        const std::string name = surface.sprite;
        keys.push_back({"MakeUpMediator.capturedFace." + name,
                        [name](engine::Node*) -> RoomStateValue {
                            for (const MakeUpMediator::FaceProbe& probe :
                                 MakeUpMediator::lastFaceProbes)
                                if (probe.surface == name && !probe.color.empty())
                                    return probe.color;
                            return std::monostate{};
                        },
                        nullptr});
    }
    return keys;
}
