// The workshop's pieces: shapes, patterns and pendants that fly from their list icon onto
// the stage, motifs stamped into the front's clip, and the save of the finished bag.
#include <cstdio>

#include "engine/action/CompositeActions.h"
#include "engine/action/InstantActions.h"
#include "engine/action/IntervalActions.h"
#include "engine/base/Log.h"
#include "engine/render/ClippingNode.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Sprite.h"
#include "game/app/GameSoundManager.h"
#include "game/mediators/GameOther.h"
#include "game/mediators/GameReaderManager.h"
#include "game/mediators/Names.h"
#include "game/mediators/RoomHost.h"
#include "game/rooms/MakeBag.h"
#include "game/rooms/SavedBagStore.h"

using namespace engine;

namespace {
// Brings the pieces onto the stage and turns the result into a saved picture. dressFlyUp queues a
// Flight whose action ends in landFlights; that runs the stored step, arrive, which puts a copy on
// its holder and, for the front layer, builds the clip that patterns and stamps go into. Flights
// land in the order of their ids, because a shape's first layer empties the stage and the later
// ones build on it. saveBagInfo lands what is still in the air, draws the holder into a texture
// and schedules updateSprite to show it.
constexpr int kShapeList = 0;
constexpr int kPatternList = 1;
constexpr int kPendantList = 2;
constexpr float kFlightTime = 0.5f;
constexpr float kStencilThreshold = 0.9f;
const char* const kSavedBagName = "savedbag";

Vec2 worldCentre(Node* node) {
    Node* parent = node->getParent();
    return parent ? parent->convertToWorldSpace(node->getPosition()) : node->getPosition();
}
}  // namespace

// --- Flights -------------------------------------------------------------------------------

void MakeBag::flyShape(Sprite* icon, int shape) {
    if (shape < 1 || shape > kShapeCount) return;
    // The order matters: the first call carries the clear flag, so the old bag goes when this
    // layer lands, and the third brings the front that makes the clip. One call asks for the
    // sound, so a shape plays it once.
    dressFlyUp(icon, "bag%d_1_1bag.png", shape, true, false, true);
    dressFlyUp(icon, "bag%d_1_2bag.png", shape, false, false, false);
    dressFlyUp(icon, "bag%d_2_1bag.png", shape, true, false, false);
    dressFlyUp(icon, "bag%d_2_2bag.png", shape, false, true, false);
    if (shape != 5) dressFlyUp(icon, "bag%d_3bag.png", shape, false, false, false);
    // Set while the layers still fly, so a save made now asks for the new shape, and landFlights
    // completes it first.
    _bagIndex = shape;
}

void MakeBag::dressFlyUp(Sprite* icon, const std::string& pattern, int n, bool coloured,
                         bool playSound, bool clear) {
    // arrive opens both locks again; the branch for a missing holder does it itself, since no
    // landing will follow.
    _isButtonEnabled = false;
    _isListClickEnabled = false;
    if (playSound) GameSoundManager::getInstance()->playEffect("liftbutton.mp3");

    // Copied into the flight, so the landing goes by the list the piece came from even if
    // _curListType changes meanwhile.
    const int list = DropMediator::_curListType;
    Node* target = nullptr;
    if (list == kShapeList)
        target = bagHolder(n);
    else if (list == kPendantList)
        target = holder(_bagIndex > 3 ? "guashi_bag_weizhi2" : "guashi_bag_weizhi1");
    else
        target = holder("huawen_bag");
    // With n at 4, bag%d_2_1bag.png becomes bag4_2_1bag.png; a name without the mark is used as it
    // is.
    const std::string file = contains(pattern, "%d") ? numbered(pattern.c_str(), n) : pattern;
    if (icon) icon->setColor(Color3B::white());
    if (!target) {
        logMissing("BAG", "workshop: no holder on the stage for \"%s\"", file.c_str());
        _isButtonEnabled = true;
        _isListClickEnabled = true;
        return;
    }

    Sprite* picture = Sprite::create(file);
    picture->setName(file);
    picture->setScale(0.f);
    // The copy flies as a child of this room and not of the stage, so both ends of its path are
    // converted from world space into the room's.
    picture->setPosition(icon ? convertToNodeSpace(worldCentre(icon)) : Vec2{});
    addChild(picture);
    const float time = file == "touming.png" ? 0.f : kFlightTime;

    const int id = nextFlightId_++;
    // This reference keeps the holder alive and the one in the Flight keeps the picture, so the
    // landing can use both even if they leave their parents first.
    RefPtr<Node> held(target);
    flights_.push_back({id, RefPtr<Sprite>(picture), [=, this] {
                            arrive(file, n, list, coloured, clear, held.get(), picture);
                        }});
    picture->runAction(Sequence::create(
        Spawn::create(MoveTo::create(time, convertToNodeSpace(worldCentre(target))),
                      ScaleTo::create(time, GameOther::getWindowBigScale())),
        CallFunc::create([this, id] { landFlights(id); }), RemoveSelf::create()));
}

void MakeBag::landFlights(int id) {
    // If flight 2 of 0 to 4 reports first, 0 and 1 land before it and are removed with their
    // actions stopped, so they cannot report again; 3 and 4 fly on. With -1 the loop runs until
    // the queue is empty.
    while (!flights_.empty() && (id < 0 || flights_.front().id <= id)) {
        Flight flight = std::move(flights_.front());
        flights_.erase(flights_.begin());
        flight.land();
        // The flight whose own action asked for the landing removes itself next.
        if (flight.id != id) {
            flight.picture->stopAllActions();
            flight.picture->removeFromParent();
        }
    }
}

void MakeBag::arrive(const std::string& file, int n, int list, bool coloured, bool clear,
                     Node* target, Sprite* flown) {
    _isButtonEnabled = true;
    _isListClickEnabled = true;
    setSaveShow();

    Sprite* piece = GameOther::cloneSprite(flown);
    piece->setScale(1.f);
    if (clear) {
        if (list == kShapeList) removeAllBag();
        remvoeAllZhuangshi();
    }
    // Only the latest pattern matters on the hidden pattern holder.
    if (list == kPatternList) target->removeAllChildren();
    target->addChild(piece);

    // The front serves twice, as a visible child and as the clip's stencil. The clip is added
    // after it and before the later layers, so patterns show over the front but under what lands
    // next.
    if (contains(file, "_2_1bag")) {
        if (Node* old = target->getChildByTag(kClipTag)) old->removeFromParent();
        _clipNode = ClippingNode::create();
        _clipNode->setTag(kClipTag);
        target->addChild(_clipNode.get());
        _clipNode->setInverted(false);
        _clipNode->setAlphaThreshold(kStencilThreshold);
        _clipNode->setStencil(piece);
    }

    if (list == kPatternList) {
        if (Node* patternHolder = holder("huawen_bag")) patternHolder->setVisible(false);
        if (!_clipNode) {
            logWarning("BAG", "workshop: no front to put \"%s\" on", file.c_str());
            return;
        }
        // A flown pattern replaces everything in the clip, stamped motifs included.
        _clipNode->removeAllChildren();
        Sprite* pattern = GameOther::cloneSprite(flown);
        pattern->setScale(1.f);
        if (_bagIndex <= 3) pattern->setPositionY(-kHandbagPatternDrop);
        _clipNode->addChild(pattern);
    } else if (coloured && n >= 1 && n <= static_cast<int>(_bagColors.size())) {
        // Shape 4 takes entry 3. The name set next is what recolour and saveBagInfo look for
        // later.
        piece->setColor(_bagColors[static_cast<size_t>(n - 1)]);
        piece->setName(file);
    } else {
        piece->setName("");
    }
}

void MakeBag::removeAllBag() {
    // Every holder is emptied because flyShape has already overwritten _bagIndex, so the shape
    // being replaced is no longer known here.
    for (int shape = 1; shape <= kShapeCount; ++shape)
        if (Node* bag = bagHolder(shape)) bag->removeAllChildren();
    // The clip went with its shape's holder.
    _clipNode = nullptr;
}

void MakeBag::remvoeAllZhuangshi() {
    // Shapes 1 to 3 use the first holder and 4 to 6 the second, and the shape may have changed
    // since the pendant was hung, so both are emptied.
    for (const char* name : {"guashi_bag_weizhi1", "guashi_bag_weizhi2"})
        if (Node* pendants = holder(name)) pendants->removeAllChildren();
}

// --- Stamping -------------------------------------------------------------------------------

void MakeBag::dressUp(const std::string& pattern) {
    Sprite* icon = getDropIcon();
    Node* front = _clipNode ? _clipNode->getParent() : nullptr;
    if (!icon || !front) {
        logWarning("BAG", "workshop: no front to stamp \"%s\" on", pattern.c_str());
        return;
    }
    Sprite* piece = Sprite::create(pattern);
    piece->setPosition(front->convertToNodeSpaceAR(worldCentre(icon)));
    // Added without clearing, so stamps pile up over the pattern.
    _clipNode->addChild(piece);
    if (Node* patternHolder = holder("huawen_bag")) patternHolder->setVisible(false);
}

// --- Saving ---------------------------------------------------------------------------------

void MakeBag::saveBagInfo() {
    RoomHost* host = RoomHost::current();
    if (_bagIndex <= 0 || !host) {
        logWarning("BAG", "workshop: no bag to save");
        return;
    }
    // Layers of a new shape still in the air land now, so the bag saved is the one picked.
    landFlights(-1);
    Node* bag = bagHolder(_bagIndex);
    auto* first = dynamic_cast<Sprite*>(
        GameReaderManager::getNodeFromParent(bag, numbered("bag%d_1_1bag.png", _bagIndex)));
    RenderTexture* picture = bag && first ? renderBag(bag, first) : nullptr;
    if (!picture) {
        logMissing("BAG",
                   "workshop: shape %d has no first layer to size its picture; nothing saved",
                   _bagIndex);
        return;
    }
    // Pendants hang on holders of their own and are not drawn into the picture, so the choice is
    // passed on separately as a number.
    GameOther::zhuangshiImageIndex = _guashiIndex;
    _bagPosition = bag->getPosition();
    bag->setVisible(false);
    SavedBagStore::insertNewest(host->savedBags(), picture);
    scheduleOnce([this](float dt) { updateSprite(dt); }, 0.f, "updateSprite");
}

RenderTexture* MakeBag::renderBag(Node* bag, Sprite* firstLayer) {
    const Size size = firstLayer->getContentSize();
    RenderTexture* picture =
        RenderTexture::create(static_cast<int>(size.width), static_cast<int>(size.height));
    if (!picture) return nullptr;
    picture->setTag(_bagIndex);

    // The layers are centred on the holder's origin: draw it with that origin on the
    // picture's middle, unscaled and upright, so the picture holds the whole bag.
    const Vec2 position = bag->getPosition();
    const Vec2 anchor = bag->getAnchorPoint();
    const Size contentSize = bag->getContentSize();
    const float scaleX = bag->getScaleX(), scaleY = bag->getScaleY();
    const float rotation = bag->getRotation();
    const bool visible = bag->isVisible();
    bag->setContentSize(size);
    bag->setAnchorPoint(Vec2{0.f, 0.f});
    // For a first layer of 400 by 300 the holder goes to 200, 150; with its anchor at 0, 0, that
    // is where its children's origin falls.
    bag->setPosition(Vec2{size.width / 2.f, size.height / 2.f});
    bag->setScaleX(1.f);
    bag->setScaleY(1.f);
    bag->setRotation(0.f);
    // saveBagInfo hides the holder after a save; drawn hidden, a second picture of the same bag
    // would come out empty.
    bag->setVisible(true);

    picture->beginWithClear(Color4B{0, 0, 0, 0});
    picture->drawNode(bag);
    picture->end();

    // saveBagInfo reads the holder's position right after this call, so the real one must be back
    // by then.
    bag->setContentSize(contentSize);
    bag->setAnchorPoint(anchor);
    bag->setPosition(position);
    bag->setScaleX(scaleX);
    bag->setScaleY(scaleY);
    bag->setRotation(rotation);
    bag->setVisible(visible);
    return picture;
}

void MakeBag::updateSprite(float) {
    RoomHost* host = RoomHost::current();
    Node* shown = stage();
    if (!host || !shown || host->savedBags().empty()) return;
    RenderTexture* newest = host->savedBags().front().get();
    // The sprite of the previous save goes first, so repeated saves do not stack up.
    if (Node* old = shown->getChildByName(kSavedBagName)) old->removeFromParent();
    Sprite* sprite = Sprite::createWithTexture(newest->getTexture());
    sprite->setName(kSavedBagName);
    sprite->setTag(newest->getTag());
    sprite->setPosition(_bagPosition);
    shown->addChild(sprite);
}
