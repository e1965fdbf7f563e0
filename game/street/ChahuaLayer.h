// The opening story: a picture book of five pages that slides down over the street the
// first time it is shown in a run. Pages turn by themselves or on a tap; on page 4 the
// fairy casts three spells that raise three houses on a scrolling panorama. Closing (or
// skipping) clears GameOther::isplayChahua, starts the carriage and the street's own
// scrolling, and removes the layer.
#pragma once

#include "engine/scene/Layer.h"

namespace engine {
class ClippingRectangleNode;
class Event;
class EventListenerTouchOneByOne;
class ParticleSystem;
class Sprite;
class Touch;
}  // namespace engine
class SpineNode;

class ChahuaLayer : public engine::Layer {
public:
    static ChahuaLayer* create();

    bool init() override;
    void onEnter() override;
    void onExit() override;

    bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    void onTouchEnded(engine::Touch* touch, engine::Event* event);

    // Fades to the next page; does nothing on page 5.
    void passAction();
    // Runs what the page shown now brings: its speech, the fairy on 4, the close button on 5.
    void passPage();
    // Slides the book away and hands the street back; runs once.
    void close();

    // The delayed automatic turn after a speech has appeared.
    static constexpr int kAutoTurnTag = 150;

    // Nodes, all owned by the scene graph --------------------------------------------------
    engine::Sprite* dimSprite = nullptr;
    engine::Node* panelNode = nullptr;  // "center" of chahua.csb: the book
    engine::Node* frameNode = nullptr;  // "jianzhuweizhi1": pages, "skip", "quxiao_chahua"
    engine::ClippingRectangleNode* pageClip = nullptr;  // the first page's window
    engine::Node* townNode = nullptr;                   // the panorama with the houses
    engine::Node* dialogNode = nullptr;                 // "duihua": the speech pictures
    SpineNode* fairy = nullptr;
    engine::ParticleSystem* spellParticle = nullptr;

    // Progress of the story ----------------------------------------------------------------
    int pageIndex = 1;
    int castCount = 1;      // which house the next spell brings
    bool autoStart = true;  // the 7 s turn may still happen by itself
    bool tapTurnsPage = true;
    bool closing = false;

private:
    engine::Node* page(int index) const;
    engine::Node* speech(int index) const;
    engine::Node* button(const char* name) const;
    void buildPageClip();
    void startAutoTurn();
    void startFairy();
    void castSpell();
    void spellEffect();
    void growHouse();
    void playNext();
    // The skip and close buttons bounce before they close the book.
    void bounceThenClose(engine::Node* button);
    void finishClose();
    float panelHeight() const;
};
