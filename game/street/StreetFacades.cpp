/*
 * Sets the street's shop fronts and sky in endless motion by putting repeating actions on nodes
 * that the content already holds; the purse shop's flags alone are created here. A start call
 * walks the facade groups, then the backdrop, while the clouds have an entry point of their own.
 * The lookup helpers return null for a missing node and the loop helpers accept that null, so a
 * gap costs just the animation that needed it. No state is kept outside the running actions, and
 * nothing checks for loops already running, so each entry point is meant to run once on a freshly
 * built street.
 */
#include "game/street/StreetFacades.h"

#include <string>

#include "engine/action/CompositeActions.h"
#include "engine/action/InstantActions.h"
#include "engine/action/IntervalActions.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/render/Animation.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Node.h"
#include "game/mediators/GameReaderManager.h"

using namespace engine;

namespace {

Node* named(Node* group, const std::string& name) {
    Node* node = GameReaderManager::getNodeFromParent(group, name);
    if (!node && group)
        logMissingOnce("STREET", group->getName() + "/" + name,
                       "street: no node '%s' in '%s'; its animation is skipped", name.c_str(),
                       group->getName().c_str());
    return node;
}

// The log key joins group and tag with '#', where named uses '/', so a missing tag and a missing
// name never share one log entry.
Node* tagged(Node* group, int tag) {
    Node* node = group ? group->getChildByTag(tag) : nullptr;
    if (!node && group)
        logMissingOnce("STREET", group->getName() + "#" + std::to_string(tag),
                       "street: no node tagged %d in '%s'; its animation is skipped", tag,
                       group->getName().c_str());
    return node;
}

// Callers build the loop before the node is checked, so a null node simply means that the finished
// loop is not run.
void forever(Node* node, ActionInterval* loop) {
    if (node && loop) node->runAction(RepeatForever::create(loop));
}

// Wait t, first shown and second hidden, wait t, the other way round.
void alternate(Node* group, const std::string& first, const std::string& second, float t) {
    // One sequence on the first node switches both, so the two cannot drift apart. With t = 1 the
    // content's own visibility lasts one second, then the first shows until second 2 and the
    // second until second 3. The callbacks hold plain pointers, so the second node has to live as
    // long as the first one's loop runs.
    Node* a = named(group, first);
    Node* b = named(group, second);
    if (!a || !b) return;
    forever(a, Sequence::create(DelayTime::create(t), CallFunc::create([a, b] {
                                    a->setVisible(true);
                                    b->setVisible(false);
                                }),
                                DelayTime::create(t), CallFunc::create([a, b] {
                                    a->setVisible(false);
                                    b->setVisible(true);
                                })));
}

// The first fades out, holds, fades in, holds; the second does the opposite meanwhile.
void crossFade(Node* group, const std::string& first, const std::string& second, float fade,
               float hold) {
    Node* a = named(group, first);
    Node* b = named(group, second);
    if (!a || !b) return;
    // The second node's loop opens with a fade in, so it has to start transparent; the first is
    // expected to start opaque.
    b->setOpacity(0);
    forever(a, Sequence::create(FadeOut::create(fade), DelayTime::create(hold),
                                FadeIn::create(fade), DelayTime::create(hold)));
    // Both loops last 2 * (fade + hold) and start together, which keeps them opposed: a fade of
    // 0.2 and a hold of 1 give 2.4 seconds each.
    forever(b, Sequence::create(FadeIn::create(fade), DelayTime::create(hold),
                                FadeOut::create(fade), DelayTime::create(hold)));
}

void blinkEvery(Node* node, float period) { forever(node, Blink::create(period, 1)); }

// Rises while it fades out, waits, then drops back and is opaque again.
void riseAndFade(Node* node, float rise, float riseTime, float fadeTime) {
    // The spawn lasts as long as its longer part. For the spa light (60, 1, 1.4) the climb ends at
    // 1 second, the fade at 1.4 and the wait at 1.8. The way back takes no time and comes before
    // the opacity is restored, so the jump is not seen. It must undo exactly the same rise, or the
    // node would creep a little further on each round.
    forever(node, Sequence::create(Spawn::create(MoveBy::create(riseTime, Vec2{0.f, rise}),
                                                 FadeOut::create(fadeTime)),
                                   DelayTime::create(0.4f), MoveBy::create(0.f, Vec2{0.f, -rise}),
                                   FadeTo::create(0.f, 255)));
}

void swing(Node* node, float t, float a, float b) {
    // The angles are absolute, so only the first turn depends on the rotation set in the content;
    // after that a full swing takes 2 * t.
    forever(node, Sequence::create(RotateTo::create(t, a), RotateTo::create(t, b)));
}

}  // namespace

void StreetFacades::start(Node* pageNode, Node* backdrop) {
    static const char* const kGroups[] = {"spa", "makeup", "purse", "dressup", "show"};
    // Matched to kGroups by position: the name at index i is animated by the starter at index i. A
    // new facade needs an entry in both arrays and a higher loop bound.
    void (*const starters[])(Node*) = {startSpa, startMakeup, startPurse, startDressup, startShow};
    for (int i = 0; i < 5; ++i) {
        Node* group = GameReaderManager::getNodeFromParent(pageNode, kGroups[i]);
        if (!group) {
            logMissingOnce("STREET", kGroups[i], "street: no facade group '%s'", kGroups[i]);
            continue;
        }
        starters[i](group);
    }
    startBackdrop(backdrop);
}

void StreetFacades::startSpa(Node* group) {
    if (Node* windows = named(group, "chuang"))
        for (Node* window : windows->getChildren()) blinkEvery(window, 5.f);
    alternate(group, "spa1_jiejing", "spa2_jiejing", 1.f);
    alternate(group, "spa_deng1_jiejing", "spa_deng2_jiejing", 1.f);
    crossFade(group, "spa_guang2_1_jiejing", "spa_guang2_2_jiejing", 0.2f, 1.f);
    crossFade(group, "spa_door1_1_jiejing", "spa_door1_2_jiejing", 0.2f, 1.f);
    riseAndFade(named(group, "spa_guang1_jiejing"), 60.f, 1.f, 1.4f);
}

void StreetFacades::startMakeup(Node* group) {
    // Each lamp draws its own period between 3 and 5 seconds, so the three do not blink in step.
    for (const char* lamp :
         {"makeup_deng1_jiejing", "makeup_deng2_jiejing", "makeup_deng3_jiejing"})
        blinkEvery(named(group, lamp), 3.f + 2.f * random01());
    // Changing the picture needs a Sprite, so a node of another type is left still.
    if (auto* sign = dynamic_cast<Sprite*>(named(group, "makeup1_jiejing"))) {
        // The callback keeps the bare pointer to the file name, which is valid because string
        // literals are passed; a temporary string's buffer would be gone by the time it runs.
        auto take = [sign](const char* picture) {
            return CallFunc::create([sign, picture] { sign->setTexture(picture); });
        };
        // Pictures 2, 3 and 1 appear at seconds 1, 2 and 3. Ending on picture 1 gives it the first
        // second of the next round.
        forever(sign, Sequence::create(DelayTime::create(1.f), take("makeup2_jiejing.png"),
                                       DelayTime::create(1.f), take("makeup3_jiejing.png"),
                                       DelayTime::create(1.f), take("makeup1_jiejing.png")));
    }
    crossFade(group, "makeup_shanguang1_jiejing", "makeup_shanguang2_jiejing", 0.4f, 0.6f);
    crossFade(group, "makeup_biantiao1_jiejing", "makeup_biantiao2_jiejing", 0.4f, 0.6f);
    // The order of the names matters: here the node numbered 2 comes first, so it starts visible
    // and number 1 starts transparent.
    crossFade(group, "makeup_youtiao2_jiejing", "makeup_youtiao1_jiejing", 0.4f, 1.f);
    crossFade(group, "makeup_zuotiao2_jiejing", "makeup_zuotiao1_jiejing", 0.4f, 1.f);
}

void StreetFacades::startPurse(Node* group) {
    for (int tag = 111; tag <= 116; ++tag) {
        Node* pole = tagged(group, tag);
        if (!pole) continue;
        // The flag is a child centred on its pole, so it follows the pole. A flag that cannot be
        // created skips this pole and leaves the others waving.
        Sprite* flag = Sprite::create("purse_qi1_jiejing.png");
        if (!flag) continue;
        flag->setPosition(pole->getContentSize().width / 2.f, pole->getContentSize().height / 2.f);
        pole->addChild(flag);
        Animation* waving = Animation::create();
        for (int frame = 1; frame <= 6; ++frame)
            waving->addSpriteFrameWithFile("purse_qi" + std::to_string(frame) + "_jiejing.png");
        // Six pictures at 0.08 seconds make a wave of 0.48 seconds.
        waving->setDelayPerUnit(0.08f);
        waving->setRestoreOriginalFrame(true);
        forever(flag, Animate::create(waving));
    }
    crossFade(group, "purse_door1_jiejing", "purse_door2_jiejing", 0.4f, 0.6f);
    crossFade(group, "purse_deng1_1_jiejing", "purse_deng1_2_jiejing", 0.4f, 0.6f);
    blinkEvery(named(group, "purse_deng2_jiejing"), 1.f);
    // With no hold the two strips are always in mid-fade, over a round of 2 seconds.
    crossFade(group, "purse_hengtiao1_1_jiejing", "purse_hengtiao1_2_jiejing", 1.f, 0.f);
    crossFade(group, "purse_hengtiao2_2_jiejing", "purse_hengtiao2_1_jiejing", 1.f, 0.f);
}

void StreetFacades::startDressup(Node* group) {
    struct Swing {
        int tag;
        float t, a, b;
    };
    // Tags 128 and 133 share a time of 2.5 seconds but start towards opposite sides; the other two
    // have different times and keep shifting against them.
    for (const Swing& s : {Swing{128, 2.5f, 35.f, -35.f}, Swing{127, 1.8f, -30.f, 30.f},
                           Swing{131, 3.8f, 45.f, -45.f}, Swing{133, 2.5f, -50.f, 50.f}})
        swing(tagged(group, s.tag), s.t, s.a, s.b);
    for (int tag : {129, 130}) riseAndFade(tagged(group, tag), 330.f, 4.f, 4.4f);
    alternate(group, "dressup_deng2_jiejing", "dressup_deng1_jiejing", 1.f);
    alternate(group, "dressup_xingxing1_jiejing", "dressup_xingxing2_jiejing", 1.f);
}

void StreetFacades::startShow(Node* group) {
    for (const char* name : {"show_guangtiao2_1_jiejing", "show_guangtiao1_jiejing",
                             "show_louti_jiejing", "show_xingguang1_jiejing"})
        forever(named(group, name), Sequence::create(FadeOut::create(1.f), FadeIn::create(1.f)));
    crossFade(group, "show_door1_jiejing", "show_door2_jiejing", 1.f, 0.f);
    for (int tag : {145, 143}) {
        Node* node = tagged(group, tag);
        if (!node) continue;
        // Read once, before the loop starts, so the pulse stays centred on the content's size: a
        // scale of 1 grows to 1.1 while dimming to 140, then shrinks to 0.9 while turning opaque.
        const float scale = node->getScaleX();
        forever(node,
                Sequence::create(
                    Spawn::create(FadeTo::create(1.8f, 140), ScaleTo::create(1.8f, scale + 0.1f)),
                    Spawn::create(FadeTo::create(1.8f, 255), ScaleTo::create(1.8f, scale - 0.1f))));
    }
    // The fades and the pause add up to 2 + 1 + 1 = 4 seconds, the time of one full turn, so spin
    // and fade restart together without a jump.
    for (const char* name : {"show_xingguang2_2_jiejing", "show_xingguang2_1_jiejing"})
        forever(named(group, name),
                Spawn::create(RotateBy::create(4.f, 360.f),
                              Sequence::create(FadeOut::create(2.f), FadeIn::create(1.f),
                                               DelayTime::create(1.f))));
}

void StreetFacades::startBackdrop(Node* backdrop) {
    Node* sky = GameReaderManager::getNodeFromParent(backdrop, "houjingdonghua");
    if (!sky) {
        logMissingOnce("STREET", "houjingdonghua", "street: the backdrop has no 'houjingdonghua'");
        return;
    }
    for (int tag = 14; tag <= 17; ++tag) {
        // The same draw serves both fades, so a node's round lasts 2 * t, while different nodes
        // twinkle at different speeds.
        const float t = 1.f + 2.f * random01();
        forever(tagged(sky, tag), Sequence::create(FadeOut::create(t), FadeIn::create(t)));
    }
}

void StreetFacades::startClouds(Node* backdrop) {
    Node* sky = GameReaderManager::getNodeFromParent(backdrop, "houjingdonghua");
    if (!sky) {
        logMissingOnce("STREET", "houjingdonghua", "street: the backdrop has no 'houjingdonghua'");
        return;
    }
    for (int tag = 10; tag <= 12; ++tag) {
        Node* cloud = tagged(sky, tag);
        if (!cloud) continue;
        // The bounding box includes the node's scale, so the distances below fit the cloud as
        // drawn.
        const float width = cloud->getBoundingBox().size.width;
        const float y = cloud->getPositionY();
        const float t = 50.f + 10.f * random01();
        // A cloud 200 wide moves to x = 100 + 4434 = 4534 and is then placed at -200, which with a
        // centred anchor is out of sight past either end. The first pass begins wherever the
        // content put the cloud but takes the same t, so its speed can differ from later ones.
        forever(cloud, Sequence::create(MoveTo::create(t, Vec2{width / 2.f + kCloudTravel, y}),
                                        Place::create(Vec2{-width, y})));
    }
}
